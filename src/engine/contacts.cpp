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
constexpr float kMinCell = 1e-20f;  // keeps 1 / cell finite
constexpr float kMaxCell = 1e30f;
// Cell coordinates are clamped to +-2^29 so far-out volumes stay representable; the clamped ones
// share the edge cells, which costs time but not correctness.
constexpr float kCellLimit = 536870912.0f;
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
            s.group = s.mask = 0;
            continue;
        }
        const float pad = kPad * (std::fabs(v.center.x) + std::fabs(v.center.y) + e.x + e.y);
        s.minX = v.center.x - e.x - pad;
        s.maxX = v.center.x + e.x + pad;
        s.minY = v.center.y - e.y - pad;
        s.maxY = v.center.y + e.y + pad;
        s.group = v.group;
        s.mask = v.mask;
        s.place = Place::Grid;
        if (validCount++ % sampleStride == 0) sizes_.push_back(2 * std::max(e.x, e.y));
    }
    if (validCount < 2) return;

    const auto middle = sizes_.begin() + static_cast<std::ptrdiff_t>(sizes_.size() / 2);
    std::nth_element(sizes_.begin(), middle, sizes_.end());
    const float cell = std::clamp(*middle * kCellPerMedian, kMinCell, kMaxCell);
    const float inverseCell = 1.0f / cell;

    // A volume covering more cells than this costs less tested against every volume by bounds.
    const std::int64_t cellCap = std::clamp<std::int64_t>(static_cast<std::int64_t>(n / 4), 64, 4096);
    big_.clear();
    std::size_t entries = 0;
    std::int32_t gx0 = INT32_MAX, gy0 = INT32_MAX, gx1 = INT32_MIN, gy1 = INT32_MIN;
    for (std::size_t i = 0; i < n; ++i) {
        Slot& s = slots_[i];
        if (s.place == Place::None) continue;
        s.x0 = cellOf(s.minX, inverseCell);
        s.y0 = cellOf(s.minY, inverseCell);
        s.x1 = cellOf(s.maxX, inverseCell);
        s.y1 = cellOf(s.maxY, inverseCell);
        const std::int64_t covered =
            (std::int64_t{s.x1} - s.x0 + 1) * (std::int64_t{s.y1} - s.y0 + 1);
        if (covered > cellCap) {
            s.place = Place::Big;
            big_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        entries += static_cast<std::size_t>(covered);
        gx0 = std::min(gx0, s.x0);
        gy0 = std::min(gy0, s.y0);
        gx1 = std::max(gx1, s.x1);
        gy1 = std::max(gy1, s.y1);
    }

    if (entries > 0) {
        const std::uint64_t width = static_cast<std::uint64_t>(std::int64_t{gx1} - gx0 + 1);
        const std::uint64_t height = static_cast<std::uint64_t>(std::int64_t{gy1} - gy0 + 1);
        if (cells_.size() < entries) cells_.resize(entries);
        std::size_t e = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Slot& s = slots_[i];
            if (s.place != Place::Grid) continue;
            for (std::int32_t y = s.y0; y <= s.y1; ++y) {
                const std::uint64_t row = static_cast<std::uint64_t>(std::int64_t{y} - gy0) * width;
                for (std::int32_t x = s.x0; x <= s.x1; ++x)
                    cells_[e++] = {row + static_cast<std::uint64_t>(std::int64_t{x} - gx0),
                                   static_cast<std::uint32_t>(i)};
            }
        }
        // Stable, so each cell's run keeps the volumes in ascending index order.
        radixSort(cells_, cellsScratch_, entries, static_cast<int>(std::bit_width(width * height - 1)),
                  counts_, [](const Cell& c) { return c.key; });

        if (run_.size() < n) run_.resize(n);
        for (std::size_t a = 0; a < entries;) {
            const std::uint64_t key = cells_[a].key;
            std::size_t b = a + 1;
            while (b < entries && cells_[b].key == key) ++b;
            if (b - a < 2) {
                a = b;
                continue;
            }
            // Copied side by side: the pair loop then reads cache lines it already has.
            const std::size_t count = b - a;
            for (std::size_t k = 0; k < count; ++k) run_[k] = slots_[cells_[a + k].index].bounds;
            const auto cx = static_cast<std::int32_t>(gx0 + static_cast<std::int64_t>(key % width));
            const auto cy = static_cast<std::int32_t>(gy0 + static_cast<std::int64_t>(key / width));
            for (std::size_t p = 0; p + 1 < count; ++p) {
                const Bounds bi = run_[p];
                for (std::size_t q = p + 1; q < count; ++q) {
                    const Bounds& bj = run_[q];
                    // Evaluated without short cuts: one well-predicted branch instead of five
                    // random ones.
                    const bool wanted = ((bi.mask & bj.group) | (bj.mask & bi.group)) != 0;
                    const bool near = (bi.minX < bj.maxX) & (bj.minX < bi.maxX) &
                                      (bi.minY < bj.maxY) & (bj.minY < bi.maxY);
                    if (!(wanted & near)) continue;
                    // A pair sharing several cells is reported only from the cell holding the
                    // lower-left corner of the overlap of its bounds.
                    if (std::max(bi.x0, bj.x0) != cx || std::max(bi.y0, bj.y0) != cy) continue;
                    const std::uint32_t i = cells_[a + p].index, j = cells_[a + q].index;
                    if (overlapsValid(volumes[i], volumes[j])) out.emplace_back(i, j);
                }
            }
            a = b;
        }
    }

    for (const std::uint32_t b : big_) {
        const Slot& sb = slots_[b];
        for (std::uint32_t j = 0; j < n; ++j) {
            const Slot& sj = slots_[j];
            // Big against big once, from the lower index; None has no filter bits and drops out.
            if (j == b || (sj.place == Place::Big && j < b)) continue;
            if (((sb.mask & sj.group) | (sj.mask & sb.group)) == 0) continue;
            if (!(sb.minX < sj.maxX && sj.minX < sb.maxX && sb.minY < sj.maxY && sj.minY < sb.maxY))
                continue;
            if (overlapsValid(volumes[b], volumes[j])) out.emplace_back(std::min(b, j), std::max(b, j));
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
