// Procedural art: every sprite, sheet and background of the game drawn by code into RGBA buffers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tv::art {

// Row-major, top row first, 0xRRGGBBAA, straight (not premultiplied) alpha.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgba;
};

// Natural size of one cell in world units; sprite sheets have a grid of cells, read left to right,
// top to bottom. `opaque` pictures cover every pixel; `tilesY` pictures repeat seamlessly up the
// screen.
struct SpriteInfo {
    std::string_view id;
    float worldWidth, worldHeight;
    int cellsX = 1, cellsY = 1;
    bool opaque = false;
    bool tilesY = false;
};

std::span<const SpriteInfo> sprites();  // the whole catalogue
const SpriteInfo* findSprite(std::string_view id);
Image makeSprite(std::string_view id);  // draws one sprite; unknown id -> empty Image

}  // namespace tv::art
