// Checks the clip catalogue: every id sounds, nothing clips, music loops have their declared length
// and join without a click, the songs are well-formed, and synthesis is repeatable.
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "sound/music.h"

namespace {

using tv::sound::Clip;
using tv::sound::ClipInfo;

class Clips : public ::testing::Test {
protected:
    static const Clip& clip(std::string_view id) {
        static const std::map<std::string, Clip, std::less<>> all = [] {
            std::map<std::string, Clip, std::less<>> m;
            for (const ClipInfo& c : tv::sound::clips())
                m[std::string(c.id)] = tv::sound::makeClip(c.id);
            return m;
        }();
        return all.find(id)->second;
    }
};

double rms(const Clip& c, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(c.samples[i]) * c.samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST_F(Clips, CatalogueHasEveryIdTheGameAsksFor) {
    const char* effects[] = {"shoot",  "shoot2", "bomb",  "hit",   "explode",  "explode_big",
                             "pickup", "button", "pause", "alarm", "continue", "coin"};
    const char* music[] = {"music_title",  "music_stage1",   "music_stage2", "music_stage3",
                           "music_stage4", "music_stage5",   "music_final",  "music_boss",
                           "music_boss2",  "music_gameover", "music_ending"};
    std::map<std::string_view, bool> catalogue;
    for (const ClipInfo& c : tv::sound::clips())
        EXPECT_TRUE(catalogue.emplace(c.id, c.music).second) << "duplicate " << c.id;
    for (const char* id : effects) {
        ASSERT_TRUE(catalogue.count(id)) << id;
        EXPECT_FALSE(catalogue[id]) << id;
    }
    for (const char* id : music) {
        ASSERT_TRUE(catalogue.count(id)) << id;
        EXPECT_TRUE(catalogue[id]) << id;
    }
}

TEST_F(Clips, EveryClipSoundsWithoutClipping) {
    for (const ClipInfo& info : tv::sound::clips()) {
        SCOPED_TRACE(std::string(info.id));
        const Clip& c = clip(info.id);
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_EQ(c.channels, info.music ? 2 : 1);
        EXPECT_EQ(c.loopable, info.music);
        ASSERT_FALSE(c.samples.empty());
        ASSERT_EQ(c.samples.size() % std::size_t(c.channels), 0u);
        int peak = 0;
        for (std::int16_t s : c.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32767) << "a sample hit the rail";
        EXPECT_GT(peak, 8000) << "too quiet to hear over the music";
        const double seconds = double(c.samples.size() / std::size_t(c.channels)) / c.sampleRate;
        if (!info.music) {
            EXPECT_LT(seconds, 2.5);
            // One-shots start and end at rest, so they never click.
            EXPECT_LT(std::abs(c.samples.front()), 1000);
            EXPECT_LT(std::abs(c.samples.back()), 1000);
        }
    }
}

TEST_F(Clips, MusicLoopsHaveTheirLengthAndJoinSeamlessly) {
    for (const ClipInfo& info : tv::sound::clips()) {
        if (!info.music) continue;
        SCOPED_TRACE(std::string(info.id));
        const Clip& c = clip(info.id);
        const std::size_t frames = c.samples.size() / 2;
        EXPECT_GE(info.seconds, 20.f);
        EXPECT_LE(info.seconds, 40.f);
        EXPECT_NEAR(double(frames), double(info.seconds) * c.sampleRate, 1.0);
        for (int ch = 0; ch < 2; ++ch) {
            auto at = [&](std::size_t frame) {
                return int(c.samples[frame * 2 + std::size_t(ch)]);
            };
            // The jump from the last sample to the first is no bigger than the jumps around it.
            int local = 0;
            for (std::size_t i = 0; i < 400; ++i) {
                local = std::max(local, std::abs(at(i + 1) - at(i)));
                local = std::max(local, std::abs(at(frames - 1 - i) - at(frames - 2 - i)));
            }
            EXPECT_LE(std::abs(at(frames - 1) - at(0)), local) << "channel " << ch;
        }
        // No fade or gap at either end: the loop keeps its loudness through the seam.
        const std::size_t half = std::size_t(c.sampleRate);  // half a second of stereo samples
        const double whole = rms(c, 0, c.samples.size());
        EXPECT_GT(rms(c, 0, half), whole * .4);
        EXPECT_GT(rms(c, c.samples.size() - half, c.samples.size()), whole * .4);
    }
}

TEST_F(Clips, MusicTracksDifferInKeyTempoAndSound) {
    std::set<std::pair<int, float>> keys;
    for (const auto& song : tv::sound::music::songs())
        EXPECT_TRUE(keys.insert({song.root, song.bpm}).second) << song.id;
    std::set<std::uint64_t> signatures;
    for (const ClipInfo& info : tv::sound::clips()) {
        if (!info.music) continue;
        const Clip& c = clip(info.id);
        std::uint64_t sig = 0;
        for (std::size_t i = 0; i < c.samples.size(); i += 997)
            sig = sig * 31 + std::uint64_t(std::int64_t(c.samples[i]));
        EXPECT_TRUE(signatures.insert(sig).second) << info.id << " sounds like another track";
    }
}

TEST(Songs, AreWellFormed) {
    for (const auto& song : tv::sound::music::songs())
        EXPECT_EQ(tv::sound::music::check(song), "") << song.id;
}

TEST(Songs, CheckNamesTheFaultInABadSong) {
    using namespace tv::sound::music;
    const Phrase shortBar[] = {{'a', "1 5", "1:4 2:4 3:4 4:3 | 5:16"}};
    const Phrase threeBars[] = {{'a', "1 5 1", "1:16 | 5:16"}};
    const Phrase fine[] = {{'a', "1 5", "1:16 | 5:16"}};
    const Drums groove{"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x."};
    const Drums shortLine{"x...x...x...x..", "....x.......x...", "x.x.x.x.x.x.x.x."};
    struct Case {
        Song song;
        const char* expect;
    };
    const Case cases[] = {
        {{"short", 120, 60, false, Lead::Pulse, Backing::Pad, Bass::Long, groove, groove, true,
          shortBar, "a"},
         "bar 1 has 15"},
        {{"chords", 120, 60, false, Lead::Pulse, Backing::Pad, Bass::Long, groove, groove, true,
          threeBars, "a"},
         "chords: 3 bars"},
        {{"form", 120, 60, false, Lead::Pulse, Backing::Pad, Bass::Long, groove, groove, true, fine,
          "ab"},
         "missing phrase 'b'"},
        {{"drums", 120, 60, false, Lead::Pulse, Backing::Pad, Bass::Long, shortLine, groove, true,
          fine, "a"},
         "not 16 steps"},
    };
    for (const Case& c : cases) {
        const std::string why = check(c.song);
        EXPECT_NE(why.find(c.expect), std::string::npos) << c.song.id << ": " << why;
        EXPECT_NE(why.find(c.song.id), std::string::npos) << why;
    }
}

TEST_F(Clips, SynthesisIsRepeatable) {
    for (const ClipInfo& info : tv::sound::clips()) {
        if (info.music && info.id != "music_title" && info.id != "music_boss")
            continue;  // two songs cover the sequencer
        EXPECT_EQ(tv::sound::makeClip(info.id).samples, clip(info.id).samples) << info.id;
    }
}

std::uint64_t digest(const Clip& c) {  // FNV-1a over the samples
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::int16_t v : c.samples) h = (h ^ std::uint16_t(v)) * 0x100000001b3u;
    return h;
}

// Tunes are mixed a block at a time; these digests are of the tunes as the mixer that held the
// whole loop in float buffers made them, so the block mixer must give every sample back exactly.
// A song changed on purpose gets its new digest from this test's message.
TEST_F(Clips, TunesAreTheSampleForSampleMixOfTheWholeLoop) {
    const std::pair<const char*, std::uint64_t> recorded[] = {
        {"music_title", 0xf1065ac6a847c15bu},  {"music_stage1", 0xff9890e102a8656bu},
        {"music_stage2", 0xdb5c4b449fb69e26u}, {"music_stage3", 0x7d29080ace311952u},
        {"music_stage4", 0xb76e5d94bbe1c828u}, {"music_stage5", 0x5bd8370efe67d2ebu},
        {"music_final", 0xea5f74a2dbb2e2b6u},  {"music_boss", 0x30554aa3a6ee48bbu},
        {"music_boss2", 0xcfd5bbfa2e923afbu},  {"music_gameover", 0x4e6a27cc9c30a575u},
        {"music_ending", 0xd782021163e64b56u},
    };
    for (const auto& [id, expect] : recorded)
        EXPECT_EQ(digest(clip(id)), expect)
            << id << " now 0x" << std::hex << digest(clip(id)) << std::dec;
}

TEST(Songs, TheMixBlockChangesNoSample) {
    using namespace tv::sound::music;
    // One phrase with every kind of part: pad and arpeggio, a harmony (upper-case form), a
    // galloping bass, drums, and a last note whose release rings round into the loop's start.
    const Phrase phrase[] = {{'a', "1 4/5", "1:12 3:4 | 5:8 1':8"}};
    const Drums groove{"x...x...x...x...", "....x.......x..g", "x.x.x.o.x.x.x.o."};
    const Song song{"blocks",     150,    62,     false, Lead::Bell, Backing::PadArp,
                    Bass::Gallop, groove, groove, true,  phrase,     "A"};
    ASSERT_EQ(check(song), "");
    const Clip whole = render(song, framesOf(song));
    ASSERT_EQ(whole.samples.size(), std::size_t(framesOf(song)) * 2);
    for (int block : {37, 1000, kMixBlock})
        EXPECT_EQ(render(song, block).samples, whole.samples) << "block of " << block;
}

TEST(Sound, UnknownIdsGiveNothing) {
    for (const char* id : {"", "music_stage9", "SHOOT", "shoot "})
        EXPECT_TRUE(tv::sound::makeClip(id).samples.empty()) << id;
}

}  // namespace
