// The headless demo: the autopilot plays the whole game from the splash screen, as fast as the
// machine allows, printing a line per scene and a summary.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "engine/game.h"
#include "platform/headless/memory_use.h"

namespace tv {

// Longest demo: a thousand hours of game time.
constexpr double kMaxDemoMinutes = 60000;

struct DemoOptions {
    double minutes = 5;             // game time to play
    std::string scene = "0";        // where to start (build number or file)
    std::string record;             // write a replay here ("" = none)
    std::vector<std::string> sets;  // owner.field=VALUE before the start
    // Called 2.5 s into each scene and at the end to save a picture of the game, with a
    // label such as "03-scene4" (numbered in the order taken); the SDL layer provides it.
    std::function<void(Game&, const std::string& label)> screenshot;
};

struct DemoSummary {
    std::vector<int> scenes;  // build numbers in the order reached
    int score = 0, best = 0, livesLost = 0;
    std::uint64_t frames = 0;
    double gameSeconds = 0, realSeconds = 0;
    std::size_t maxEntities = 0, maxRoutines = 0;
    // What the process held once the first minute of game time was played (pictures and
    // caches made) and at the end.
    MemoryUse atMinute, atEnd;
};

// Returns the exit status (0 when the demo ran to its end).
int runDemo(const DemoOptions& o, std::ostream& out, DemoSummary* summary = nullptr);

}  // namespace tv
