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
// Cell edge as a multiple of the median volume size: a typical volume then covers one to four
// cells and a cell holds few volumes.
constexpr float kCellPerMedian = 2.0f;
// Volumes whose bounds cover more cells than this stay out of the grid and look it up instead.
constexpr std::int64_t kSmallCells = 16;
constexpr float kMinCell = 1e-20f;  // keeps 1 / cell finite
constexpr float kMaxCell = 1e30f;
// Cell coordinates are clamped to +-2^29 so far-out volumes stay representable; the clamped ones
// share the edge cells, which costs time but not correctness.
constexpr std::int32_t kCellEdge = 536870912;
constexpr float kCellLimit = static_cast<float>(kCellEdge);
// The median is taken over at most this many volumes.
constexpr std::size_t kSizeSamples = 1024;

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

bool valid(const Volume& v) {
    Extent e;
    return extentOf(v, e);
}

bool circleCircle(const Volume& a, const Volume& b) {
    const float dx = b.center.x - a.center.x, dy = b.center.y - a.center.y;
    const float r = a.radius + b.radius;
    return dx * dx + dy * dy < r * r;
}

// A box spans half * |(cosA, sinA)| along its rotated axes: a rotation that is not of unit length
// scales the box, the same way here, in boxBox and in its bounds.
bool circleBox(const Volume& circle, const Volume& box) {
    const float dx = circle.center.x - box.center.x, dy = circle.center.y - box.center.y;
    const float c = box.cosA, s = box.sinA, l2 = c * c + s * s;
    // Circle centre in the box frame, scaled by the rotation's length.
    const float lx = dx * c + dy * s, ly = dy * c - dx * s;
    const float qx = std::max(std::fabs(lx) - box.half.x * l2, 0.0f);
    const float qy = std::max(std::fabs(ly) - box.half.y * l2, 0.0f);
    return qx * qx + qy * qy < circle.radius * circle.radius * l2;
}

// Separating axes: the two edge normals of each box. With u = (cos, sin), v = (-sin, cos), the
// cross terms between the boxes reduce to |cos| and |sin| of the angle between them.
bool boxBox(const Volume& a, const Volume& b) {
    const float dx = b.center.x - a.center.x, dy = b.center.y - a.center.y;
    const float ca = a.cosA, sa = a.sinA, cb = b.cosA, sb = b.sinA;
    const float c = std::fabs(ca * cb + sa * sb), s = std::fabs(ca * sb - sa * cb);
    const float la = ca * ca + sa * sa, lb = cb * cb + sb * sb;
    if (std::fabs(dx * ca + dy * sa) >= a.half.x * la + b.half.x * c + b.half.y * s) return false;
    if (std::fabs(dy * ca - dx * sa) >= a.half.y * la + b.half.x * s + b.half.y * c) return false;
    if (std::fabs(dx * cb + dy * sb) >= b.half.x * lb + a.half.x * c + a.half.y * s) return false;
    if (std::fabs(dy * cb - dx * sb) >= b.half.y * lb + a.half.x * s + a.half.y * c) return false;
    return true;
}

// Exact test for two volumes already known to be valid.
bool overlapsValid(const Volume& a, const Volume& b) {
    const bool ac = a.kind == Volume::Kind::Circle, bc = b.kind == Volume::Kind::Circle;
    if (ac && bc) return circleCircle(a, b);
    if (ac) return circleBox(a, b);
    if (bc) return circleBox(b, a);
    return boxBox(a, b);
}

std::int32_t cellOf(float v, float inverseCell) {
    const float f = std::clamp(v * inverseCell, -kCellLimit, kCellLimit);
    const auto i = static_cast<std::int32_t>(f);  // truncates toward zero
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

// Stable LSD radix sort of data[0, count) by key(x) < 2^bits. The sorted items end up in `data`
// (the two buffers may have been swapped); both keep their capacity for the next call.
template <class T, class Key>
void radixSort(std::vector<T>& data, std::vector<T>& scratch, std::size_t count, int bits,
               std::vector<std::uint32_t>& counts, Key key) {
    if (count < 2 || bits <= 0) return;
    // Wider digits mean fewer passes but more counters to clear: scale them with the item count.
    const int maxDigit = std::clamp(static_cast<int>(std::bit_width(count)) + 1, 8, 16);
    const int passes = (bits + maxDigit - 1) / maxDigit;
    const int digit = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t{1} << digit;
    const std::uint64_t digitMask = buckets - 1;
    if (scratch.size() < count) scratch.resize(count);
    if (counts.size() < buckets) counts.resize(buckets);
    T* src = data.data();
    T* dst = scratch.data();
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = pass * digit;
        std::fill(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(buckets), 0u);
        for (std::size_t i = 0; i < count; ++i) ++counts[(key(src[i]) >> shift) & digitMask];
        std::uint32_t sum = 0;
        for (std::size_t d = 0; d < buckets; ++d) {
            const std::uint32_t c = counts[d];
            counts[d] = sum;
            sum += c;
        }
        for (std::size_t i = 0; i < count; ++i) dst[counts[(key(src[i]) >> shift) & digitMask]++] = src[i];
        std::swap(src, dst);
    }
    if (passes % 2 != 0) data.swap(scratch);
}

