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
// up to kLevelRatio times larger than the one below.
constexpr float kFirstLevelPerMedian = 1.5f;
constexpr float kLevelRatio = 4.0f;
// A level's rows are twice its size limit high and its columns half that wide (both wider when
// its volumes are sparse). A query walks one contiguous run of entries per row, which costs
// about as much as trying a few more volumes, so rows are tall; narrow columns cost only memory
// while they keep the runs tight.
constexpr float kRowSplit = 0.5f;
constexpr float kColumnSplit = 2.0f;
constexpr std::int8_t kNone = -1;   // can overlap nothing
constexpr std::int8_t kHuge = -2;   // larger than the top level: tried against every volume
constexpr float kMinCell = 1e-20f;  // keeps 1 / cell finite
constexpr float kMaxCell = 1e30f;
// Cell coordinates are first clamped to +-2^29 so far-out volumes stay representable.
constexpr float kCellLimit = 536870912.0f;
// A level's window may span this many size-limit squares per filed volume (or kMinWindowCells)
// before a sparse level gets wider cells.
constexpr double kWindowCellsPerMember = 8;
constexpr double kMinWindowCells = 256;
// The median size and the windows are taken from at most this many volumes.
constexpr std::size_t kSamples = 1024;
// A query spanning at least this many rows follows the outline of the querying shape; below
// that the few extra volumes visited cost less than tracing the outline.
constexpr std::int64_t kOutlineRows = 8;
// The table from a volume's filter to its class has 2^kClassSlotBits slots.
constexpr int kClassSlotBits = 5;
// Rows a query walks cost about this many tries each.
constexpr std::int64_t kRowCost = 4;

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
    return {v.center.x, v.center.y, v.cosA, v.sinA,
            v.half.x,   v.half.y,   0,      v.cosA * v.cosA + v.sinA * v.sinA};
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

// Exact test for the shapes of two valid volumes. Either order gives the same answer.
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

