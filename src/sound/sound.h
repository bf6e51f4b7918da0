// Procedural sound: every effect and music loop of the game synthesised into 16-bit PCM.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tv::sound {

// Interleaved when channels == 2. A loopable clip repeats without a seam from its last sample to
// its first.
struct Clip {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    bool loopable = false;
};

// `seconds` is the exact length of a music loop (0 for effects).
struct ClipInfo {
    std::string_view id;
    bool music;
    float seconds = 0;
};

std::span<const ClipInfo> clips();
Clip makeClip(std::string_view id);  // unknown id -> empty Clip

}  // namespace tv::sound
