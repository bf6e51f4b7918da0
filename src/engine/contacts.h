// Trigger volumes in the x-y plane and the broad phase that finds which of them overlap.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace tv {

// One trigger volume in world space, already moved, rotated and scaled with its entity.
struct Volume {
    enum class Kind : std::uint8_t { Circle, Box };
    Kind kind = Kind::Circle;
    Vec2 center;
    float radius = 0;        // circle
    Vec2 half;               // box: half width and half height
    float cosA = 1, sinA = 0;  // box: rotation about z
    // A pair is tested only when (a.mask & b.group) != 0 or (b.mask & a.group) != 0.
    std::uint32_t group = 0xFFFFFFFFu;
    std::uint32_t mask = 0xFFFFFFFFu;
};

// True when the two volumes share interior area (touching edges do not count).
bool overlaps(const Volume& a, const Volume& b);

// Finds every overlapping pair among a set of volumes. Keeps its buffers between calls so a
// frame does not allocate once the sizes have settled.
class ContactFinder {
public:
    // Appends to `out` (after clearing it) every pair (i, j), i < j, of indices into `volumes`
    // whose volumes overlap, sorted ascending by i and then j.
    void findPairs(std::span<const Volume> volumes,
                   std::vector<std::pair<std::uint32_t, std::uint32_t>>& out);

private:
    // What the pair sieve reads: padded bounds, filter bits and the first cell the bounds cover.
    struct Bounds {
        float minX, minY, maxX, maxY;
        std::uint32_t group, mask;
        std::int32_t x0, y0;
    };
    // Where a volume goes this call: nowhere (it can overlap nothing), into the grid, or it is
    // large and looks up the grid cells its shape touches instead.
    enum class Place : std::uint8_t { None, Small, Large };
    struct Slot {
        Bounds bounds;
        std::int32_t x1, y1;  // last cell covered
        Place place;
    };
    // One small volume in one grid cell.
    struct Cell {
        std::uint32_t bucket;
        std::uint32_t index;
        std::int32_t x, y;
    };
    // A bucket's volumes copied side by side for the pair sieve.
    struct RunItem {
        Bounds bounds;
        std::int32_t x, y;
        std::uint32_t index;
    };
    std::vector<Slot> slots_;
    std::vector<Cell> cells_, sortedCells_;
    std::vector<std::uint32_t> bucketStart_, cursor_;
    std::vector<RunItem> run_;
    std::vector<std::uint32_t> hits_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> visited_;  // per volume: the last large-volume query that saw it
    std::uint32_t query_ = 0;
    std::vector<float> sizes_;
    std::vector<std::uint32_t> counts_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairsScratch_;
};

}  // namespace tv