// X range, widened by `margin`, of the part of an outline inside the slab ya <= y <= yb (a
// circle's radius widened by `slack` first). False when the outline misses the slab.
bool rowSpan(const Outline& o, float ya, float yb, float margin, float slack, float& xa,
             float& xb) {
    if (!o.box) {
        const float dy = std::clamp(o.cy, ya, yb) - o.cy;
        const float r = o.r + slack;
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

// Tries the entries of a level in the cells `spans` (from `base` in `start`) against shape q and
// writes the indices of those that overlap to `hits`, returning how many. Each is written
// whether it overlaps or not and only the count that keeps it advances, so nothing branches on
// the outcome. kFilter also applies the group/mask test against `self`. The tests give the same
// result whichever volume comes first, so this matches overlaps() exactly.
template <bool kQueryBox, bool kFilter, class S, class Span>
std::size_t sieve(const S& q, const Volume* volumes, const Volume& self, const std::uint32_t* start,
                  std::uint64_t base, const Span* spans, std::size_t spanCount,
                  const std::uint32_t* grid, const S* entries, std::uint32_t* hits) {
    std::size_t count = 0;
    for (std::size_t k = 0; k < spanCount; ++k) {
        const std::uint32_t e1 = start[base + spans[k].last];
        for (std::uint32_t e = start[base + spans[k].first]; e < e1; ++e) {
            const std::uint32_t j = grid[e];
            const S& t = entries[e];
            bool keep;
            if constexpr (kQueryBox) keep = isBox(t) ? boxOverlap(q, t) : roundOverlap(t, q);
            else keep = roundOverlap(q, t);
            if constexpr (kFilter) keep &= wanted(self, volumes[j]);
            hits[count] = j;
            count += keep;
        }
    }
    return count;
}

// Four lanes of floats or ints; plain vector arithmetic, so each lane rounds exactly as the
// scalar code does.
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

template <class V, class T>
[[gnu::always_inline]] inline V load(const T* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <class To, class From>
[[gnu::always_inline]] inline To bits(const From& v) {
    To t;
    __builtin_memcpy(&t, &v, sizeof t);
    return t;
}

[[gnu::always_inline]] inline Floats absolute(const Floats& v) {
    return bits<Floats>(bits<Ints>(v) & 0x7FFFFFFF);
}

// sieve() for entries that are all circles, four at a time from their centres and radii. The
// arithmetic is roundOverlap's, step for step: for a circle query, with the circle entry's unit
// rotation and no box, it reduces exactly to the distance against the sum of the radii. Lanes
// past a run's end read padding or the next cell's entries and are masked off.
template <bool kQueryBox, class S, class Span>
std::size_t sieveRound(const S& q, const std::uint32_t* start, std::uint64_t base,
                       const Span* spans, std::size_t spanCount, const std::uint32_t* grid,
                       const float* xs, const float* ys, const float* rs, std::uint32_t* hits) {
    std::size_t count = 0;
    const Floats qx = q.cx - Floats{}, qy = q.cy - Floats{}, half = 0.5f - Floats{};
    const Floats ux = q.ux - Floats{}, uy = q.uy - Floats{}, l2 = q.l2 - Floats{};
    const Floats hx = q.hx * q.l2 - Floats{}, hy = q.hy * q.l2 - Floats{}, qr = q.r - Floats{};
    const Ints lanes = {0, 1, 2, 3};
    for (std::size_t s = 0; s < spanCount; ++s) {
        const std::uint32_t e0 = start[base + spans[s].first], e1 = start[base + spans[s].last];
        const Ints end = static_cast<std::int32_t>(e1) - Ints{};
        for (std::uint32_t e = e0; e < e1; e += kLanes) {
            const Floats tx = load<Floats>(xs + e), ty = load<Floats>(ys + e),
                         tr = load<Floats>(rs + e);
            Ints keep;
            if constexpr (kQueryBox) {
                const Floats dx = tx - qx, dy = ty - qy;
                const Floats lx = dx * ux + dy * uy, ly = dy * ux - dx * uy;
                const Floats gx = absolute(lx) - hx, gy = absolute(ly) - hy;
                const Floats px = half * (gx + absolute(gx)), py = half * (gy + absolute(gy));
                const Floats r = tr + qr;
                keep = px * px + py * py < r * r * l2;
            } else {
                const Floats dx = qx - tx, dy = qy - ty;
                const Floats r = qr + tr;
                keep = dx * dx + dy * dy < r * r;
            }
            keep &= (static_cast<std::int32_t>(e) + lanes) < end;
            for (int k = 0; k < kLanes; ++k) {
                hits[count] = grid[e + static_cast<std::uint32_t>(k)];
                count -= static_cast<std::size_t>(static_cast<std::ptrdiff_t>(keep[k]));
            }
        }
    }
    return count;
}

// Grows a buffer a quarter beyond what it needs now, so sizes that wobble from frame to frame
// stop reallocating.
template <class T>
void reserveWithRoom(std::vector<T>& buffer, std::size_t size) {
    if (buffer.capacity() < size) buffer.reserve(size + size / 4);
}

template <class T>
void growTo(std::vector<T>& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(size + size / 4);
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
    if (later_.size() < laterCount_ + more) later_.resize(2 * (laterCount_ + more));
    if (earlier_.size() < earlierCount_ + more) earlier_.resize(2 * (earlierCount_ + more));
}

void ContactFinder::findPairs(std::span<const Volume> volumes, std::vector<Pair>& out) {
    // `out` is only sized at the end, so last frame's storage is overwritten rather than cleared
    // and filled again.
    if (volumes.size() < 2) return out.clear();
    if (volumes.size() <= kSweepVolumes) return sweep(volumes, out);
    Plan plan{};
    if (!sizeLevels(volumes, plan)) return out.clear();
    classify(volumes, plan);
    if (plan.validCount < 2) return out.clear();
    planSearches(plan);
    layOutLevels(volumes, plan);
    const std::size_t queriers = fileVolumes(volumes, plan);
    query(volumes, plan, queriers);
    sortPairs(volumes.size(), queriers, out);
}

void ContactFinder::sweep(std::span<const Volume> volumes, std::vector<Pair>& out) {
    const std::size_t n = volumes.size();
    swept_.clear();
    if (sweptShapes_.size() < n) sweptShapes_.resize(n);
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        const Volume& v = volumes[i];
        Extent e;
        if ((v.group | v.mask) == 0 || !extentOf(v, e)) continue;
        const float pad = kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + e.x + e.y);
        swept_.push_back({v.center.x - e.x - pad, v.center.x + e.x + pad, v.center.y - e.y - pad,
                          v.center.y + e.y + pad, static_cast<std::uint32_t>(i)});
        sweptShapes_[i] = shapeOf<Shape>(v);
        x0 = std::min(x0, v.center.x);
        x1 = std::max(x1, v.center.x);
        y0 = std::min(y0, v.center.y);
        y1 = std::max(y1, v.center.y);
    }
    if (y1 - y0 > x1 - x0)
        for (Swept& w : swept_) {
            std::swap(w.lo, w.crossLo);
            std::swap(w.hi, w.crossHi);
        }
    // Sorted by their low ends as integer keys (the float's bits, flipped so they order as the
    // floats do; no NaN gets this far), each with its place in swept_.
    const std::size_t m = swept_.size();
    sweptKeys_.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(swept_[k].lo);
        const std::uint32_t ordered = bits >> 31 ? ~bits : bits | 0x80000000u;
        sweptKeys_[k] = std::uint64_t{ordered} << 32 | k;
    }
    std::sort(sweptKeys_.begin(), sweptKeys_.end());
    sorted_.resize(m);
    for (std::size_t k = 0; k < m; ++k) sorted_[k] = swept_[sweptKeys_[k] & 0xFFFFFFFFu];
    sweptPairs_.clear();
    const Swept* const s = sorted_.data();
    for (std::size_t a = 0; a < m; ++a) {
        const Swept& p = s[a];
        const Volume& va = volumes[p.index];
        // sorted by their low ends: the first one starting past p's high end ends p's run
        for (std::size_t b = a + 1; b < m && s[b].lo < p.hi; ++b) {
            const Swept& q = s[b];
            if (!(p.lo < q.hi && p.crossLo < q.crossHi && q.crossLo < p.crossHi)) continue;
            if (!wanted(va, volumes[q.index]) ||
                !shapesOverlap(sweptShapes_[p.index], sweptShapes_[q.index]))
                continue;
            const std::uint64_t lo = std::min(p.index, q.index), hi = std::max(p.index, q.index);
            sweptPairs_.push_back(lo << 32 | hi);
        }
    }
    std::sort(sweptPairs_.begin(), sweptPairs_.end());
    reserveWithRoom(out, sweptPairs_.size());
    out.resize(sweptPairs_.size());
    for (std::size_t k = 0; k < sweptPairs_.size(); ++k)
        out[k] = {static_cast<std::uint32_t>(sweptPairs_[k] >> 32),
                  static_cast<std::uint32_t>(sweptPairs_[k])};
}