// X range, widened by `margin`, of the part of a valid volume inside the slab ya <= y <= yb.
// False when the volume misses the slab.
bool rowSpan(const Volume& v, float ya, float yb, float margin, float& xa, float& xb) {
    const float cx = v.center.x, cy = v.center.y;
    if (v.kind == Volume::Kind::Circle) {
        const float dy = std::clamp(cy, ya, yb) - cy;
        const float r = v.radius + margin;
        const float h2 = r * r - dy * dy;
        if (h2 < 0) return false;
        const float h = std::sqrt(h2) + margin;
        xa = cx - h;
        xb = cx + h;
        return true;
    }
    const float ux = v.half.x * v.cosA, uy = v.half.x * v.sinA;
    const float vx = -v.half.y * v.sinA, vy = v.half.y * v.cosA;
    const float px[4] = {cx + ux + vx, cx - ux + vx, cx - ux - vx, cx + ux - vx};
    const float py[4] = {cy + uy + vy, cy - uy + vy, cy - uy - vy, cy + uy - vy};
    float lo = INFINITY, hi = -INFINITY;
    for (int k = 0; k < 4; ++k) {
        const int m = (k + 1) & 3;
        const float ay = py[k], by = py[m];
        if (std::max(ay, by) < ya || std::min(ay, by) > yb) continue;
        const float ax = px[k], bx = px[m];
        if (ay == by) {
            lo = std::min({lo, ax, bx});
            hi = std::max({hi, ax, bx});
            continue;
        }
        // Clip the edge to the slab.
        float t0 = (ya - ay) / (by - ay), t1 = (yb - ay) / (by - ay);
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, 0.0f);
        t1 = std::min(t1, 1.0f);
        const float x0 = ax + (bx - ax) * t0, x1 = ax + (bx - ax) * t1;
        lo = std::min({lo, x0, x1});
        hi = std::max({hi, x0, x1});
    }
    if (!(lo <= hi)) return false;
    xa = lo - margin;
    xb = hi + margin;
    return true;
}

bool wanted(const auto& a, const auto& b) { return ((a.mask & b.group) | (b.mask & a.group)) != 0; }

bool boundsMeet(const auto& a, const auto& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

}  // namespace

bool overlaps(const Volume& a, const Volume& b) {
    return valid(a) && valid(b) && overlapsValid(a, b);
}

