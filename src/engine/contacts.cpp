#include "engine/contacts.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace tv {
namespace {

// Bounds are widened by this fraction of the numbers' magnitude, so float rounding in the exact
// tests can never accept a pair whose bounds were judged apart.
constexpr float kPad = 8 * FLT_EPSILON;
// Level 0 holds volumes up to this multiple of the median size; each level above holds volumes
// up to kLevelRatio times larger than the one below. A level's cell is as wide as its size limit,
// or wider when its volumes are sparse.
constexpr float kFirstLevelPerMedian = 1.5f;
constexpr float kLevelRatio = 4.0f;
constexpr int kLevels = 8;
constexpr std::int8_t kNone = -1;  // can overlap nothing
constexpr std::int8_t kHuge = -2;  // larger than the top level: tried against every volume
constexpr float kMinCell = 1e-20f;  // keeps 1 / cell finite
constexpr float kMaxCell = 1e30f;
// Cell coordinates are first clamped to +-2^29 so far-out volumes stay representable.
constexpr float kCellLimit = 536870912.0f;
// A level's window may span this many cells per member (or kMinWindowCells) before a sparse level
// gets wider cells.
constexpr std::uint64_t kWindowCellsPerMember = 8;
constexpr std::uint64_t kMinWindowCells = 256;
// The median size and the windows are taken from at most this many volumes.
constexpr std::size_t kSamples = 1024;
// A query spanning at least this many rows follows the outline of the querying shape; below
// that the few extra volumes visited cost less than tracing the outline.
constexpr std::int32_t kOutlineRows = 8;

struct Extent {
    float x, y;
};

// Half extents of the volume's axis-aligned bounds. False when the volume can overlap nothing: a
// NaN or infinite number, no area, or bounds beyond float range.
bool extentOf(const Volume& v, Extent& e) {
    if (v.kind == Volume::Kind::Circle) {
        e = {v.radius, v.radius};
    } else {
        if (!(v.half.x > 0 && v.half.y > 0)) return false;
        const float c = std::fabs(v.cosA), s = std::fabs(v.sinA);
        e = {v.half.x * c + v.half.y * s, v.half.x * s + v.half.y * c};
    }
    const float reach = std::fabs(v.center.x) + std::fabs(v.center.y) + e.x + e.y;
    return e.x > 0 && e.y > 0 && reach <= FLT_MAX;  // NaN fails every comparison
}

// A volume as a rotated box with rounded corners: a circle is a box of no size with a radius, a
// box has radius 0. A box spans half * |(cos, sin)| along its axes, so a rotation that is not of
// unit length scales it, the same way in every test and in its bounds. Templates, so the finder's
// own shape records and FreeShape, used by the free overlaps(), share one piece of arithmetic.
struct FreeShape {
    float cx, cy, ux, uy, hx, hy, r, l2;
};

template <class S>
S shapeOf(const Volume& v) {
    if (v.kind == Volume::Kind::Circle) return {v.center.x, v.center.y, 1, 0, 0, 0, v.radius, 1};
    return {v.center.x, v.center.y, v.cosA, v.sinA, v.half.x, v.half.y, 0, v.cosA * v.cosA + v.sinA * v.sinA};
}

// Valid circles have a radius above 0, boxes have none.
template <class S>
bool isBox(const S& s) {
    return s.r == 0;
}

// Circle `a` against any shape `b`: the distance from a's centre to b's box, in b's frame scaled
// by its rotation's length, against the two radii. Inlined into the walk's inner loop, where the
// call would cost as much as the test.
template <class S>
[[gnu::always_inline]] inline bool roundOverlap(const S& a, const S& b) {
    const float dx = a.cx - b.cx, dy = a.cy - b.cy;
    const float lx = dx * b.ux + dy * b.uy, ly = dy * b.ux - dx * b.uy;
    // max(x, 0) as (x + |x|) / 2, which compilers keep free of branches; where 2x overflows, q
    // squared is infinite either way.
    const float gx = std::fabs(lx) - b.hx * b.l2, gy = std::fabs(ly) - b.hy * b.l2;
    const float qx = 0.5f * (gx + std::fabs(gx)), qy = 0.5f * (gy + std::fabs(gy));
    const float r = a.r + b.r;
    return qx * qx + qy * qy < r * r * b.l2;
}

// Separating axes: the two edge normals of each box. With u = (cos, sin), v = (-sin, cos), the
// cross terms between the boxes reduce to |cos| and |sin| of the angle between them.
template <class S>
bool boxOverlap(const S& a, const S& b) {
    const float dx = b.cx - a.cx, dy = b.cy - a.cy;
    const float ca = a.ux, sa = a.uy, cb = b.ux, sb = b.uy;
    const float c = std::fabs(ca * cb + sa * sb), s = std::fabs(ca * sb - sa * cb);
    if (std::fabs(dx * ca + dy * sa) >= a.hx * a.l2 + b.hx * c + b.hy * s) return false;
    if (std::fabs(dy * ca - dx * sa) >= a.hy * a.l2 + b.hx * s + b.hy * c) return false;
    if (std::fabs(dx * cb + dy * sb) >= b.hx * b.l2 + a.hx * c + a.hy * s) return false;
    if (std::fabs(dy * cb - dx * sb) >= b.hy * b.l2 + a.hx * s + a.hy * c) return false;
    return true;
}

// Exact test for the shapes of two valid volumes.
template <class S>
bool shapesOverlap(const S& a, const S& b) {
    if (isBox(a) && isBox(b)) return boxOverlap(a, b);
    return isBox(a) ? roundOverlap(b, a) : roundOverlap(a, b);
}

std::int32_t cellOf(float v, float inverseCell) {
    const float f = std::clamp(v * inverseCell, -kCellLimit, kCellLimit);
    const auto i = static_cast<std::int32_t>(f);  // truncates toward zero
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

// A querying volume's outline: its corners, or its centre and radius.
struct Outline {
    bool box;
    float cx, cy, r;
    float px[4], py[4];
};

Outline outlineOf(const Volume& v) {
    Outline o{v.kind != Volume::Kind::Circle, v.center.x, v.center.y, v.radius, {}, {}};
    if (o.box) {
        const float ux = v.half.x * v.cosA, uy = v.half.x * v.sinA;
        const float vx = -v.half.y * v.sinA, vy = v.half.y * v.cosA;
        const float px[4] = {o.cx + ux + vx, o.cx - ux + vx, o.cx - ux - vx, o.cx + ux - vx};
        const float py[4] = {o.cy + uy + vy, o.cy - uy + vy, o.cy - uy - vy, o.cy + uy - vy};
        std::copy(px, px + 4, o.px);
        std::copy(py, py + 4, o.py);
    }
    return o;
}

// X range, widened by `margin`, of the part of an outline inside the slab ya <= y <= yb.
// False when the outline misses the slab.
bool rowSpan(const Outline& o, float ya, float yb, float margin, float& xa, float& xb) {
    if (!o.box) {
        const float dy = std::clamp(o.cy, ya, yb) - o.cy;
        const float r = o.r + margin;
        const float h2 = r * r - dy * dy;
        if (h2 < 0) return false;
        const float h = std::sqrt(h2) + margin;
        xa = o.cx - h;
        xb = o.cx + h;
        return true;
    }
    float lo = INFINITY, hi = -INFINITY;
    for (int k = 0; k < 4; ++k) {
        const int m = (k + 1) & 3;
        const float ay = o.py[k], by = o.py[m];
        if (std::max(ay, by) < ya || std::min(ay, by) > yb) continue;
        const float ax = o.px[k], bx = o.px[m];
        float x0 = ax, x1 = bx;
        if (ay != by) {
            // Clip the edge to the slab.
            float t0 = (ya - ay) / (by - ay), t1 = (yb - ay) / (by - ay);
            if (t0 > t1) std::swap(t0, t1);
            t0 = std::max(t0, 0.0f);
            t1 = std::min(t1, 1.0f);
            x0 = ax + (bx - ax) * t0;
            x1 = ax + (bx - ax) * t1;
        }
        lo = std::min(lo, std::min(x0, x1));
        hi = std::max(hi, std::max(x0, x1));
    }
    if (!(lo <= hi)) return false;
    xa = lo - margin;
    xb = hi + margin;
    return true;
}

template <class B>
bool boundsMeet(const B& a, const B& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

template <class B>
bool wanted(const B& a, const B& b) {
    return ((a.mask & b.group) | (b.mask & a.group)) != 0;
}

// Keeps the entries [e0, e1) of a level that overlap volume i (shape q, bounds b), writing each
// pair at write[count] and advancing count only for those kept; kLater keeps only larger
// indices, kFilter also applies the group/mask test (with the slots' filter bits). The tests give
// the same result whichever volume comes first, so this matches overlaps() exactly.
template <bool kQueryBox, bool kLater, bool kFilter, class S, class Slot, class B, class P>
std::size_t sieve(const S q, const B& b, std::uint32_t i, const std::uint32_t* grid, const S* entries,
                  const Slot* slots, std::uint32_t e0, std::uint32_t e1, P* write, std::size_t count) {
    for (std::uint32_t e = e0; e < e1; ++e) {
        const std::uint32_t j = grid[e];
        const S& t = entries[e];
        bool keep;
        if constexpr (kQueryBox)
            keep = isBox(t) ? boxOverlap(q, t) : roundOverlap(t, q);
        else
            keep = roundOverlap(q, t);
        if constexpr (kFilter) {
            const B& tb = slots[j].bounds;
            keep &= ((b.mask & tb.group) | (tb.mask & b.group)) != 0;
        }
        if constexpr (kLater) {
            keep &= j > i;
            write[count] = {i, j};
        } else {
            // The lower index first, chosen with a mask rather than a branch.
            const std::uint32_t before = 0u - static_cast<std::uint32_t>(j < i);
            write[count] = {(j & before) | (i & ~before), (i & before) | (j & ~before)};
        }
        count += keep;
    }
    return count;
}

// Grows a buffer a quarter beyond what it needs now, so sizes that wobble from frame to frame
// stop reallocating.
template <class T>
void reserveWithRoom(std::vector<T>& buffer, std::size_t size) {
    if (buffer.capacity() < size) buffer.reserve(size + size / 4);
}

// Value at `fraction` of the way through `values` (reordered).
float quantile(std::vector<float>& values, float fraction) {
    const auto k = static_cast<std::ptrdiff_t>(fraction * static_cast<float>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + k, values.end());
    return values[static_cast<std::size_t>(k)];
}

}  // namespace

bool overlaps(const Volume& a, const Volume& b) {
    Extent e;
    return extentOf(a, e) && extentOf(b, e) &&
           shapesOverlap(shapeOf<FreeShape>(a), shapeOf<FreeShape>(b));
}

void ContactFinder::reserveFound(std::size_t more) {
    if (found_.size() < foundCount_ + more) found_.resize(2 * (foundCount_ + more));
}

void ContactFinder::findPairs(std::span<const Volume> volumes, std::vector<Pair>& out) {
    // `out` is only sized at the end, so last frame's storage is overwritten rather than cleared
    // and filled again.
    const std::size_t n = volumes.size();
    if (n < 2) return out.clear();

    // Level 0's size limit from the median size of a sample of the volumes.
    samples_.clear();
    for (std::size_t stride = std::max<std::size_t>(1, n / kSamples);; stride = 1) {
        for (std::size_t i = 0; i < n; i += stride) {
            Extent e;
            if ((volumes[i].group | volumes[i].mask) != 0 && extentOf(volumes[i], e))
                samples_.push_back(2 * std::max(e.x, e.y));
        }
        if (!samples_.empty() || stride == 1) break;
    }
    if (samples_.empty()) return out.clear();
    levels_.assign(kLevels, Level{});
    float limits[kLevels];
    float limit = std::clamp(quantile(samples_, 0.5f) * kFirstLevelPerMedian, kMinCell, kMaxCell);
    for (int k = 0; k < kLevels; ++k) {
        limits[k] = limit;
        Level& level = levels_[static_cast<std::size_t>(k)];
        level.cell = limit;
        level.inverseCell = 1.0f / limit;
        limit = std::min(limit * kLevelRatio, kMaxCell);
    }

    // Bounds, shape, filter class, level and cell of every volume. A volume that can overlap
    // nothing is left out of everything below.
    if (slots_.size() < n) slots_.resize(n);
    if (shapes_.size() < n) shapes_.resize(n);
    huge_.clear();
    std::uint32_t classGroup[kMaxClasses], classMask[kMaxClasses];
    int classCount = 0, lastClass = 0;
    bool tooManyClasses = false;
    std::size_t validCount = 0;
    std::uint32_t members[kLevels][kMaxClasses] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const Volume& v = volumes[i];
        Slot& s = slots_[i];
        Extent e;
        if ((v.group | v.mask) == 0 || !extentOf(v, e)) {
            s.level = kNone;
            continue;
        }
        ++validCount;
        const float pad = kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + e.x + e.y);
        s.bounds = {v.center.x - e.x - pad, v.center.y - e.y - pad, v.center.x + e.x + pad,
                    v.center.y + e.y + pad, v.group, v.mask};
        s.reach = std::max(e.x, e.y) + pad;
        shapes_[i] = shapeOf<Shape>(v);
        if (!tooManyClasses &&
            (classCount == 0 || classGroup[lastClass] != v.group || classMask[lastClass] != v.mask)) {
            lastClass = 0;
            while (lastClass < classCount &&
                   (classGroup[lastClass] != v.group || classMask[lastClass] != v.mask))
                ++lastClass;
            if (lastClass == kMaxClasses) {
                tooManyClasses = true;
            } else if (lastClass == classCount) {
                classGroup[classCount] = v.group;
                classMask[classCount++] = v.mask;
            }
        }
        s.filterClass = static_cast<std::uint8_t>(tooManyClasses ? 0 : lastClass);

        const float size = 2 * s.reach;
        int k = 0;
        while (k < kLevels && size > limits[k]) ++k;
        if (k == kLevels) {
            s.level = kHuge;
            huge_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        s.level = static_cast<std::int8_t>(k);
        Level& level = levels_[static_cast<std::size_t>(k)];
        s.cellX = cellOf(v.center.x, level.inverseCell);
        s.cellY = cellOf(v.center.y, level.inverseCell);
        if (level.members++ == 0) {
            level.x0 = level.x1 = s.cellX;
            level.y0 = level.y1 = s.cellY;
        } else {
            level.x0 = std::min(level.x0, s.cellX);
            level.x1 = std::max(level.x1, s.cellX);
            level.y0 = std::min(level.y0, s.cellY);
            level.y1 = std::max(level.y1, s.cellY);
        }
        level.reach = std::max(level.reach, s.reach);
        level.classes |= 1u << s.filterClass;
        ++members[k][s.filterClass];
    }
    if (validCount < 2) return out.clear();
    if (tooManyClasses) {
        // Every pair is filtered one by one instead.
        classCount = 1;
        for (std::size_t i = 0; i < n; ++i) slots_[i].filterClass = 0;
        for (int k = 0; k < kLevels; ++k) {
            const Level& level = levels_[static_cast<std::size_t>(k)];
            levels_[static_cast<std::size_t>(k)].classes = level.members ? 1 : 0;
            std::fill(members[k], members[k] + kMaxClasses, 0u);
            members[k][0] = static_cast<std::uint32_t>(level.members);
        }
    }
    // compatible[a] has bit b set when volumes of classes a and b may pair.
    std::uint32_t compatible[kMaxClasses] = {};
    for (int a = 0; a < classCount; ++a)
        for (int b = 0; b < classCount; ++b)
            if (tooManyClasses || ((classMask[a] & classGroup[b]) | (classMask[b] & classGroup[a])) != 0)
                compatible[a] |= 1u << b;

    // Each level's window of cells. A sparse level gets wider cells so the bulk of its volumes
    // fits in a few cells per volume; the few far out (outside the 1st to 99th percentile) are
    // filed under its border cells, which costs time but not correctness.
    std::size_t startTotal = 0, entryTotal = 0;
    for (std::size_t k = 0; k < levels_.size(); ++k) {
        Level& level = levels_[k];
        if (level.members == 0) continue;
        const double budget = static_cast<double>(
            std::max<std::uint64_t>(kWindowCellsPerMember * level.members, kMinWindowCells));
        const auto cellsOf = [&level] {
            return (static_cast<double>(level.x1) - level.x0 + 1) * (static_cast<double>(level.y1) - level.y0 + 1);
        };
        if (cellsOf() > budget) {
            float lo[2], hi[2];
            const std::size_t stride = std::max<std::size_t>(1, level.members / kSamples);
            for (int axis = 0; axis < 2; ++axis) {
                samples_.clear();
                std::size_t seen = 0;
                for (std::size_t i = 0; i < n; ++i)
                    if (slots_[i].level == static_cast<std::int8_t>(k) && seen++ % stride == 0)
                        samples_.push_back(axis ? volumes[i].center.y : volumes[i].center.x);
                lo[axis] = quantile(samples_, 0.01f);
                hi[axis] = quantile(samples_, 0.99f);
            }
            const double bulk = (static_cast<double>(hi[0]) - lo[0] + level.cell) *
                                (static_cast<double>(hi[1]) - lo[1] + level.cell) /
                                (static_cast<double>(level.cell) * level.cell);
            if (bulk > budget)
                level.cell = static_cast<float>(std::min<double>(level.cell * std::sqrt(bulk / budget), kMaxCell));
            level.inverseCell = 1.0f / level.cell;
            level.x0 = cellOf(lo[0], level.inverseCell);
            level.x1 = cellOf(hi[0], level.inverseCell);
            level.y0 = cellOf(lo[1], level.inverseCell);
            level.y1 = cellOf(hi[1], level.inverseCell);
            for (std::size_t i = 0; i < n; ++i) {
                Slot& s = slots_[i];
                if (s.level != static_cast<std::int8_t>(k)) continue;
                s.cellX = std::clamp(cellOf(volumes[i].center.x, level.inverseCell), level.x0, level.x1);
                s.cellY = std::clamp(cellOf(volumes[i].center.y, level.inverseCell), level.y0, level.y1);
            }
        }
        level.width = static_cast<std::uint64_t>(std::int64_t{level.x1} - level.x0 + 1);
        level.cells = level.width * static_cast<std::uint64_t>(std::int64_t{level.y1} - level.y0 + 1);
        level.firstStart = startTotal;
        level.firstEntry = entryTotal;
        // Two extra slots: one in front for filling backwards, one for the end.
        std::uint64_t present = 0;
        for (int c = 0; c < classCount; ++c)
            if (level.classes >> c & 1) level.classBase[c] = present++ * level.cells;
        startTotal += static_cast<std::size_t>(present * level.cells) + 2;
        entryTotal += level.members;
    }

    // Counting sort of every level by (class, row, column).
    reserveWithRoom(cellStart_, startTotal);
    cellStart_.assign(startTotal, 0);
    if (grid_.size() < entryTotal) grid_.resize(entryTotal);
    if (entries_.size() < entryTotal) entries_.resize(entryTotal);
    for (std::size_t i = 0; i < n; ++i) {
        Slot& s = slots_[i];
        if (s.level < 0) continue;
        const Level& level = levels_[static_cast<std::size_t>(s.level)];
        s.bucket = static_cast<std::uint32_t>(
            level.firstStart + 1 + level.classBase[s.filterClass] +
            static_cast<std::uint64_t>(s.cellY - level.y0) * level.width +
            static_cast<std::uint64_t>(s.cellX - level.x0));
        ++cellStart_[s.bucket];
    }
    // After the running sum a bucket's slot is its end; filling every bucket from its end
    // backwards, in descending volume order, leaves the slot at its beginning and every cell's
    // volumes in ascending order.
    for (const Level& level : levels_) {
        if (level.members == 0) continue;
        std::uint32_t* const start = cellStart_.data() + level.firstStart + 1;
        const std::size_t buckets = static_cast<std::size_t>(std::popcount(level.classes)) * level.cells;
        for (std::size_t b = 1; b < buckets; ++b) start[b] += start[b - 1];
        start[buckets] = static_cast<std::uint32_t>(level.members);
    }
    for (std::size_t i = n; i-- > 0;) {
        const Slot& s = slots_[i];
        if (s.level < 0) continue;
        const std::size_t e = levels_[static_cast<std::size_t>(s.level)].firstEntry + --cellStart_[s.bucket];
        grid_[e] = static_cast<std::uint32_t>(i);
        entries_[e] = shapes_[i];
    }

    // Every volume looks for partners at the finer levels and at its own, so each pair is met
    // exactly once: by the larger volume; at one level, by the class with fewer members there,
    // or within a class by the lower index.
    std::uint32_t ownPartners[kLevels][kMaxClasses] = {};
    for (int k = 0; k < kLevels; ++k)
        for (int a = 0; a < classCount; ++a)
            for (int b = 0; b < classCount; ++b)
                if ((compatible[a] >> b & 1) && members[k][a] && members[k][b] &&
                    (a == b || members[k][a] < members[k][b] || (members[k][a] == members[k][b] && a < b)))
                    ownPartners[k][a] |= 1u << b;
    foundCount_ = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        if (s.level < 0) continue;
        const std::uint32_t self = 1u << s.filterClass;
        for (int k = 0; k < s.level; ++k) {
            const std::uint32_t partners = compatible[s.filterClass] & levels_[static_cast<std::size_t>(k)].classes;
            if (partners != 0)
                queryLevel(volumes, i, levels_[static_cast<std::size_t>(k)], partners, 0, tooManyClasses);
        }
        const std::uint32_t partners = ownPartners[s.level][s.filterClass];
        if (partners != 0)
            queryLevel(volumes, i, levels_[static_cast<std::size_t>(s.level)], partners, partners & self,
                       tooManyClasses);
    }
    // Huge volumes against every other one.
    for (std::size_t h = 0; h < huge_.size(); ++h) {
        const std::uint32_t i = huge_[h];
        const Slot& s = slots_[i];
        reserveFound(n);
        for (std::uint32_t j = 0; j < n; ++j) {
            const Slot& t = slots_[j];
            if (t.level == kNone || j == i || (t.level == kHuge && j < i)) continue;
            if ((compatible[s.filterClass] >> t.filterClass & 1) && wanted(s.bounds, t.bounds) &&
                boundsMeet(s.bounds, t.bounds) && shapesOverlap(shapes_[i], shapes_[j]))
                found_[foundCount_++] = {std::min(i, j), std::max(i, j)};
        }
    }
    const std::size_t found = foundCount_;

