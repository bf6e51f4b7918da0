#include "engine/contacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tv {
namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Volume circle(float x, float y, float r) {
    Volume v;
    v.kind = Volume::Kind::Circle;
    v.center = {x, y};
    v.radius = r;
    return v;
}

Volume box(float x, float y, float hx, float hy, float degrees = 0) {
    Volume v;
    v.kind = Volume::Kind::Box;
    v.center = {x, y};
    v.half = {hx, hy};
    v.cosA = std::cos(degrees * 0.017453292f);
    v.sinA = std::sin(degrees * 0.017453292f);
    return v;
}

Pairs allPairs(const std::vector<Volume>& vs) {
    Pairs out;
    for (std::uint32_t i = 0; i < vs.size(); ++i)
        for (std::uint32_t j = i + 1; j < vs.size(); ++j)
            if (((vs[i].mask & vs[j].group) | (vs[j].mask & vs[i].group)) != 0 &&
                overlaps(vs[i], vs[j]))
                out.emplace_back(i, j);
    return out;
}

TEST(Overlaps, ShapeCases) {
    struct Case {
        const char* name;
        Volume a, b;
        bool expected;
    };
    const Case cases[] = {
        {"circles overlapping", circle(0, 0, 1), circle(1.5f, 0, 1), true},
        {"circles touching", circle(0, 0, 1), circle(2, 0, 1), false},
        {"circle inside circle", circle(0, 0, 3), circle(0.5f, 0.5f, 0.5f), true},
        // A box turned 45 degrees reaches up to y = 1.414 with its corner.
        {"circle on rotated corner", box(0, 0, 1, 1, 45), circle(0, 1.6f, 0.25f), true},
        {"circle beside rotated corner", box(0, 0, 1, 1, 45), circle(0.3f, 1.6f, 0.25f), false},
        {"circle at corner of unrotated box", box(0, 0, 1, 1), circle(1.2f, 1.2f, 0.3f), true},
        {"same circle off rotated box", box(0, 0, 1, 1, 45), circle(1.2f, 1.2f, 0.3f), false},
        {"circle touching box edge", box(0, 0, 1, 1), circle(2, 0, 1), false},
        {"circle inside box", box(0, 0, 5, 2), circle(1, 0.5f, 0.5f), true},
        {"rotated box inside circle", circle(0, 0, 10), box(1, 1, 1, 0.5f, 30), true},
        {"along a rotated wall", box(0, 0, 20, 0.5f, 30), circle(14.72f, 8.5f, 0.2f), true},
        {"just off a rotated wall", box(0, 0, 20, 0.5f, 30), circle(14.22f, 9.366f, 0.2f), false},
        {"boxes overlapping", box(0, 0, 1, 1), box(1.5f, 0.5f, 1, 1), true},
        {"boxes touching edges", box(0, 0, 1, 1), box(2, 0, 1, 1), false},
        {"boxes touching corners", box(0, 0, 1, 1), box(2, 2, 1, 1), false},
        {"45 vs aligned overlapping", box(0, 0, 1, 1), box(1.6f, 1.6f, 1, 1, 45), true},
        // Bounds overlap; only the turned box's own axis separates.
        {"45 vs aligned, apart on diagonal", box(0, 0, 1, 1), box(2.2f, 2.2f, 1, 1, 45), false},
        // Only the aligned box's axis separates.
        {"45 vs aligned, apart on x", box(0, 0, 1, 1), box(2.5f, 0, 1, 1, 45), false},
        {"box inside rotated box", box(0, 0, 4, 4, 30), box(0.5f, 0, 0.5f, 0.5f, 10), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlaps(c.a, c.b), c.expected) << c.name;
        EXPECT_EQ(overlaps(c.b, c.a), c.expected) << c.name << " (swapped)";
    }
}

// Portable stream: mt19937 is fully specified, the arithmetic below replaces std distributions.
struct Rng {
    std::mt19937 gen;
    explicit Rng(std::uint32_t seed) : gen(seed) {}
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
    }
    std::uint32_t below(std::uint32_t n) {
        return static_cast<std::uint32_t>((std::uint64_t{gen()} * n) >> 32);
    }
};

