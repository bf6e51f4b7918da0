// Trigger volumes in the x-y plane, the broad phase that finds which of them overlap, and the
// bookkeeping that tells which pairs begin touching from one frame to the next.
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
    float radius = 0;          // circle
    Vec2 half;                 // box: half width and half height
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
    // Up to this many volumes (a stage has a few hundred at most) sorting their bounds along x
    // and sweeping costs less than filing them in grid levels.
    static constexpr std::size_t kSweepVolumes = 384;
    // Distinct (group, mask) combinations told apart; beyond that every pair is filtered one by
    // one.
    static constexpr int kMaxClasses = 8;
    static constexpr int kLevels = 8;

    // A volume ready for the exact test: a rotated box with rounded corners (a circle is a box of
    // no size with a radius, a box has radius 0).
    struct Shape {
        float cx, cy, ux, uy, hx, hy, r, l2;
    };
    // A volume that looks for partners: its bounds, padded against rounding, and the largest
    // distance from its centre to their edge.
    struct Query {
        Shape shape;
        float minX, minY, maxX, maxY, reach;
    };
    // Grid level (or kNone, kHuge) and filter class of each volume.
    struct Tag {
        std::int8_t level;
        std::uint8_t filterClass;
    };
    // One grid level: volumes up to a size. The volumes of the classes some other volume looks
    // for there are filed once, under the cell of their centre, grouped by class, row and column.
    struct Level {
        float cell = 0;  // size limit
        float rowHeight = 0, columnWidth = 0, inverseRow = 0, inverseColumn = 0;
        std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // window of columns and rows
        std::uint64_t width = 0, cells = 0;
        std::size_t filedMembers = 0, firstEntry = 0, firstStart = 0;
        std::uint32_t filed = 0;  // classes filed
        std::uint32_t round = 0;  // filed classes with only circles here
        // Offset of each filed class's cells from firstStart.
        std::uint64_t classBase[kMaxClasses] = {};
        float reach[kMaxClasses] = {};  // per class, of its members here
    };
    // What a volume of one class looks for at one level: the classes, those of them only at
    // larger indices, and the largest reach among them.
    struct Search {
        std::uint32_t partners = 0, laterOnly = 0;
        float reach = 0;
    };
    // Cells [first, last) of one row of a query, counted from a class's first cell.
    struct Span {
        std::uint64_t first, last;
    };
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    // What one call works out about the volumes before it files them: the level sizes, the
    // filter classes, per level and class the members, the window of their centres and whether a
    // box is among them, then who looks for whom and how large the grid is.
    struct Plan {
        float limits[kLevels];
        std::uint32_t classGroup[kMaxClasses + 1], classMask[kMaxClasses + 1];
        int classCount;
        bool tooManyClasses;
        std::size_t validCount;
        std::uint32_t members[kLevels][kMaxClasses];
        std::uint32_t boxes[kLevels];  // per level, bit c: class c has a box there
        float wx0[kLevels][kMaxClasses], wy0[kLevels][kMaxClasses];
        float wx1[kLevels][kMaxClasses], wy1[kLevels][kMaxClasses];
        std::uint32_t compatible[kMaxClasses];  // bit b of [a]: classes a and b may pair
        Search finer[kLevels][kMaxClasses], own[kLevels][kMaxClasses];
        std::uint32_t looking[kLevels];  // per level, the classes that look for anything
        std::size_t startTotal, entryTotal;
    };

    // A valid volume's bounds, as the grid's queries pad them: along the swept axis, then across.
    struct Swept {
        float lo, hi, crossLo, crossHi;
        std::uint32_t index;
    };
    // findPairs for a few volumes: their bounds sorted along the axis on which their centres are
    // spread the wider, every pair whose bounds meet is tried.
    void sweep(std::span<const Volume> volumes, std::vector<Pair>& out);

    // The steps of findPairs, in order.
    bool sizeLevels(std::span<const Volume> volumes, Plan& p);
    void classify(std::span<const Volume> volumes, Plan& p);
    void planSearches(Plan& p);
    void layOutLevels(std::span<const Volume> volumes, Plan& p);
    std::size_t fileVolumes(std::span<const Volume> volumes, const Plan& p);
    void query(std::span<const Volume> volumes, const Plan& p, std::size_t queriers);

    template <bool kQueryBox, bool kFilter>
    void queryLevel(std::span<const Volume> volumes, std::uint32_t i, const Query& query,
                    const Level& level, const Search& search);
    void scanAll(std::span<const Volume> volumes, std::uint32_t i, const std::uint32_t* compatible);
    void reserveFound(std::size_t more);
    void sortPairs(std::size_t n, std::size_t querierCount, std::vector<Pair>& out);

    std::vector<Swept> swept_, sorted_;
    std::vector<std::uint64_t> sweptKeys_;
    std::vector<Shape> sweptShapes_;         // by volume index
    std::vector<std::uint64_t> sweptPairs_;  // i << 32 | j
    std::vector<Tag> tags_;
    std::vector<std::uint32_t> buckets_;   // of the filed volumes
    std::vector<std::uint32_t> queriers_;  // the volumes that look for partners, in order
    std::vector<float> samples_;
    Level levels_[kLevels];
    std::vector<std::uint32_t> cellStart_;  // per level, class, row, column: first entry in grid_
    std::vector<std::uint32_t> grid_;       // volume indices filed by level, class and cell
    // Their centres and radii side by side, in the same order, and their whole shapes where a
    // class at a level has boxes.
    std::vector<float> entryX_, entryY_, entryR_;
    std::vector<Shape> entries_;
    std::vector<Span> spans_;          // of one query
    std::vector<std::uint32_t> hits_;  // of one query and class
    // Pairs as found: `later_` those found by their first volume, `earlier_` by their second;
    // byJ_ is later_ in order of the second.
    std::vector<Pair> later_, earlier_, byJ_;
    std::size_t laterCount_ = 0, earlierCount_ = 0;
    std::vector<std::uint32_t> counts_, laterCounts_;
};

// Which volumes touch from frame to frame: each frame's overlapping pairs, of volumes known by the
// lasting id of their owner, compared with the last frame's, so that only the pairs that begin
// touching are reported.
class ContactTracker {
public:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;

    // Forgets every pair (a new scene): nothing is touching.
    void clear() { touching_.clear(); }
    // Takes one frame's volumes and the id of each one's owner (unique among them, the same from
    // frame to frame), and returns the pairs of indices into `volumes` that overlap now and did
    // not in the last call: each pair as (owner of the lower id, owner of the higher id), ordered
    // by those two ids.
    const std::vector<Pair>& update(std::span<const Volume> volumes,
                                    std::span<const std::uint32_t> ids);

private:
    struct Keyed {
        std::uint64_t key;  // lower id << 32 | higher id
        Pair pair;
    };
    ContactFinder finder_;
    std::vector<Pair> pairs_, fresh_;
    std::vector<Keyed> keyed_;
    std::vector<std::uint64_t> touching_, nowTouching_;  // keys, sorted
};

}  // namespace tv
