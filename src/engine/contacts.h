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
    // Distinct (group, mask) combinations told apart; beyond that every pair is filtered one by one.
    static constexpr int kMaxClasses = 8;

    struct Bounds {
        float minX, minY, maxX, maxY;  // padded against rounding
        std::uint32_t group, mask;
    };
    // A volume ready for the exact test: a rotated box with rounded corners (a circle is a box of
    // no size with a radius, a box has radius 0).
    struct Shape {
        float cx, cy, ux, uy, hx, hy, r, l2;
    };
    struct Slot {
        Bounds bounds;
        float reach;                // largest distance from the centre to the edge of the bounds
        std::int32_t cellX, cellY;  // cell of the centre in its level's grid
        std::uint32_t bucket;       // its (class, row, column) slot in cellStart_
        std::int8_t level;          // grid level by size; kNone or kHuge
        std::uint8_t filterClass;   // volumes with the same group and mask share a class
    };
    // One grid level: volumes up to a size, each filed once under the cell of its centre,
    // grouped by filter class, then by row and column of cells.
    struct Level {
        float cell = 0, inverseCell = 0, reach = 0;
        std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // window of cells
        std::uint64_t width = 0, cells = 0;
        std::size_t members = 0, firstEntry = 0, firstStart = 0;
        std::uint32_t classes = 0;  // filter classes present
        // Offset of each present class's cells from firstStart + 1.
        std::uint64_t classBase[kMaxClasses] = {};
    };
    using Pair = std::pair<std::uint32_t, std::uint32_t>;

    // Adds to found_ the volumes of the classes in `partners` filed in `level` that overlap
    // volume i; for the classes in `laterOnly`, only those with a larger index. `filterEach` also
    // applies the group/mask test to every pair.
    void queryLevel(std::span<const Volume> volumes, std::uint32_t i, const Level& level,
                    std::uint32_t partners, std::uint32_t laterOnly, bool filterEach);
    void reserveFound(std::size_t more);

    std::vector<Slot> slots_;
    std::vector<Shape> shapes_;
    std::vector<float> samples_;
    std::vector<Level> levels_;
    std::vector<std::uint32_t> cellStart_;  // per level, class, row, column: first entry in grid_
    std::vector<std::uint32_t> grid_;       // volume indices filed by level, class and cell
    std::vector<Shape> entries_;            // their shapes, in the same order
    std::vector<std::uint32_t> huge_;
    std::vector<Pair> found_, byJ_;  // pairs that overlap, before and half way through sorting
    std::size_t foundCount_ = 0;
    std::vector<std::uint32_t> counts_;
};

}  // namespace tv