// Shots, enemies, terrain, 40-unit walls, volumes far up and down, and a few that cover most of
// the field. Filters are either random bits (many distinct combinations) or a game's few layers.
std::vector<Volume> mixedScene(std::size_t count, Rng& rng, bool fewLayers) {
    // group, mask: player shot, enemy shot, player, enemy, terrain
    const std::uint32_t layers[5][2] = {
        {1, 8 | 16}, {2, 4 | 16}, {4, 2 | 8}, {8, 1 | 4}, {16, 1 | 2}};
    std::vector<Volume> vs;
    for (std::size_t k = 0; k < count; ++k) {
        const float x = rng.uniform(-30, 30), y = rng.uniform(-25, 25);
        const float angle = rng.uniform(0, 360);
        const std::uint32_t roll = rng.below(100);
        Volume v;
        if (roll < 60) {
            v = circle(x, y, rng.uniform(0.1f, 0.3f));
        } else if (roll < 85) {
            v = rng.below(2) ? circle(x, y, rng.uniform(0.3f, 1.5f))
                             : box(x, y, rng.uniform(0.2f, 1.5f), rng.uniform(0.2f, 1.5f), angle);
        } else if (roll < 95) {
            v = box(x, y, rng.uniform(1, 8), rng.uniform(0.3f, 2), angle);
        } else if (roll < 98) {
            v = box(x, y, 20, rng.uniform(0.5f, 1), rng.uniform(-10, 10));
        } else if (roll < 99) {
            v = circle(x, (rng.below(2) ? 1000.0f : -1000.0f) + y * 0.05f, rng.uniform(0.2f, 2));
        } else {
            v = rng.below(2) ? circle(x, y, rng.uniform(20, 40)) : box(x, y, 30, 25, angle);
        }
        if (fewLayers) {
            const std::uint32_t layer = rng.below(5);
            v.group = layers[layer][0];
            v.mask = layers[layer][1];
        } else {
            v.group = 1u << rng.below(3);
            v.mask = rng.below(4) == 0 ? 0xFFFFFFFFu : rng.below(8);
        }
        vs.push_back(v);
    }
    return vs;
}

TEST(ContactFinder, MatchesAllPairsOnMixedScenes) {
    ContactFinder finder;  // one finder throughout: buffers grow, then shrink, then get reused
    Pairs found;
    struct Scene {
        std::size_t count;
        std::uint32_t seed;
        bool fewLayers;
    };
    // Small scenes (a stage's few hundred) are swept along an axis, larger ones filed in grids.
    const Scene scenes[] = {{3000, 1, false}, {400, 2, true}, {60, 3, false},
                            {3000, 4, true},  {300, 6, true}, {384, 7, false}};
    for (const auto& [count, seed, fewLayers] : scenes) {
        Rng rng(seed);
        std::vector<Volume> vs = mixedScene(count, rng, fewLayers);
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(testing::Message()
                         << count << " volumes, seed " << seed << (fewLayers ? ", layers" : "")
                         << ", frame " << frame);
            finder.findPairs(vs, found);
            const Pairs expected = allPairs(vs);
            EXPECT_GT(expected.size(), count / 4);  // the scene really has contacts to find
            EXPECT_EQ(found, expected);
            for (Volume& v : vs) v.center = v.center + Vec2{rng.uniform(-1, 1), rng.uniform(-1, 1)};
        }
    }
}

// A long tilted wall runs from a crowd of shots out to one shot far away from all the others.
TEST(ContactFinder, LongWallReachesAFarShot) {
    Rng rng(5);
    std::vector<Volume> vs;
    for (int k = 0; k < 2000; ++k)
        vs.push_back(circle(rng.uniform(-10, 10), rng.uniform(-10, 10), 0.2f));
    vs.push_back(circle(99.5f, 298.5f, 0.2f));
    // From (0, 0) to (100, 300).
    Volume wall = box(50, 150, 158.1f, 0.5f);
    wall.cosA = 0.31622777f;
    wall.sinA = 0.94868330f;
    vs.push_back(wall);
    for (Volume& v : vs) v.group = 1, v.mask = 0;
    vs.back().group = 2, vs.back().mask = 1;

    ContactFinder finder;
    Pairs found;
    finder.findPairs(vs, found);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back(), (std::pair<std::uint32_t, std::uint32_t>{2000, 2001}));
    EXPECT_EQ(found, allPairs(vs));
}

// Three sizes that all meet each other: the middle one looks for the small ones and is looked
// for by the large ones, so one index can gather pairs from both sides, which must still come
// out in order. Shots in a class of their own that meet each other too, circles and boxes mixed
// at one size, and shuffled indices.
TEST(ContactFinder, TiersFoundFromBothSidesStayInOrder) {
    {
        // 0: enemy; 1: wall; 2, 3: shots. The enemy finds the shots (0, 2), (0, 3); the wall
        // finds the enemy, (0, 1), which belongs before them.
        std::vector<Volume> vs = {circle(0, 0, 1), box(0, 0, 20, 0.5f), circle(0.5f, 0, 0.2f),
                                  circle(-0.5f, 0, 0.2f)};
        vs[0].group = 2, vs[0].mask = 1 | 4;
        vs[1].group = 4, vs[1].mask = 2;
        vs[2].group = vs[3].group = 1, vs[2].mask = vs[3].mask = 2;
        ContactFinder finder;
        Pairs found;
        finder.findPairs(vs, found);
        EXPECT_EQ(found, (Pairs{{0, 1}, {0, 2}, {0, 3}}));
    }
    Rng rng(11);
    std::vector<Volume> vs;
    for (int k = 0; k < 1500; ++k) {
        const float x = rng.uniform(-15, 15), y = rng.uniform(-15, 15);
        const std::uint32_t roll = rng.below(10);
        Volume v = roll < 6 ? circle(x, y, rng.uniform(0.1f, 0.3f))
                   : roll < 8
                       ? (rng.below(2) ? circle(x, y, rng.uniform(0.8f, 1.5f))
                                       : box(x, y, rng.uniform(0.5f, 1.2f), rng.uniform(0.5f, 1.2f),
                                             rng.uniform(0, 90)))
                       : box(x, y, rng.uniform(3, 8), rng.uniform(0.5f, 2), rng.uniform(0, 180));
        v.group = roll < 6 ? 1 : roll < 8 ? 2 : 4;
        v.mask = roll < 6 ? 1 | 2 | 4 : roll < 8 ? 1 | 4 : 1 | 2;
        vs.push_back(v);
    }
    ContactFinder finder;
    Pairs found;
    finder.findPairs(vs, found);
    const Pairs expected = allPairs(vs);
    EXPECT_GT(expected.size(), 1500u);
    EXPECT_EQ(found, expected);
}