// Level 0's size limit from the median size of a sample of the volumes, and every level's from
// the one below. False when no volume can overlap anything.
bool ContactFinder::sizeLevels(std::span<const Volume> volumes, Plan& p) {
    const std::size_t n = volumes.size();
    samples_.clear();
    for (std::size_t stride = std::max<std::size_t>(1, n / kSamples);; stride = 1) {
        for (std::size_t i = 0; i < n; i += stride) {
            Extent e;
            if ((volumes[i].group | volumes[i].mask) != 0 && extentOf(volumes[i], e))
                samples_.push_back(2 * std::max(e.x, e.y));
        }
        if (!samples_.empty() || stride == 1) break;
    }
    if (samples_.empty()) return false;
    float limit = std::clamp(quantile(samples_, 0.5f) * kFirstLevelPerMedian, kMinCell, kMaxCell);
    for (int k = 0; k < kLevels; ++k) {
        p.limits[k] = limit;
        Level& level = levels_[k];
        level = Level{};
        level.cell = limit;
        level.rowHeight = limit / kRowSplit;
        level.columnWidth = limit / kColumnSplit;
        level.inverseRow = 1.0f / level.rowHeight;
        level.inverseColumn = 1.0f / level.columnWidth;
        limit = std::min(limit * kLevelRatio, kMaxCell);
    }
    return true;
}

// Filter class and level of every volume, and what each level and class holds. A volume that
// can overlap nothing is left out of everything below.
void ContactFinder::classify(std::span<const Volume> volumes, Plan& p) {
    const std::size_t n = volumes.size();
    if (tags_.size() < n) tags_.resize(n);
    // One spare class entry that no filter matches (group and mask are never both 0 here), so
    // an empty slot of the table always misses.
    std::uint8_t classSlot[1 << kClassSlotBits];
    std::fill(std::begin(classSlot), std::end(classSlot), static_cast<std::uint8_t>(kMaxClasses));
    for (int k = 0; k < kLevels; ++k)
        for (int c = 0; c < kMaxClasses; ++c) {
            p.wx0[k][c] = p.wy0[k][c] = INFINITY;
            p.wx1[k][c] = p.wy1[k][c] = -INFINITY;
        }
    // Branch-free where the answer varies from one volume to the next: kinds, classes and sizes
    // come mixed in entity order, and a mispredicted branch costs more than the work it skips.
    for (std::size_t i = 0; i < n; ++i) {
        const Volume& v = volumes[i];
        Tag& t = tags_[i];
        // extentOf() without its branches: a circle's unused box fields give a value that is
        // not used.
        const bool circle = v.kind == Volume::Kind::Circle;
        const float cosA = std::fabs(v.cosA), sinA = std::fabs(v.sinA);
        const float bx = v.half.x * cosA + v.half.y * sinA, by = v.half.x * sinA + v.half.y * cosA;
        const float ex = circle ? v.radius : bx, ey = circle ? v.radius : by;
        const float magnitude = std::fabs(v.center.x) + std::fabs(v.center.y) + ex + ey;
        const bool valid = (v.group | v.mask) != 0 && (circle | ((v.half.x > 0) & (v.half.y > 0))) &
                                                          (ex > 0) & (ey > 0) &
                                                          (magnitude <= FLT_MAX);
        if (!valid) {
            t.level = kNone;
            continue;
        }
        ++p.validCount;
        // The class from a small table by hash of the filter; a miss (a new class, or two
        // sharing a slot) goes through the list.
        const std::uint32_t hash =
            (v.group * 0x9E3779B1u ^ v.mask * 0x85EBCA77u) >> (32 - kClassSlotBits);
        int c = p.tooManyClasses ? 0 : classSlot[hash];
        if (!p.tooManyClasses && (p.classGroup[c] != v.group || p.classMask[c] != v.mask)) {
            c = 0;
            while (c < p.classCount && (p.classGroup[c] != v.group || p.classMask[c] != v.mask))
                ++c;
            if (c == p.classCount) {
                if (p.classCount == kMaxClasses) {
                    p.tooManyClasses = true;
                } else {
                    p.classGroup[c] = v.group;
                    p.classMask[c] = v.mask;
                    ++p.classCount;
                }
            }
            if (p.tooManyClasses) c = 0;
            classSlot[hash] = static_cast<std::uint8_t>(c);
        }
        t.filterClass = static_cast<std::uint8_t>(c);
        const float reach = std::max(ex, ey) + kPad * magnitude;
        const float size = 2 * reach;
        // How many limits lie below the size: a binary search without branches.
        int k = 0;
        k += p.limits[k + 3] < size ? 4 : 0;
        k += p.limits[k + 1] < size ? 2 : 0;
        k += p.limits[k] < size ? 1 : 0;
        k += p.limits[k] < size ? 1 : 0;
        if (k == kLevels) {
            t.level = kHuge;
            continue;
        }
        t.level = static_cast<std::int8_t>(k);
        p.wx0[k][c] = std::min(p.wx0[k][c], v.center.x);
        p.wx1[k][c] = std::max(p.wx1[k][c], v.center.x);
        p.wy0[k][c] = std::min(p.wy0[k][c], v.center.y);
        p.wy1[k][c] = std::max(p.wy1[k][c], v.center.y);
        levels_[k].reach[c] = std::max(levels_[k].reach[c], reach);
        ++p.members[k][c];
        p.boxes[k] |= static_cast<std::uint32_t>(!circle) << c;
    }
    if (p.tooManyClasses) {
        // Every pair is filtered one by one instead: one class, whose window and reach take in
        // those counted before the classes ran out.
        p.classCount = 1;
        for (std::size_t i = 0; i < n; ++i) tags_[i].filterClass = 0;
        for (int k = 0; k < kLevels; ++k) {
            Level& level = levels_[k];
            if (p.boxes[k]) p.boxes[k] = 1;
            for (int c = 1; c < kMaxClasses; ++c) {
                p.members[k][0] += p.members[k][c];
                p.members[k][c] = 0;
                p.wx0[k][0] = std::min(p.wx0[k][0], p.wx0[k][c]);
                p.wx1[k][0] = std::max(p.wx1[k][0], p.wx1[k][c]);
                p.wy0[k][0] = std::min(p.wy0[k][0], p.wy0[k][c]);
                p.wy1[k][0] = std::max(p.wy1[k][0], p.wy1[k][c]);
                level.reach[0] = std::max(level.reach[0], level.reach[c]);
                level.reach[c] = 0;
            }
        }
    }
}

