// The music: songs written as chord progressions, melodies and drum patterns, and their sequencer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sound/sound.h"

namespace tv::sound::music {

inline constexpr int kStepsPerBar = 16;  // sixteenth notes
inline constexpr int kBarsPerPhrase = 2;
inline constexpr int kRate = 44100;

// Two bars of music. Chords: one token per bar, "a/b" splits a bar; a token is an optional 'b'
// (flat root), a scale degree 1-7 and an optional 'M' or 'm' to force major or minor.
// Melody: tokens "degree[#|b][' or ,]:length" in sixteenths ("r" rests), bars split by '|';
// a missing length repeats the last one.
struct Phrase {
    char name;
    std::string_view chords;
    std::string_view melody;
};

enum class Lead : std::uint8_t { Pulse, Saw, Soft, Bell };
enum class Backing : std::uint8_t { Pad, Arp, Stab, PadArp };
enum class Bass : std::uint8_t { Octave, Drive, Walk, Long, Gallop };

// 16 characters each: 'x' hit, 'o' open hat (hat line), 'g' ghost snare, anything else rests.
struct Drums {
    std::string_view kick, snare, hat;
};

struct Song {
    std::string_view id;
    float bpm;
    int root;  // MIDI note of the key's tonic, middle octave
    bool minor;
    Lead lead;
    Backing backing;
    Bass bass;
    Drums groove, fill;  // the fill closes every eighth bar and the loop
    bool drums;
    std::span<const Phrase> phrases;
    std::string_view
        form;  // phrase names in order; an upper-case name adds a harmony a third below
};

constexpr int samplesPerStep(float bpm) { return int(float(kRate) * 60.f / bpm / 4.f + .5f); }
constexpr int barsOf(const Song& s) { return int(s.form.size()) * kBarsPerPhrase; }
constexpr int framesOf(const Song& s) { return barsOf(s) * kStepsPerBar * samplesPerStep(s.bpm); }
constexpr float secondsOf(const Song& s) { return float(framesOf(s)) / float(kRate); }

std::span<const Song> songs();
const Song* findSong(std::string_view id);
// Authoring check: every bar adds up, every name in the form exists. Empty when the song is sound.
std::string check(const Song& s);
// Mixed `blockFrames` at a time into the clip's PCM; the block changes nothing but the memory used.
inline constexpr int kMixBlock = 4096;
Clip render(const Song& s, int blockFrames = kMixBlock);

}  // namespace tv::sound::music
