// The autopilot: a bot that plays the fighter through the engine's input like a player would —
// it dodges what would hurt it, keeps firing, lines up under targets, takes wingman pickups and
// presses the menus' buttons.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/game.h"

namespace tv {

class Autopilot {
public:
    // Looks at the game as the last frame left it and fills `in` for the next frame. Returns the
    // text of a GUI button to press in the next GUI pass ("" = none).
    std::string decide(const Game& g, Input& in);

    // What it saw last (for the demo's progress lines and tests).
    bool flying() const { return flying_; }
    int threats() const { return threats_; }

private:
    std::unordered_map<std::uint32_t, Vec2> lastPos_;
    std::unordered_map<std::uint32_t, Vec2> nextPos_;
    int scene_ = -1000;
    std::uint64_t sceneFrame_ = 0;  // frames since the scene changed
    std::uint64_t pressedAt_ = 0;   // scene frame of the last press
    std::string pressed_;           // what was pressed in this scene
    int lastScore_ = 0;
    std::uint64_t idleFrames_ = 0;  // frames flown since the score last changed
    bool flying_ = false;
    int threats_ = 0;
};

}  // namespace tv