// Who looks for whom, at which levels, and which classes each level files.
void ContactFinder::planSearches(Plan& p) {
    // compatible[a] has bit b set when volumes of classes a and b may pair.
    for (int a = 0; a < p.classCount; ++a)
        for (int b = 0; b < p.classCount; ++b)
            if (p.tooManyClasses ||
                ((p.classMask[a] & p.classGroup[b]) | (p.classMask[b] & p.classGroup[a])) != 0)
                p.compatible[a] |= 1u << b;

    // Every volume looks for partners at the finer levels and at its own, so each pair is met
    // exactly once: by the larger volume; at one level, by the class with fewer members there,
    // or within a class by the lower index. Only the classes looked for are filed.
    std::uint32_t present[kLevels] = {}, above[kLevels] = {};
    for (int k = 0; k < kLevels; ++k)
        for (int a = 0; a < p.classCount; ++a)
            if (p.members[k][a]) present[k] |= 1u << a;
    for (int k = kLevels - 1; k > 0; --k) above[k - 1] = above[k] | present[k];
    for (int k = 0; k < kLevels; ++k) {
        Level& level = levels_[k];
        for (int a = 0; a < p.classCount; ++a) {
            if (above[k] >> a & 1) level.filed |= p.compatible[a] & present[k];
            if (!p.members[k][a]) continue;
            std::uint32_t mine = 0;
            for (int b = 0; b < p.classCount; ++b)
                if ((p.compatible[a] >> b & 1) && p.members[k][b] &&
                    (a == b || p.members[k][a] < p.members[k][b] ||
                     (p.members[k][a] == p.members[k][b] && a < b)))
                    mine |= 1u << b;
            p.own[k][a].partners = mine;
            p.own[k][a].laterOnly = mine & (1u << a);
            level.filed |= mine;
        }
    }
    for (int k = 0; k < kLevels; ++k) {
        const Level& level = levels_[k];
        for (int a = 0; a < p.classCount; ++a) {
            Search& f = p.finer[k][a];
            f.partners = p.compatible[a] & level.filed;
            Search& o = p.own[k][a];
            for (std::uint32_t left = f.partners | o.partners; left; left &= left - 1) {
                const int b = std::countr_zero(left);
                if (f.partners >> b & 1) f.reach = std::max(f.reach, level.reach[b]);
                if (o.partners >> b & 1) o.reach = std::max(o.reach, level.reach[b]);
            }
            // Classes at level k that look for anything, here or below.
            if (o.partners) p.looking[k] |= 1u << a;
            for (int below = 0; below < k; ++below)
                if (p.finer[below][a].partners) p.looking[k] |= 1u << a;
        }
    }
}

