// Which part of a picture a sprite shows: the material's main texture offset and scale (in UV, v
// measured from the bottom, as the sprite-sheet animators set them) turned into rectangles of the
// picture (v measured from the top row), split where the window wraps past an edge of the picture.
#pragma once

#include <array>
#include <cstddef>

#include "engine/math.h"

namespace tv::sdl {

// A rectangle of the sprite's quad (fractions: x right, y down from the top edge) and the part of
// the picture drawn into it (fractions: u right, v down from the top row). u1 < u0 or v1 < v0
// mirrors the picture.
struct TexturePiece {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Enough for a window of up to 3 whole repeats on each axis; wider windows are squeezed into that.
inline constexpr std::size_t kMaxSpansPerAxis = 4;
inline constexpr std::size_t kMaxPieces = kMaxSpansPerAxis * kMaxSpansPerAxis;

struct TexturePieces {
    std::array<TexturePiece, kMaxPieces> piece;
    std::size_t count = 0;
};

TexturePieces texturePieces(Vec2 offset, Vec2 scale);

// The picture's pixel rectangle a single-piece window shows (top-left origin), for a w x h picture.
struct SourceRect {
    float x = 0, y = 0, w = 0, h = 0;
};
SourceRect sourceRect(Vec2 offset, Vec2 scale, int width, int height);

}  // namespace tv::sdl
