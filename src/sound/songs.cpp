// The game's songs and the clip catalogue. Each song: key, tempo, instruments, and two-bar phrases
// arranged by its form; chord tones fall on the strong beats so the melodies sit on the harmony.
#include <array>

#include "sound/effects.h"
#include "sound/music.h"

namespace tv::sound {

namespace music {

namespace {

// Sixteen steps without a hit on any line. It fills both drum slots of music_gameover, whose drums
// flag is false, so that entry still holds full-length patterns.
constexpr Drums kRest{"................", "................", "................"};

// Each bar must add up to 16 steps: the first is 4+2+2+8. The form "abcdABce" takes 'd' halfway,
// which stops on 2', and 'e' at the end, which comes home to 1'.
constexpr Phrase kTitle[] = {
    {'a', "1 5", "3:4 2:2 1:2 5:8 | 5:4 4:2 3:2 2:8"},
    {'b', "6 4", "1':4 7:2 6:2 3:8 | 4:4 5:2 6:2 4:8"},
    {'c', "1 5", "3:4 5:4 1':6 7:2 | 2':8 7:4 5:4"},
    {'d', "4 5", "6:4 1':4 4':6 3':2 | 2':12 r:4"},
    {'e', "5 1", "2':4 1':2 7:2 5:8 | 1':12 r:4"},
};
// A token without a length takes the one before it, so "5:2 5 6 5 3:4 1" counts 2+2+2+2+4+4 = 16.
// The closing rest of 'e' likewise inherits 4 steps.
constexpr Phrase kStage1[] = {
    {'a', "1 4", "5:2 5 6 5 3:4 1 | 4:2 4 5 6 1':8"},
    {'b', "5 1", "7:2 1' 2':4 7 5 | 1':6 7:2 1':8"},
    {'c', "6 4", "3':4 2':2 1' 6:8 | 4:2 5 6:4 1' 6"},
    {'d', "2 5", "2':4 1':2 6 2':4 4' | 5':4 4':2 2' 7:8"},
    {'e', "2 5", "2':4 1':2 6 4:4 6 | 5:4 7 2' r"},
};
// Where the chord is 5M the melody uses 7#, because the major third of that chord is the raised
// seventh of the minor key. Change one and the other must follow, or the two clash.
constexpr Phrase kStage2[] = {
    {'a', "1 1", "1:2 2 3:4 5 3:2 4 | 3:2 2 1:4 7#, 1"},
    {'b', "6 5M", "6:4 5:2 4 3:4 4 | 5:4 7#, 2 5"},
    {'c', "4 1", "4:4 6 1' 6 | 5:2 4 3:4 1:8"},
    {'d', "6 5M", "6:4 1':2 6 5:4 3 | 2:4 7#, 5,:8"},
};
constexpr Phrase kStage3[] = {
    {'a', "1 6", "1:4 3:2 5 6:4 5 | 1':4 6 3:6 r:2"},
    {'b', "2 5", "4:4 6:2 4 2:4 4 | 5:6 4:2 2:4 7,"},
    {'c', "1 6", "5:4 1':2 5 3:4 5 | 6:4 1' 3':8"},
    {'d', "4 5", "4':4 3':2 1' 6:4 4 | 2':4 1':2 7 5:8"},
    {'e', "4 1", "6:4 4 1' 6 | 1':12 r:4"},
};
// The inherited length carries across the bar line: the second bar of 'a' names no length, and its
// eight tokens fill 16 steps only because the 2 from the first bar still holds.
constexpr Phrase kStage4[] = {
    {'a', "1 6", "1':2 1' r 1' 7 1' r 5 | 6 6 r 6 5 6 r 1'"},
    {'b', "3 7", "3':2 3' r 3' 2' 3' r 5' | 4':4 2' 7 5"},
    {'c', "1 6", "5':4 3':2 1' 5:4 1' | 6:4 1':2 3' 6':4 3'"},
    {'d', "4 5M", "4':4 1' 6 4 | 5:2 7# 2' 5' 2':4 7#"},
};
// The form "abcdABCd" ends on a lower-case 'd', so the last phrase drops the harmony that A, B and
// C carry. Its 5M chord then leads back to chord 1 as the loop restarts.
constexpr Phrase kStage5[] = {
    {'a', "1 7", "5:8 3:4 1 | 2:8 4:4 7,"},
    {'b', "6 7", "1:6 3:2 6:8 | 7:6 2':2 4':4 2'"},
    {'c', "1 3", "1':8 7:4 5 | 3:6 5:2 7:8"},
    {'d', "4 5M", "6:4 4 1' 6 | 7#:8 2':4 7#"},
};
constexpr Phrase kFinal[] = {
    {'a', "1 6", "1:4 5 1':6 7:2 | 6:4 3 1':8"},
    {'b', "3 7", "7:4 5 3:6 5:2 | 4:4 2 7,:8"},
    {'c', "4 6", "1':4 6:2 4 1':4 4' | 3':6 1':2 6:8"},
    {'d', "6 5M", "1':4 3' 1' 6 | 7#:4 5 2' 7#"},
};
// Phrase 'd' stands fourth and last in the form, so its eight-step melody rest is heard both
// midway and just before the loop restarts.
constexpr Phrase kBoss[] = {
    {'a', "1 1", "1:2 1 5 1 6 1 5 4 | 3 3 1 3 4 3 2 7#,"},
    {'b', "6 7", "6:4 1' 3' 1' | 7:4 2' 4' 2'"},
    {'c', "4 5M", "4:2 6 1' 4' 1' 6 4 6 | 5 7# 2' 5' 2' 7# 5 7#"},
    {'d', "1 1", "1':8 5:4 3 | 1:8 r:8"},
};
constexpr Phrase kBoss2[] = {
    {'a', "1 7", "5:2 1' 5 3 1:4 5 | 4:2 2' 4 2 7,:4 4"},
    {'b', "6 5M", "3:2 1' 6 1' 3':4 1' | 2':2 7# 5 7# 2':8"},
    {'c', "4 1", "1':4 6 4 6 | 5:4 3 1:8"},
    {'d', "6 5M", "6:4 1' 3' 6' | 5':4 2' 7#:8"},
};
// A note may fill a whole bar, as 7#,:16 does here. The last chord is 5M, which pulls back to the
// opening chord 1 when the loop repeats.
constexpr Phrase kGameOver[] = {
    {'a', "1 4", "5:8 3:4 1 | 4:8 6:4 1'"},
    {'b', "6 5M", "1':8 6:4 3 | 2:8 7#,:8"},
    {'c', "4 1", "6:8 4:4 1 | 3:8 5:8"},
    {'d', "6 5M", "1':6 7:2 6:8 | 7#,:16"},
};
// There is no 'd' here, so the form must not name one; it is "abcABe". Those six names make 12
// bars, and 'e' ends the loop with a full bar on 1'.
constexpr Phrase kEnding[] = {
    {'a', "1 3", "3:4 5 1':6 7:2 | 7:4 5 3:8"},
    {'b', "6 4", "1':4 3' 2' 1' | 6:6 1':2 4:8"},
    {'c', "2 5", "4:4 6 2' 1' | 7:4 2' 5':8"},
    {'e', "5 1", "4':4 3' 2' 7 | 1':16"},
};

// id, bpm, tonic, minor, lead, backing, bass, groove {kick, snare, hat}, fill, drums, phrases, form
constexpr Song kSongs[] = {
    {"music_title",
     100,
     74,
     false,
     Lead::Pulse,
     Backing::Pad,
     Bass::Octave,
     {"x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x."},
     {"x.......x...x.x.", "....x...x.x.xxxx", "x.x.x.x.x.x....."},
     true,
     kTitle,
     "abcdABce"},
    {"music_stage1",
     140,
     67,
     false,
     Lead::Pulse,
     Backing::Arp,
     Bass::Octave,
     {"x.....x...x.....", "....x.......x..g", "x.x.x.x.x.x.x.x."},
     {"x.....x...x.x...", "....x.......xxxx", "x.x.x.x.x.x....."},
     true,
     kStage1,
     "abcdABce"},
    {"music_stage2",
     128,
     76,
     true,
     Lead::Saw,
     Backing::Pad,
     Bass::Walk,
     {"x..x..x...x..x..", "....x..g....x.g.", "..x...x...x...x."},
     {"x..x..x...x.x.x.", "....x..g....xxxx", "..x...x...x....."},
     true,
     kStage2,
     "abcdABcd"},
    {"music_stage3",
     120,
     65,
     false,
     Lead::Soft,
     Backing::PadArp,
     Bass::Walk,
     {"x.......x.x.....", "....x.......x...", "x.x.x.o.x.x.x.o."},
     {"x.......x.x.x...", "....x.......x.xx", "x.x.x.o.x.x....."},
     true,
     kStage3,
     "abcdABce"},
    {"music_stage4",
     150,
     60,
     true,
     Lead::Saw,
     Backing::Stab,
     Bass::Drive,
     {"x...x...x...x...", "....x.......x...", "x.xxx.xxx.xxx.xx"},
     {"x...x...x.x.x.x.", "....x.......xxxx", "x.xxx.xxx.xx...."},
     true,
     kStage4,
     "abcdABcd"},
    {"music_stage5",
     136,
     69,
     true,
     Lead::Pulse,
     Backing::PadArp,
     Bass::Octave,
     {"x.........x.....", "....x.......x...", "..x...x...x...x."},
     {"x.........x.x...", "....x.......x.xx", "..x...x...x....."},
     true,
     kStage5,
     "abcdABCd"},
    {"music_final",
     156,
     71,
     true,
     Lead::Saw,
     Backing::PadArp,
     Bass::Gallop,
     {"x..x..x.x..x..x.", "....x.......x...", "x.x.x.x.x.x.x.x."},
     {"x..x..x.x..x.xx.", "....x.......xxxx", "x.x.x.x.x.x....."},
     true,
     kFinal,
     "abcdABCd"},
    {"music_boss",
     160,
     62,
     true,
     Lead::Saw,
     Backing::Stab,
     Bass::Drive,
     {"x.x...x.x.x...x.", "....x.......x...", "xxxxxxxxxxxxxxxx"},
     {"x.x...x.x.x.x.x.", "....x.......xxxx", "xxxxxxxxxxxx...."},
     true,
     kBoss,
     "abcdABcd"},
    {"music_boss2",
     170,
     66,
     true,
     Lead::Pulse,
     Backing::Arp,
     Bass::Octave,
     {"x...x...x...x.x.", "....x..g....x..x", "x.x.x.x.x.x.x.x."},
     {"x...x...x.x.x.x.", "....x..g....xxxx", "x.x.x.x.x.x....."},
     true,
     kBoss2,
     "abcdABcd"},
    {"music_gameover", 80, 69, true, Lead::Soft, Backing::Pad, Bass::Long, kRest, kRest, false,
     kGameOver, "abcd"},
    {"music_ending",
     96,
     63,
     false,
     Lead::Bell,
     Backing::PadArp,
     Bass::Walk,
     {"x.......x.......", "........x.......", "..x...x...x...x."},
     {"x.......x.......", "........x...x.x.", "..x...x...x....."},
     true,
     kEnding,
     "abcABe"},
};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const Song> songs() { return kSongs; }

// Scans the table for an exact, case-sensitive match. The pointer refers into kSongs itself, so it
// never needs freeing and stays valid.
const Song* findSong(std::string_view id) {
    for (const Song& s : kSongs)
        if (s.id == id) return &s;
    // Null is an ordinary answer here: makeClip takes it to mean that the id is not a song.
    return nullptr;
}

}  // namespace music

namespace {

// Both counts come from the tables themselves, so a new effect id or song enlarges the catalogue
// without a number to update by hand.
constexpr std::size_t kEffects = std::size(kEffectIds);
constexpr std::size_t kMusic = std::size(music::kSongs);

// The lambda is called on the spot and evaluated at compile time, which works only while secondsOf
// and the functions under it stay constexpr and kSongs is a constant.
constexpr std::array<ClipInfo, kEffects + kMusic> kClips = [] {
    std::array<ClipInfo, kEffects + kMusic> out{};
    // Effects come first and keep the order of kEffectIds; their length stays 0.
    for (std::size_t i = 0; i < kEffects; ++i) out[i] = {kEffectIds[i], false, 0};
    // Song i lands at kEffects + i. Its length comes from whole samples per step: music_title at
    // 100 bpm has 6615 samples a step and 8*2*16 = 256 steps, so 1693440 frames or 38.4 s. At 80
    // bpm a step rounds from 8268.75 to 8269, making music_gameover slightly longer than 24 s.
    for (std::size_t i = 0; i < kMusic; ++i)
        out[kEffects + i] = {music::kSongs[i].id, true, music::secondsOf(music::kSongs[i])};
    return out;
}();

}  // namespace

std::span<const ClipInfo> clips() { return kClips; }

// Songs are looked up before effects, so an id present in both tables would give the song. An id
// that is no song goes to makeEffect unchecked, and the result for an unknown id is whatever that
// returns.
Clip makeClip(std::string_view id) {
    if (const music::Song* s = music::findSong(id)) return music::render(*s);
    return makeEffect(id);
}

}  // namespace tv::sound