// Each level's window of cells and where its part of the grid begins.
void ContactFinder::layOutLevels(std::span<const Volume> volumes, Plan& p) {
    const std::size_t n = volumes.size();
    // Each level's window of cells, over the volumes filed there. A sparse level gets wider cells
    // so the bulk of its volumes fits in a few cells per volume; the few far out (outside the 1st
    // to 99th percentile) are filed under its border cells, which costs time but not correctness.
    const auto isFiled = [this](Tag t) {
        return t.level >= 0 && (levels_[t.level].filed >> t.filterClass & 1);
    };
    for (int k = 0; k < kLevels; ++k) {
        Level& level = levels_[k];
        if (level.filed == 0) continue;
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (std::uint32_t left = level.filed; left; left &= left - 1) {
            const int c = std::countr_zero(left);
            level.filedMembers += p.members[k][c];
            lo[0] = std::min(lo[0], p.wx0[k][c]);
            hi[0] = std::max(hi[0], p.wx1[k][c]);
            lo[1] = std::min(lo[1], p.wy0[k][c]);
            hi[1] = std::max(hi[1], p.wy1[k][c]);
        }
        const auto window = [&level, &lo, &hi] {
            level.x0 = cellOf(lo[0], level.inverseColumn);
            level.x1 = cellOf(hi[0], level.inverseColumn);
            level.y0 = cellOf(lo[1], level.inverseRow);
            level.y1 = cellOf(hi[1], level.inverseRow);
        };
        window();
        const double split = static_cast<double>(kRowSplit) * kColumnSplit;
        const double budget =
            std::max(kWindowCellsPerMember * static_cast<double>(level.filedMembers),
                     kMinWindowCells) *
            split;
        const double cells = (static_cast<double>(level.x1) - level.x0 + 1) *
                             (static_cast<double>(level.y1) - level.y0 + 1);
        if (cells > budget) {
            const std::size_t stride = std::max<std::size_t>(1, level.filedMembers / kSamples);
            for (int axis = 0; axis < 2; ++axis) {
                samples_.clear();
                std::size_t seen = 0;
                for (std::size_t i = 0; i < n; ++i)
                    if (tags_[i].level == k && isFiled(tags_[i]) && seen++ % stride == 0)
                        samples_.push_back(axis ? volumes[i].center.y : volumes[i].center.x);
                lo[axis] = quantile(samples_, 0.01f);
                hi[axis] = quantile(samples_, 0.99f);
            }
            const double bulk = (static_cast<double>(hi[0]) - lo[0] + level.columnWidth) *
                                (static_cast<double>(hi[1]) - lo[1] + level.rowHeight) /
                                (static_cast<double>(level.columnWidth) * level.rowHeight);
            if (bulk > budget) {
                const double widen = std::sqrt(bulk / budget);
                level.rowHeight =
                    static_cast<float>(std::min<double>(level.rowHeight * widen, kMaxCell));
                level.columnWidth =
                    static_cast<float>(std::min<double>(level.columnWidth * widen, kMaxCell));
            }
            level.inverseRow = 1.0f / level.rowHeight;
            level.inverseColumn = 1.0f / level.columnWidth;
            window();
        }
        level.round = level.filed & ~p.boxes[k];
        level.width = static_cast<std::uint64_t>(std::int64_t{level.x1} - level.x0 + 1);
        level.cells =
            level.width * static_cast<std::uint64_t>(std::int64_t{level.y1} - level.y0 + 1);
        level.firstStart = p.startTotal;
        level.firstEntry = p.entryTotal;
        std::uint64_t filedClasses = 0;
        for (int c = 0; c < p.classCount; ++c)
            if (level.filed >> c & 1) level.classBase[c] = filedClasses++ * level.cells;
        // One extra slot for the end.
        p.startTotal += static_cast<std::size_t>(filedClasses * level.cells) + 1;
        p.entryTotal += level.filedMembers;
    }
}

