// Helpers shared by the game-flow tests: the fixture build list and frame bookkeeping.
#pragma once

#include <string>

#include "../engine/test_support.h"

namespace tv::test {

// Every number the flow names points at a tiny fixture: a stage (camera, director, rules,
// continue scene 5) or the stand-in for the game-over screen.
inline BuildList flowBuilds() {
    BuildList b;
    b.dir = std::string(TALVON_TEST_FIXTURES) + "/../game/fixtures";
    b.files.assign(20, "stage.json");
    b.files[16] = "gameover.json";
    return b;
}

// The clock in whole seconds, as the rules see it.
inline int wholeSeconds(Game& g) { return static_cast<int>(static_cast<float>(g.clock.time())); }

// Frames of scene loads (number, frame) recorded so far.
inline std::vector<std::pair<int, std::uint64_t>> sceneLoads(Game& g) {
    std::vector<std::pair<int, std::uint64_t>> out;
    for (const GameEvent& e : g.events())
        if (e.type == GameEvent::Type::Scene) out.emplace_back(e.number, e.frame);
    return out;
}

inline int countEvents(Game& g, GameEvent::Type type, const std::string& text,
                       std::uint64_t frame) {
    int n = 0;
    for (const GameEvent& e : g.events())
        if (e.type == type && e.text == text && e.frame == frame) ++n;
    return n;
}

}  // namespace tv::test