    // Two stable counting sorts, by j and then by i: straight passes with nothing to mispredict,
    // however the pairs were found.
    reserveWithRoom(out, found);
    out.resize(found);
    if (found == 0) return;
    if (byJ_.size() < found) byJ_.resize(found + found / 4);
    const auto pass = [&](const Pair* from, Pair* to, auto key) {
        counts_.assign(n + 1, 0);
        std::uint32_t* const counts = counts_.data();
        for (std::size_t f = 0; f < found; ++f) ++counts[key(from[f]) + 1];
        for (std::size_t i = 1; i <= n; ++i) counts[i] += counts[i - 1];
        for (std::size_t f = 0; f < found; ++f) to[counts[key(from[f])]++] = from[f];
    };
    pass(found_.data(), byJ_.data(), [](const Pair& p) { return p.second; });
    pass(byJ_.data(), out.data(), [](const Pair& p) { return p.first; });
}

void ContactFinder::queryLevel(std::span<const Volume> volumes, std::uint32_t i, const Level& level,
                               std::uint32_t partners, std::uint32_t laterOnly, bool filterEach) {
    const Slot& s = slots_[i];
    const Bounds b = s.bounds;
    // A filed volume meeting this one has its centre within `reach` of this one's bounds.
    const float reach = level.reach;
    const std::int32_t cx0 = std::clamp(cellOf(b.minX - reach, level.inverseCell), level.x0, level.x1);
    const std::int32_t cx1 = std::clamp(cellOf(b.maxX + reach, level.inverseCell), level.x0, level.x1);
    const std::int32_t cy0 = std::clamp(cellOf(b.minY - reach, level.inverseCell), level.y0, level.y1);
    const std::int32_t cy1 = std::clamp(cellOf(b.maxY + reach, level.inverseCell), level.y0, level.y1);
    const std::uint32_t* const start = cellStart_.data() + level.firstStart + 1;
    const std::uint32_t* const grid = grid_.data() + level.firstEntry;
    const Shape* const entries = entries_.data() + level.firstEntry;
    const Slot* const slots = slots_.data();
    const Shape q = shapes_[i];
    // Each entry is visited at most once per query.
    reserveFound(level.members);
    const auto visit = [&](std::uint32_t e0, std::uint32_t e1, bool later) {
        Pair* const w = found_.data();
        const std::size_t c = foundCount_;
        std::size_t& n = foundCount_;
        switch ((isBox(q) ? 4 : 0) | (later ? 2 : 0) | (filterEach ? 1 : 0)) {
            case 0: n = sieve<false, false, false>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
            case 1: n = sieve<false, false, true>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
            case 2: n = sieve<false, true, false>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
            case 3: n = sieve<false, true, true>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
            case 4: n = sieve<true, false, false>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
            case 5: n = sieve<true, false, true>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
            case 6: n = sieve<true, true, false>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
            default: n = sieve<true, true, true>(q, b, i, grid, entries, slots, e0, e1, w, c); break;
        }
    };
    const std::int64_t area = (std::int64_t{cx1} - cx0 + 1) * (std::int64_t{cy1} - cy0 + 1);
    if (area > static_cast<std::int64_t>(level.members)) {
        // Covers more cells than the level has volumes: cheaper to try each of them.
        for (std::uint32_t left = partners; left; left &= left - 1) {
            const auto c = static_cast<std::uint32_t>(std::countr_zero(left));
            const std::uint64_t base = level.classBase[c];
            visit(start[base], start[base + level.cells], laterOnly >> c & 1);
        }
        return;
    }
    const bool outline = cy1 - cy0 + 1 >= kOutlineRows;
    const Volume& v = volumes[i];
    const Outline shape = outline ? outlineOf(v) : Outline{};
    const float margin = reach + 2 * kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + s.reach);
    for (std::int32_t y = cy0; y <= cy1; ++y) {
        std::int32_t x0 = cx0, x1 = cx1;
        if (outline) {
            // Border rows also hold the volumes filed under them from outside the window.
            const float ya = y == level.y0 ? -INFINITY : static_cast<float>(y) * level.cell - margin;
            const float yb = y == level.y1 ? INFINITY : static_cast<float>(y + 1) * level.cell + margin;
            float xa, xb;
            if (!rowSpan(shape, ya, yb, margin, xa, xb)) continue;
            x0 = std::clamp(cellOf(xa, level.inverseCell), cx0, cx1);
            x1 = std::clamp(cellOf(xb, level.inverseCell), cx0, cx1);
        }
        const std::uint64_t row = static_cast<std::uint64_t>(y - level.y0) * level.width;
        for (std::uint32_t left = partners; left; left &= left - 1) {
            const auto c = static_cast<std::uint32_t>(std::countr_zero(left));
            const std::uint64_t base = level.classBase[c] + row;
            visit(start[base + static_cast<std::uint64_t>(x0 - level.x0)],
                  start[base + static_cast<std::uint64_t>(x1 - level.x0) + 1], laterOnly >> c & 1);
        }
    }
}

}  // namespace tv