// Files the volumes under their cells; returns how many volumes look for partners (listed in
// queriers_).
std::size_t ContactFinder::fileVolumes(std::span<const Volume> volumes, const Plan& p) {
    const std::size_t n = volumes.size();
    // Counting sort of the filed volumes of every level by (class, row, column); the volumes that
    // look for partners, in order. After the running sum a bucket's slot is its end; filling
    // every bucket from its end backwards, in descending volume order, leaves the slot at its
    // beginning and every cell's volumes in ascending order.
    // Volumes not filed count into one spare bucket and write one spare entry, rather than
    // branch.
    const std::size_t spareBucket = p.startTotal;
    // A filed volume's bucket is its level's and class's first plus its cell; the rest get the
    // spare bucket, with the cell masked off.
    std::uint64_t bucketBase[kLevels][kMaxClasses], cellMask[kLevels][kMaxClasses];
    std::uint32_t shaped[kLevels];  // classes whose entries need their whole shape
    for (int k = 0; k < kLevels; ++k) {
        const Level& level = levels_[k];
        shaped[k] = p.tooManyClasses ? level.filed : level.filed & ~level.round;
        for (int c = 0; c < kMaxClasses; ++c) {
            const bool filed = level.filed >> c & 1;
            bucketBase[k][c] = filed ? level.firstStart + level.classBase[c] : spareBucket;
            cellMask[k][c] = filed ? ~std::uint64_t{0} : 0;
        }
    }
    reserveWithRoom(cellStart_, p.startTotal + 1);
    cellStart_.assign(p.startTotal + 1, 0);
    if (buckets_.size() < n) buckets_.resize(n);
    if (queriers_.size() < n) queriers_.resize(n);
    std::size_t queriers = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Tag t = tags_[i];
        if (t.level < 0) {
            if (t.level == kHuge) queriers_[queriers++] = static_cast<std::uint32_t>(i);
            continue;
        }
        queriers_[queriers] = static_cast<std::uint32_t>(i);
        queriers += p.looking[t.level] >> t.filterClass & 1;
        const Level& level = levels_[t.level];
        const Vec2 c = volumes[i].center;
        // min and max rather than clamp: a level with nothing filed has an empty window.
        const std::int32_t column =
            std::min(std::max(cellOf(c.x, level.inverseColumn), level.x0), level.x1);
        const std::int32_t row =
            std::min(std::max(cellOf(c.y, level.inverseRow), level.y0), level.y1);
        const std::uint64_t cell = static_cast<std::uint64_t>(row - level.y0) * level.width +
                                   static_cast<std::uint64_t>(column - level.x0);
        const std::uint64_t bucket =
            bucketBase[t.level][t.filterClass] + (cell & cellMask[t.level][t.filterClass]);
        buckets_[i] = static_cast<std::uint32_t>(bucket);
        ++cellStart_[bucket];
    }
    for (const Level& level : levels_) {
        if (level.filed == 0) continue;
        std::uint32_t* const start = cellStart_.data() + level.firstStart;
        const std::size_t buckets =
            static_cast<std::size_t>(std::popcount(level.filed)) * level.cells;
        for (std::size_t b = 1; b < buckets; ++b) start[b] += start[b - 1];
        start[buckets] = static_cast<std::uint32_t>(level.filedMembers);
    }
    // The spare entry, then room for the lanes past it.
    const std::size_t spareEntry = p.entryTotal;
    growTo(grid_, p.entryTotal + 1 + kLanes);
    growTo(entries_, p.entryTotal + 1);
    growTo(entryX_, p.entryTotal + 1 + kLanes);
    growTo(entryY_, p.entryTotal + 1 + kLanes);
    growTo(entryR_, p.entryTotal + 1 + kLanes);
    for (std::size_t i = n; i-- > 0;) {
        const Tag t = tags_[i];
        if (t.level < 0) continue;
        const Level& level = levels_[t.level];
        const std::uint32_t bucket = buckets_[i];
        const std::uint32_t slot = --cellStart_[bucket];
        const bool filed = bucket != spareBucket;
        const std::size_t e = filed ? level.firstEntry + slot : spareEntry;
        const Volume& v = volumes[i];
        grid_[e] = static_cast<std::uint32_t>(i);
        entryX_[e] = v.center.x;
        entryY_[e] = v.center.y;
        entryR_[e] = v.radius;
        if (shaped[t.level] >> t.filterClass & 1) entries_[e] = shapeOf<Shape>(v);
    }

    return queriers;
}

// Every volume that looks for partners does so, at the finer levels and at its own.
void ContactFinder::query(std::span<const Volume> volumes, const Plan& p, std::size_t queriers) {
    laterCount_ = earlierCount_ = 0;
    for (std::size_t qi = 0; qi < queriers; ++qi) {
        const std::uint32_t i = queriers_[qi];
        const Tag t = tags_[i];
        if (t.level == kHuge) {
            scanAll(volumes, i, p.compatible);
            continue;
        }
        const Volume& v = volumes[i];
        Extent e{0, 0};
        extentOf(v, e);
        const float pad = kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + e.x + e.y);
        const Query query{shapeOf<Shape>(v),      v.center.x - e.x - pad, v.center.y - e.y - pad,
                          v.center.x + e.x + pad, v.center.y + e.y + pad, std::max(e.x, e.y) + pad};
        const bool box = v.kind != Volume::Kind::Circle;
        for (int k = 0; k <= t.level; ++k) {
            const Search& search =
                k < t.level ? p.finer[k][t.filterClass] : p.own[k][t.filterClass];
            if (search.partners == 0) continue;
            const Level& level = levels_[k];
            if (p.tooManyClasses)
                box ? queryLevel<true, true>(volumes, i, query, level, search)
                    : queryLevel<false, true>(volumes, i, query, level, search);
            else
                box ? queryLevel<true, false>(volumes, i, query, level, search)
                    : queryLevel<false, false>(volumes, i, query, level, search);
        }
    }
}

