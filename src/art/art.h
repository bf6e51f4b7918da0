// Procedural art: every sprite, sheet and background of the game drawn by code into RGBA buffers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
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
// Enemy shots and the fighter's hit core are drawn above the rest of the world (still under the
// HUD), so no cloud, explosion or ship hides what can hurt the fighter or where it can be hit.
bool drawnOnTop(std::string_view id);
// The depth a renderer sorts a sprite by: its z, raised above every world z when drawn on top.
inline float drawDepth(std::string_view id, float z) { return drawnOnTop(id) ? z + 1000.f : z; }
Image makeSprite(std::string_view id);  // draws one sprite; unknown id -> empty Image
// Pixel width and height of makeSprite(id), known without drawing; {0, 0} for an unknown id.
std::pair<int, int> spriteSize(std::string_view id);
// Pictures that can be made in bands of rows, so that several threads can share one big picture.
bool drawsInRows(std::string_view id);
// Rows [y0, y1) of makeSprite(id), exactly the same pixels, drawing only those rows; empty for an
// id that does not draw in rows or a band outside the picture.
Image makeSpriteRows(std::string_view id, int y0, int y1);

}  // namespace tv::art