void ContactFinder::findPairs(std::span<const Volume> volumes,
                              std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) {
    out.clear();
    const std::size_t n = volumes.size();
    if (n < 2) return;

    // Bounds and filter bits; a volume that can overlap nothing is left out of everything below.
    if (slots_.size() < n) slots_.resize(n);
    sizes_.clear();
    const std::size_t sampleStride = std::max<std::size_t>(1, n / kSizeSamples);
    std::size_t validCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Volume& v = volumes[i];
        Slot& s = slots_[i];
        Extent e;
        if ((v.group | v.mask) == 0 || !extentOf(v, e)) {
            s.place = Place::None;
            s.bounds.group = s.bounds.mask = 0;
            continue;
        }
        const float pad = kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + e.x + e.y);
        Bounds& b = s.bounds;
        b.minX = v.center.x - e.x - pad;
        b.maxX = v.center.x + e.x + pad;
        b.minY = v.center.y - e.y - pad;
        b.maxY = v.center.y + e.y + pad;
        b.group = v.group;
        b.mask = v.mask;
        if (validCount++ % sampleStride == 0) sizes_.push_back(2 * std::max(e.x, e.y));
        s.place = Place::Small;
    }
    if (validCount < 2) return;

    const auto middle = sizes_.begin() + static_cast<std::ptrdiff_t>(sizes_.size() / 2);
    std::nth_element(sizes_.begin(), middle, sizes_.end());
    const float cell = std::clamp(*middle * kCellPerMedian, kMinCell, kMaxCell);
    const float inverseCell = 1.0f / cell;

    large_.clear();
    std::size_t entries = 0, smallCount = 0;
    std::int32_t gx0 = INT32_MAX, gy0 = INT32_MAX, gx1 = INT32_MIN, gy1 = INT32_MIN;
    for (std::size_t i = 0; i < n; ++i) {
        Slot& s = slots_[i];
        if (s.place == Place::None) continue;
        Bounds& b = s.bounds;
        b.x0 = cellOf(b.minX, inverseCell);
        b.y0 = cellOf(b.minY, inverseCell);
        s.x1 = cellOf(b.maxX, inverseCell);
        s.y1 = cellOf(b.maxY, inverseCell);
        const std::int64_t covered =
            (std::int64_t{s.x1} - b.x0 + 1) * (std::int64_t{s.y1} - b.y0 + 1);
        if (covered > kSmallCells) {
            s.place = Place::Large;
            large_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        s.place = Place::Small;
        entries += static_cast<std::size_t>(covered);
        ++smallCount;
        gx0 = std::min(gx0, b.x0);
        gy0 = std::min(gy0, b.y0);
        gx1 = std::max(gx1, s.x1);
        gy1 = std::max(gy1, s.y1);
    }

    // Buckets: one per cell when the occupied cells form a compact block, else a hash of the cell
    // (far-out volumes); entries of different cells sharing a bucket are told apart by their cell.
    const std::uint64_t width = entries ? static_cast<std::uint64_t>(std::int64_t{gx1} - gx0 + 1) : 0;
    const std::uint64_t height = entries ? static_cast<std::uint64_t>(std::int64_t{gy1} - gy0 + 1) : 0;
    const bool dense = width * height <= std::max<std::uint64_t>(2 * entries, 1024);
    const std::uint64_t bucketCount =
        dense ? width * height : std::bit_ceil(std::max<std::uint64_t>(entries, 1024));
    const auto bucketOf = [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
        if (dense)
            return static_cast<std::uint32_t>(
                static_cast<std::uint64_t>(std::int64_t{y} - gy0) * width +
                static_cast<std::uint64_t>(std::int64_t{x} - gx0));
        std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h & static_cast<std::uint32_t>(bucketCount - 1);
    };

    if (entries > 0) {
        if (cells_.size() < entries) cells_.resize(entries);
        if (sortedCells_.size() < entries) sortedCells_.resize(entries);
        bucketStart_.assign(bucketCount + 1, 0);
        std::size_t e = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Slot& s = slots_[i];
            if (s.place != Place::Small) continue;
            for (std::int32_t y = s.bounds.y0; y <= s.y1; ++y)
                for (std::int32_t x = s.bounds.x0; x <= s.x1; ++x) {
                    const std::uint32_t bucket = bucketOf(x, y);
                    cells_[e++] = {bucket, static_cast<std::uint32_t>(i), x, y};
                    ++bucketStart_[bucket + 1];
                }
        }
        for (std::size_t b = 1; b <= bucketCount; ++b) bucketStart_[b] += bucketStart_[b - 1];
        // Counting sort, stable: each bucket keeps its volumes in ascending index order.
        cursor_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
        for (std::size_t k = 0; k < entries; ++k) sortedCells_[cursor_[cells_[k].bucket]++] = cells_[k];

        if (run_.size() < n) run_.resize(n);
        if (hits_.size() < n) hits_.resize(n);
        for (std::size_t b = 0; b < bucketCount; ++b) {
            const std::uint32_t first = bucketStart_[b], count = bucketStart_[b + 1] - first;
            if (count < 2) continue;
            for (std::uint32_t k = 0; k < count; ++k) {
                const Cell& c = sortedCells_[first + k];
                run_[k] = {slots_[c.index].bounds, c.x, c.y, c.index};
            }
            for (std::uint32_t p = 0; p + 1 < count; ++p) {
                const RunItem ri = run_[p];
                // Branch-free sieve: the few survivors are written to `hits_`, whatever the rest.
                std::uint32_t hitCount = 0;
                for (std::uint32_t q = p + 1; q < count; ++q) {
                    const RunItem& rj = run_[q];
                    const Bounds& bi = ri.bounds;
                    const Bounds& bj = rj.bounds;
                    const bool want = ((bi.mask & bj.group) | (bj.mask & bi.group)) != 0;
                    const bool near = (bi.minX < bj.maxX) & (bj.minX < bi.maxX) &
                                      (bi.minY < bj.maxY) & (bj.minY < bi.maxY);
                    // A pair sharing several cells is kept only in the cell holding the
                    // lower-left corner of the overlap of its bounds.
                    const bool here = (rj.x == ri.x) & (rj.y == ri.y) &
                                      (std::max(bi.x0, bj.x0) == ri.x) & (std::max(bi.y0, bj.y0) == ri.y);
                    hits_[hitCount] = q;
                    hitCount += want & near & here;
                }
                for (std::uint32_t h = 0; h < hitCount; ++h) {
                    const std::uint32_t j = run_[hits_[h]].index;
                    if (overlapsValid(volumes[ri.index], volumes[j])) out.emplace_back(ri.index, j);
                }
            }
        }
    }

    // Large volumes against small ones: walk the grid cells the large shape touches, row by row.
    if (visited_.size() < n) visited_.resize(n, 0);
    for (const std::uint32_t l : large_) {
        const Slot& sl = slots_[l];
        const Bounds& bl = sl.bounds;
        const Volume& vl = volumes[l];
        const auto test = [&](std::uint32_t j) {
            const Bounds& bj = slots_[j].bounds;
            if (wanted(bl, bj) && boundsMeet(bl, bj) && overlapsValid(vl, volumes[j]))
                out.emplace_back(std::min(l, j), std::max(l, j));
        };
        if (entries == 0) break;
        const std::int32_t rx0 = std::max(bl.x0, gx0), rx1 = std::min(sl.x1, gx1);
        const std::int32_t ry0 = std::max(bl.y0, gy0), ry1 = std::min(sl.y1, gy1);
        if (rx0 > rx1 || ry0 > ry1) continue;
        const std::int64_t area = (std::int64_t{rx1} - rx0 + 1) * (std::int64_t{ry1} - ry0 + 1);
        if (area > static_cast<std::int64_t>(smallCount)) {
            // Covers more cells than there are small volumes: cheaper to try each of them.
            for (std::uint32_t j = 0; j < n; ++j)
                if (slots_[j].place == Place::Small) test(j);
            continue;
        }
        if (++query_ == 0) {
            std::fill(visited_.begin(), visited_.end(), 0u);
            query_ = 1;
        }
        Extent el;
        extentOf(vl, el);
        const float margin =
            2 * kPad * (std::fabs(vl.center.x) + std::fabs(vl.center.y) + el.x + el.y);
        for (std::int32_t y = ry0; y <= ry1; ++y) {
            // The edge rows and columns also hold everything clamped beyond them.
            const float ya = y <= -kCellEdge ? -INFINITY : static_cast<float>(y) * cell - margin;
            const float yb = y >= kCellEdge ? INFINITY : static_cast<float>(y + 1) * cell + margin;
            float xa, xb;
            if (!rowSpan(vl, ya, yb, margin, xa, xb)) continue;
            const std::int32_t x0 = std::max(rx0, cellOf(xa, inverseCell));
            const std::int32_t x1 = std::min(rx1, cellOf(xb, inverseCell));
            for (std::int32_t x = x0; x <= x1; ++x) {
                const std::uint32_t b = bucketOf(x, y);
                for (std::uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
                    const Cell& c = sortedCells_[k];
                    if (c.x != x || c.y != y || visited_[c.index] == query_) continue;
                    visited_[c.index] = query_;
                    test(c.index);
                }
            }
        }
    }

    // Large against large: sweep along x.
    std::sort(large_.begin(), large_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const float ma = slots_[a].bounds.minX, mb = slots_[b].bounds.minX;
        return ma < mb || (ma == mb && a < b);
    });
    for (std::size_t p = 0; p < large_.size(); ++p) {
        const std::uint32_t a = large_[p];
        const Bounds& ba = slots_[a].bounds;
        for (std::size_t q = p + 1; q < large_.size(); ++q) {
            const std::uint32_t b = large_[q];
            const Bounds& bb = slots_[b].bounds;
            if (!(bb.minX < ba.maxX)) break;
            if (wanted(ba, bb) && boundsMeet(ba, bb) && overlapsValid(volumes[a], volumes[b]))
                out.emplace_back(std::min(a, b), std::max(a, b));
        }
    }

    const std::uint64_t n64 = n;
    const std::size_t found = out.size();
    radixSort(out, pairsScratch_, found, static_cast<int>(std::bit_width(n64 * n64 - 1)), counts_,
              [n64](const std::pair<std::uint32_t, std::uint32_t>& p) {
                  return std::uint64_t{p.first} * n64 + p.second;
              });
    out.resize(found);
}

}  // namespace tv
