// Shared pieces for the sprite drawings: design-unit canvases, metal shading, glass, flames,
// lights.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "art/canvas.h"

namespace tv::art::kit {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr Colour kWhite{1, 1, 1, 1};
inline constexpr Colour kBlack{0, 0, 0, 1};

// A canvas whose view is centred on the origin, `unitsWide` across, height following the aspect.
Canvas canvasFor(int w, int h, float unitsWide);
Canvas canvasFor(int w, int h, float unitsWide, int rowBegin, int rowEnd);  // a band of it
float halfHeight(const Canvas& c, float unitsWide);

// Metal lit from the upper left: a horizontal band light-to-dark across [x0, x1].
Paint metal(Colour base, float x0, float x1);
Paint metalV(Colour base, float y0, float y1);  // same, top lit, across [y0, y1] in y
void glass(Canvas& c, Vec2 centre, float rx, float ry, Colour tint);
// Exhaust pointing along `dir` (unit vector) from `nozzle`.
void flame(Canvas& c, Vec2 nozzle, Vec2 dir, float width, float length, Colour hot);
void light(Canvas& c, Vec2 centre, float r, Colour colour);
void seam(Canvas& c, std::initializer_list<Vec2> pts, float width, Colour colour);
void finish(Canvas& c, Colour outlineColour);  // dark arcade outline sized for the canvas

std::vector<Vec2> flipX(std::span<const Vec2> pts);
std::vector<Vec2> offset(std::span<const Vec2> pts, Vec2 d);
Path shape(std::initializer_list<Vec2> pts);  // one polygon
std::vector<Vec2> roundRectPoints(float x0, float y0, float x1, float y1, float radius);
// The part of a convex or concave polygon inside an axis-aligned rectangle (Sutherland-Hodgman).
std::vector<Vec2> clipRect(std::span<const Vec2> pts, float x0, float y0, float x1, float y1);
Path pair(std::initializer_list<Vec2> rightSide);  // a polygon and its mirror image
Path crescent(Vec2 centre, float r, float inner,
              float facing);  // horns at +-90 degrees from facing

// Common parts drawn at a position: a gun turret (barrel towards -y unless rotated).
void turretHead(Canvas& c, Vec2 at, float r, Colour body, Colour accent, int barrels, float angle);
void gem(Canvas& c, Vec2 at, float r, Colour colour);  // glowing core

}  // namespace tv::art::kit
