// The pictures and sounds the platform uploads, from the procedural art and sound when this build
// has them, and plain stand-ins (a white square, silence) when it does not.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tv::sdl {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgba;  // 0xRRGGBBAA, top row first, straight alpha
    float worldWidth = 0, worldHeight = 0;  // natural size of one cell in world units
    int cellsX = 1, cellsY = 1;
    bool opaque = false;  // every pixel fully covered (grounds, screens)
};

struct Sound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    bool music = false;
};

bool haveArt();
// An empty picture (width 0) for an id the art does not know.
Picture makePicture(std::string_view id);
// Empty samples for an id the sound does not know.
Sound makeSound(std::string_view id);
// Ids of the short effects, made ahead so the first shot does not wait for its sound.
std::vector<std::string_view> effectIds();

}  // namespace tv::sdl
