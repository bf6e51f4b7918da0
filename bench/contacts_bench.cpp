// Broad phase on a moving shoot-'em-up field against two peers: a plain all-pairs loop and
// Box2D's dynamic AABB tree (the broad phase of a widely used physics engine).
#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/contacts.h"

namespace {

using tv::Volume;
using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kShot = 1, kEnemy = 2, kTerrain = 4;

// A field of 80% shots, 18% enemies and 2% terrain over the play area (x in [-24, 24], y in
// [-20, 20], times `spread`), every volume with its own velocity.
struct Field {
    std::vector<Volume> volumes;
    std::vector<tv::Vec2> velocity;
    float halfWidth, halfHeight;

    explicit Field(std::size_t count, float spread = 1)
        : halfWidth(24 * spread), halfHeight(20 * spread) {
        std::mt19937 gen(7);
        auto uniform = [&gen](float lo, float hi) {
            return lo + (hi - lo) * static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
        };
        const std::size_t shots = count * 80 / 100, enemies = count * 18 / 100;
        for (std::size_t k = 0; k < count; ++k) {
            Volume v;
            v.center = {uniform(-halfWidth, halfWidth), uniform(-halfHeight, halfHeight)};
            tv::Vec2 vel;
            if (k < shots) {
                v.radius = uniform(0.15f, 0.25f);
                v.group = kShot;
                v.mask = kEnemy | kTerrain;
                // Half the player's straight up, half enemy bullets fanning out.
                const float a = uniform(0, 6.2831853f);
                vel = k % 2 ? tv::Vec2{0, 0.4f} : tv::Vec2{0.2f * std::cos(a), 0.2f * std::sin(a)};
            } else if (k < shots + enemies) {
                if (k % 2) {
                    v.radius = uniform(0.4f, 1.0f);
                } else {
                    const float a = uniform(0, 6.2831853f);
                    v.kind = Volume::Kind::Box;
                    v.half = {uniform(0.3f, 1.2f), uniform(0.3f, 1.2f)};
                    v.cosA = std::cos(a);
                    v.sinA = std::sin(a);
                }
                v.group = kEnemy;
                v.mask = kShot;
                vel = {uniform(-0.05f, 0.05f), uniform(-0.08f, -0.02f)};
            } else {
                const float a = uniform(0, 6.2831853f);
                v.kind = Volume::Kind::Box;
                // One piece in 25 is a wall across most of the screen.
                v.half = k % 25 == 0 ? tv::Vec2{20, 0.75f}
                                     : tv::Vec2{uniform(1.5f, 5), uniform(0.5f, 1.5f)};
                v.cosA = std::cos(a);
                v.sinA = std::sin(a);
                v.group = kTerrain;
                v.mask = kShot;
                vel = {0, -0.05f};
            }
            volumes.push_back(v);
            velocity.push_back(vel);
        }
        // In entity order the kinds are mixed, as they spawn and die at different times.
        for (std::size_t k = volumes.size(); k > 1; --k) {
            const auto m = static_cast<std::size_t>((std::uint64_t{gen()} * k) >> 32);
            std::swap(volumes[k - 1], volumes[m]);
            std::swap(velocity[k - 1], velocity[m]);
        }
    }

    void step() {
        for (std::size_t k = 0; k < volumes.size(); ++k) {
            tv::Vec2& c = volumes[k].center;
            c = c + velocity[k];
            if (c.x > halfWidth) c.x -= 2 * halfWidth;
            if (c.x < -halfWidth) c.x += 2 * halfWidth;
            if (c.y > halfHeight) c.y -= 2 * halfHeight;
            if (c.y < -halfHeight) c.y += 2 * halfHeight;
        }
    }
};

void allPairs(const std::vector<Volume>& vs, Pairs& out) {
    out.clear();
    const auto n = static_cast<std::uint32_t>(vs.size());
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j)
            if (((vs[i].mask & vs[j].group) | (vs[j].mask & vs[i].group)) != 0 &&
                tv::overlaps(vs[i], vs[j]))
                out.emplace_back(i, j);
}

