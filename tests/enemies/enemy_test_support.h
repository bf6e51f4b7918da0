// Fixture helpers for the enemy tests: a scene of stock templates (a shot, an explosion, the
// fighter's ordinary and strong shots, a fighter and a shield) plus the entities under test, and
// counting what the game spawned.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../engine/test_support.h"
#include "engine/scene.h"
#include "game/register.h"

namespace tv::test {

// "shot" and "boom" are what enemies fire and leave behind; "hit1"/"hit5" stand for the
// fighter's ordinary and strong shots, "ram" for the fighter, "shield" for a "moster2" shield.
inline std::string enemyScene(const std::string& entities) {
    return R"({"templates": [
      {"name": "shot"}, {"name": "boom"},
      {"name": "hit1", "tag": "bullet", "collider": {"circle": 0.5}},
      {"name": "hit5", "tag": "bullet2", "collider": {"circle": 0.5}},
      {"name": "ram", "tag": "player", "collider": {"circle": 0.5}},
      {"name": "shield", "tag": "moster2", "collider": {"circle": 0.5}}
    ], "entities": [)" +
           entities + "]}";
}

// One entity "e" (unless named otherwise) carrying behaviour `cls` with the given field JSON.
inline std::string enemyAt(std::string_view cls, std::string_view fieldsJson, float x, float y,
                           float rotZ = 0, std::string_view name = "e",
                           std::string_view tag = "enemy") {
    std::ostringstream o;
    o.precision(9);  // floats survive the round trip through the scene text
    o << R"({"name": ")" << name << R"(", "tag": ")" << tag << R"(", "pos": [)" << x << ", " << y
      << R"(], "rotZ": )" << rotZ << R"(, "collider": {"circle": 1}, "behaviours": {")" << cls
      << R"(": )" << (fieldsJson.empty() ? "{}" : fieldsJson) << "}}";
    return o.str();
}

// Drops `n` copies of a stock template onto a position; they touch whatever is there at the
// start of the next frame.
inline void drop(TestGame& g, std::string_view tmpl, Vec3 at, int n = 1) {
    Entity* original = g->scene().findByName(tmpl);
    ASSERT_NE(original, nullptr) << tmpl;
    for (int i = 0; i < n; ++i) g->scene().spawn(*original, at, Quat{});
}

// Frames in which a copy named `name` was spawned, in order.
inline std::vector<std::uint64_t> spawnFrames(TestGame& g, std::string_view name) {
    std::vector<std::uint64_t> out;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Spawn && e.text == name) out.push_back(e.frame);
    return out;
}
inline int spawnCount(TestGame& g, std::string_view name) {
    return static_cast<int>(spawnFrames(g, name).size());
}

// Seconds between successive frames of a list, at a constant frame time.
inline std::vector<float> gapsOf(const std::vector<std::uint64_t>& frames, float dt) {
    std::vector<float> out;
    for (std::size_t i = 1; i < frames.size(); ++i)
        out.push_back(static_cast<float>(frames[i] - frames[i - 1]) * dt);
    return out;
}

// A shot due `gap` seconds after the last comes in the first frame whose clock is strictly past
// that time: between `gap` and one frame later.
inline void expectGaps(const std::vector<float>& measured, const std::vector<float>& expected,
                       float dt) {
    ASSERT_GE(measured.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(measured[i], expected[i] - 1e-4f) << "gap " << i;
        EXPECT_LE(measured[i], expected[i] + dt + 1e-4f) << "gap " << i;
    }
}

}  // namespace tv::test