void ContactFinder::scanAll(std::span<const Volume> volumes, std::uint32_t i,
                            const std::uint32_t* compatible) {
    // Bounds as the grid levels have them.
    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    const auto boundsOf = [](const Volume& v) {
        Extent e{0, 0};
        extentOf(v, e);
        const float pad = kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + e.x + e.y);
        return Bounds{v.center.x - e.x - pad, v.center.y - e.y - pad, v.center.x + e.x + pad,
                      v.center.y + e.y + pad};
    };
    const std::size_t n = volumes.size();
    const Volume& v = volumes[i];
    const Tag s = tags_[i];
    const Bounds b = boundsOf(v);
    const Shape q = shapeOf<Shape>(v);
    reserveFound(n);
    for (std::uint32_t j = 0; j < n; ++j) {
        const Tag t = tags_[j];
        if (t.level == kNone || j == i || (t.level == kHuge && j < i)) continue;
        if ((compatible[s.filterClass] >> t.filterClass & 1) && wanted(v, volumes[j]) &&
            boundsMeet(b, boundsOf(volumes[j])) && shapesOverlap(q, shapeOf<Shape>(volumes[j]))) {
            if (j > i) later_[laterCount_++] = {i, j};
            else earlier_[earlierCount_++] = {j, i};
        }
    }
}

template <bool kQueryBox, bool kFilter>
void ContactFinder::queryLevel(std::span<const Volume> volumes, std::uint32_t i, const Query& query,
                               const Level& level, const Search& search) {
    // A filed volume meeting this one has its centre within `reach` of this one's bounds.
    const float reach = search.reach;
    const std::int32_t cx0 =
        std::clamp(cellOf(query.minX - reach, level.inverseColumn), level.x0, level.x1);
    const std::int32_t cx1 =
        std::clamp(cellOf(query.maxX + reach, level.inverseColumn), level.x0, level.x1);
    const std::int32_t cy0 =
        std::clamp(cellOf(query.minY - reach, level.inverseRow), level.y0, level.y1);
    const std::int32_t cy1 =
        std::clamp(cellOf(query.maxY + reach, level.inverseRow), level.y0, level.y1);
    const std::uint32_t* const start = cellStart_.data() + level.firstStart;
    const std::uint32_t* const grid = grid_.data() + level.firstEntry;
    const Shape* const entries = entries_.data() + level.firstEntry;
    const float* const xs = entryX_.data() + level.firstEntry;
    const float* const ys = entryY_.data() + level.firstEntry;
    const float* const rs = entryR_.data() + level.firstEntry;
    const Shape& q = query.shape;
    // The cells to walk, row by row, the same for every class. A row costs about as much as
    // trying a few volumes, and each row is one run of entries however many columns it spans.
    spans_.clear();
    const std::int64_t rows = std::int64_t{cy1} - cy0 + 1;
    if (rows * kRowCost > static_cast<std::int64_t>(level.filedMembers)) {
        // More rows than that: cheaper to try each volume of the level.
        spans_.push_back({0, level.cells});
    } else {
        const bool outline = rows >= kOutlineRows;
        const Volume& v = volumes[i];
        const Outline shape = outline ? outlineOf(v) : Outline{};
        // A filed volume meeting this one has its centre within `reach` of a point of its shape,
        // which the exact tests may find nearer by rounding: `slack` covers that.
        const float slack =
            2 * kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + query.reach);
        const float margin = reach + slack;
        for (std::int32_t y = cy0; y <= cy1; ++y) {
            std::int32_t x0 = cx0, x1 = cx1;
            if (outline) {
                // Border rows also hold the volumes filed under them from outside the window.
                const float ya =
                    y == level.y0 ? -INFINITY : static_cast<float>(y) * level.rowHeight - margin;
                const float yb =
                    y == level.y1 ? INFINITY : static_cast<float>(y + 1) * level.rowHeight + margin;
                float xa, xb;
                if (!rowSpan(shape, ya, yb, margin, slack, xa, xb)) continue;
                x0 = std::clamp(cellOf(xa, level.inverseColumn), cx0, cx1);
                x1 = std::clamp(cellOf(xb, level.inverseColumn), cx0, cx1);
            }
            const std::uint64_t row = static_cast<std::uint64_t>(y - level.y0) * level.width;
            spans_.push_back({row + static_cast<std::uint64_t>(x0 - level.x0),
                              row + static_cast<std::uint64_t>(x1 - level.x0) + 1});
        }
    }
    // Each entry is visited at most once per query; the hits then go to later_ when their index
    // is above i, else to earlier_ unless only later ones are wanted.
    reserveFound(level.filedMembers);
    growTo(hits_, level.filedMembers + kLanes);
    std::uint32_t* const hits = hits_.data();
    Pair* const later = later_.data();
    Pair* const earlier = earlier_.data();
    for (std::uint32_t left = search.partners; left; left &= left - 1) {
        const auto c = static_cast<std::uint32_t>(std::countr_zero(left));
        const std::uint64_t base = level.classBase[c];
        const std::size_t count =
            !kFilter && (level.round >> c & 1)
                ? sieveRound<kQueryBox>(q, start, base, spans_.data(), spans_.size(), grid, xs, ys,
                                        rs, hits)
                : sieve<kQueryBox, kFilter>(q, volumes.data(), volumes[i], start, base,
                                            spans_.data(), spans_.size(), grid, entries, hits);
        const std::size_t earlierOk = search.laterOnly >> c & 1 ? 0 : 1;
        std::size_t nl = laterCount_, ne = earlierCount_;
        for (std::size_t h = 0; h < count; ++h) {
            const std::uint32_t j = hits[h];
            const std::size_t after = j > i;
            later[nl] = {i, j};
            earlier[ne] = {j, i};
            nl += after;
            ne += (after ^ 1) & earlierOk;
        }
        laterCount_ = nl;
        earlierCount_ = ne;
    }
}