TEST(ContactFinder, GroupMaskFilter) {
    std::vector<Volume> vs(4, circle(0, 0, 1));
    vs[0].group = 1, vs[0].mask = 2;  // hits 1 through its own mask
    vs[1].group = 2, vs[1].mask = 0;
    vs[2].group = 4, vs[2].mask = 0;
    vs[3].group = 8, vs[3].mask = 4;  // hits 2 through its own mask
    ContactFinder finder;
    Pairs found;
    finder.findPairs(vs, found);
    EXPECT_EQ(found, (Pairs{{0, 1}, {2, 3}}));
}

TEST(ContactFinder, NonFiniteAndFarOutVolumes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Volume badRotation = box(0, 0, 1, 1);
    badRotation.cosA = nan;
    const std::vector<Volume> vs = {
        circle(0, 0, 1),         circle(0.5f, 0, 1),  // 0-1 overlap
        circle(nan, 0, 1),       circle(0, 0, inf),        badRotation, circle(0, 0, 0),
        circle(1e30f, 0, 1),     circle(1e30f, 0.5f, 1),    // 6-7 overlap far out
        circle(0, 1000, 0.5f),   circle(0.2f, 1000, 0.5f),  // 8-9 overlap
        box(0, 0, 1e30f, 1e30f),                            // covers all finite ones
    };
    for (std::size_t bad = 2; bad <= 5; ++bad) {
        EXPECT_FALSE(overlaps(vs[bad], vs[0])) << bad;
        EXPECT_FALSE(overlaps(vs[bad], vs[bad])) << bad;
    }
    ContactFinder finder;
    Pairs found = {{7, 7}};  // stale content must go
    finder.findPairs(vs, found);
    EXPECT_EQ(
        found,
        (Pairs{{0, 1}, {0, 10}, {1, 10}, {6, 7}, {6, 10}, {7, 10}, {8, 9}, {8, 10}, {9, 10}}));
    EXPECT_EQ(found, allPairs(vs));

    finder.findPairs(std::vector<Volume>(1, circle(0, 0, 1)), found);
    EXPECT_TRUE(found.empty());
}

// Frame after frame, only pairs that begin touching are reported, as (lower id, higher id) in the
// order of those ids, whatever order the volumes come in; a new scene starts with none touching.
TEST(ContactTracker, ReportsOnlyPairsThatBeginTouching) {
    ContactTracker t;
    // three volumes whose owners were created in the order 30, 10, 20
    const std::vector<std::uint32_t> ids = {30, 10, 20};
    auto at = [](float a, float b, float c) {
        return std::vector<Volume>{circle(a, 0, 1), circle(b, 0, 1), circle(c, 0, 1)};
    };
    struct Step {
        const char* what;
        std::vector<Volume> volumes;
        bool clearFirst;
        Pairs fresh;  // indices into the volumes
    };
    const Step steps[] = {
        {"apart", at(0, 10, 20), false, {}},
        {"all three meet: by ids 10-20, 10-30, 20-30",
         at(0, 0.5f, 1),
         false,
         {{1, 2}, {1, 0}, {2, 0}}},
        {"still touching: nothing new", at(0, 0.5f, 1), false, {}},
        {"30 leaves", at(9, 0.5f, 1), false, {}},
        {"30 is back", at(0, 0.5f, 1), false, {{1, 0}, {2, 0}}},
        {"a new scene: touching pairs begin again", at(0, 0.5f, 1), true, {{1, 2}, {1, 0}, {2, 0}}},
    };
    for (const Step& s : steps) {
        if (s.clearFirst) t.clear();
        const auto& got = t.update(s.volumes, ids);
        EXPECT_EQ(Pairs(got.begin(), got.end()), s.fresh) << s.what;
    }
}

}  // namespace
}  // namespace tv