void report(benchmark::State& state, std::size_t count, double pairs) {
    using benchmark::Counter;
    state.counters["pairs"] = Counter(pairs, Counter::kAvgIterations);
    state.counters["per_volume"] =
        Counter(static_cast<double>(count), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["per_pair"] = Counter(pairs, Counter::kIsRate | Counter::kInvert);
}

// One frame: move everything, then find the contacts.
void runFinder(benchmark::State& state, Field& field) {
    tv::ContactFinder finder;
    Pairs out;
    finder.findPairs(field.volumes, out);  // let the buffers settle
    double pairs = 0;
    for (auto _ : state) {
        field.step();
        finder.findPairs(field.volumes, out);
        benchmark::DoNotOptimize(out.data());
        pairs += static_cast<double>(out.size());
    }
    report(state, field.volumes.size(), pairs);
}

void BM_ContactFinder(benchmark::State& state) {
    Field field(static_cast<std::size_t>(state.range(0)));
    runFinder(state, field);
}
BENCHMARK(BM_ContactFinder)
    ->Arg(150)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

void BM_AllPairs(benchmark::State& state) {
    Field field(static_cast<std::size_t>(state.range(0)));
    Pairs out;
    double pairs = 0;
    for (auto _ : state) {
        field.step();
        allPairs(field.volumes, out);
        benchmark::DoNotOptimize(out.data());
        pairs += static_cast<double>(out.size());
    }
    report(state, field.volumes.size(), pairs);
}
BENCHMARK(BM_AllPairs)->Arg(150)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Box2D's tree as a game would use it for triggers: one proxy per volume, moved every frame
// (MoveProxy re-inserts it once it leaves its fattened box), then every volume's tight box
// queried for overlapping proxies, filtered by group and mask and tested exactly. Output as the
// finder gives it: pairs (i, j), i < j, sorted.
class TreePeer {
public:
    explicit TreePeer(const std::vector<Volume>& vs) {
        proxies_.reserve(vs.size());
        for (std::size_t k = 0; k < vs.size(); ++k)
            proxies_.push_back(tree_.CreateProxy(boundsOf(vs[k]), reinterpret_cast<void*>(k)));
    }

    void findPairs(const std::vector<Volume>& vs, Pairs& out) {
        out.clear();
        // No predicted displacement: stretching the fat boxes along the velocity (as Box2D's own
        // broad phase does for bodies) made this field about 1.5x slower, so the peer does without.
        for (std::size_t k = 0; k < vs.size(); ++k)
            tree_.MoveProxy(proxies_[k], boundsOf(vs[k]), b2Vec2(0, 0));
        Query& q = query_;
        q.vs = &vs;
        q.tree = &tree_;
        for (std::size_t i = 0; i < vs.size(); ++i) {
            q.i = static_cast<std::uint32_t>(i);
            q.found.clear();
            tree_.Query(&q, boundsOf(vs[i]));
            std::sort(q.found.begin(), q.found.end());
            for (std::uint32_t j : q.found) out.emplace_back(q.i, j);
        }
    }

private:
    struct Query {
        const std::vector<Volume>* vs;
        const b2DynamicTree* tree;
        std::vector<std::uint32_t> found;
        std::uint32_t i = 0;
        bool QueryCallback(std::int32_t proxy) {
            const auto j = static_cast<std::uint32_t>(
                reinterpret_cast<std::uintptr_t>(tree->GetUserData(proxy)));
            if (j <= i) return true;  // each pair once, from its lower index
            const Volume& a = (*vs)[i];
            const Volume& b = (*vs)[j];
            if (((a.mask & b.group) | (b.mask & a.group)) != 0 && tv::overlaps(a, b))
                found.push_back(j);
            return true;
        }
    };
    static b2AABB boundsOf(const Volume& v) {
        float ex = v.radius, ey = v.radius;
        if (v.kind == Volume::Kind::Box) {
            const float c = std::abs(v.cosA), s = std::abs(v.sinA);
            ex = c * v.half.x + s * v.half.y;
            ey = s * v.half.x + c * v.half.y;
        }
        b2AABB a;
        a.lowerBound.Set(v.center.x - ex, v.center.y - ey);
        a.upperBound.Set(v.center.x + ex, v.center.y + ey);
        return a;
    }

    b2DynamicTree tree_;
    std::vector<std::int32_t> proxies_;
    Query query_{};
};

void BM_DynamicTreePeer(benchmark::State& state) {
    Field field(static_cast<std::size_t>(state.range(0)));
    TreePeer tree(field.volumes);
    Pairs out, expected;
    // Same work as the finder: the same pairs, checked once before timing.
    field.step();
    tree.findPairs(field.volumes, out);
    tv::ContactFinder().findPairs(field.volumes, expected);
    if (out != expected) {
        state.SkipWithError("the tree and the finder disagree on the pairs");
        return;
    }
    double pairs = 0;
    for (auto _ : state) {
        field.step();
        tree.findPairs(field.volumes, out);
        benchmark::DoNotOptimize(out.data());
        pairs += static_cast<double>(out.size());
    }
    report(state, field.volumes.size(), pairs);
}
BENCHMARK(BM_DynamicTreePeer)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// On the fixed play area the number of contacts grows with the square of the count; here the
// area grows with the count instead, at the density of the 5,000-volume field, which shows how
// the search itself scales.
void BM_ContactFinderSameDensity(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Field field(count, std::sqrt(static_cast<float>(count) / 5000.0f));
    runFinder(state, field);
}
BENCHMARK(BM_ContactFinderSameDensity)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