void ContactFinder::sortPairs(std::size_t n, std::size_t querierCount, std::vector<Pair>& out) {
    // later_ holds pairs (i, j) found by i, grouped by i but in no order of j; earlier_ holds
    // pairs (j, i) found by i, already in order of i. A stable counting sort of later_ by j, then
    // one of both lists by their first index (later_ first), leaves each first index with two
    // runs in order; only where both runs are there can they need merging.
    const std::size_t nl = laterCount_, ne = earlierCount_, found = nl + ne;
    reserveWithRoom(out, found);
    out.resize(found);
    if (found == 0) return;
    counts_.assign(n + 1, 0);
    std::uint32_t* const counts = counts_.data();
    const Pair* later = later_.data();
    if (nl > 1) {
        growTo(byJ_, nl);
        for (std::size_t f = 0; f < nl; ++f) ++counts[later[f].second + 1];
        for (std::size_t i = 1; i <= n; ++i) counts[i] += counts[i - 1];
        for (std::size_t f = 0; f < nl; ++f) byJ_[counts[later[f].second]++] = later[f];
        later = byJ_.data();
        std::fill(counts, counts + n + 1, 0u);
    }
    laterCounts_.assign(n, 0);
    std::uint32_t* const laterCounts = laterCounts_.data();
    const Pair* const earlier = earlier_.data();
    for (std::size_t f = 0; f < nl; ++f) ++laterCounts[later[f].first];
    for (std::size_t f = 0; f < ne; ++f) ++counts[earlier[f].first + 1];
    // counts[i] becomes the start of index i's pairs, then, after the pass over later_, the start
    // of its pairs from earlier_.
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t fromEarlier = counts[i + 1];
        counts[i] = total;
        total += laterCounts[i] + fromEarlier;
    }
    Pair* const to = out.data();
    for (std::size_t f = 0; f < nl; ++f) to[counts[later[f].first]++] = later[f];
    for (std::size_t f = 0; f < ne; ++f) to[counts[earlier[f].first]++] = earlier[f];
    if (nl == 0 || ne == 0) return;
    // Merge the two runs of an index that has both, the first through a copy (later_ is free by
    // now); the write position never passes the read position in the second run. Only volumes
    // that looked for partners found later ones.
    Pair* const scratch = later_.data();
    for (std::size_t q = 0; q < querierCount; ++q) {
        const std::uint32_t i = queriers_[q];
        const std::uint32_t fromLater = laterCounts[i];
        if (fromLater == 0) continue;
        Pair* const begin = to + (i ? counts[i - 1] : 0);
        Pair* second = begin + fromLater;
        Pair* const end = to + counts[i];
        if (second == end || (second - 1)->second < second->second) continue;
        std::copy(begin, second, scratch);
        const Pair* first = scratch;
        const Pair* const firstEnd = scratch + fromLater;
        Pair* w = begin;
        while (first != firstEnd && second != end)
            *w++ = second->second < first->second ? *second++ : *first++;
        std::copy(first, firstEnd, w);
    }
}

const std::vector<ContactTracker::Pair>& ContactTracker::update(
    std::span<const Volume> volumes, std::span<const std::uint32_t> ids) {
    finder_.findPairs(volumes, pairs_);
    keyed_.clear();
    for (auto [i, j] : pairs_) {
        std::uint64_t a = ids[i], b = ids[j];
        if (a > b) std::swap(a, b), std::swap(i, j);
        keyed_.push_back({a << 32 | b, {i, j}});
    }
    std::sort(keyed_.begin(), keyed_.end(),
              [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
    nowTouching_.clear();
    fresh_.clear();
    std::size_t k = 0;
    for (const Keyed& p : keyed_) {
        nowTouching_.push_back(p.key);
        while (k < touching_.size() && touching_[k] < p.key) ++k;
        if (k < touching_.size() && touching_[k] == p.key) continue;
        fresh_.push_back(p.pair);
    }
    touching_.swap(nowTouching_);
    return fresh_;
}

}  // namespace tv
