// Shared helpers of the screen and ad tests: a build list of stand-in scenes, stepping frames with
// a GUI pass of a chosen size and press, and finding what the last pass drew.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../engine/test_support.h"
#include "game/register.h"

namespace tv::test {

// Frames of 1/32 s keep clock and scene time exact, so whole-second marks fall on frames.
constexpr float kDt = 1.0f / 32.0f;
constexpr int kGameOverScene = 16;

// Numbers 0..19 load a stand-in scene; 16 is the game-over scene.
inline BuildList screenBuilds() {
    BuildList b;
    b.dir = std::string(TALVON_TEST_FIXTURES) + "/../screens/fixtures";
    b.files.assign(20, "empty.json");
    b.files[kGameOverScene] = "gameover.json";
    return b;
}

// One frame: the logic, then one GUI pass of w x h pixels that presses the button `press`.
inline void step(TestGame& g, std::string press = {}, int w = 960, int h = 540, float dt = kDt) {
    g->logic(dt);
    g->guiPass(w, h, {}, std::move(press));
}

// The elements of the last pass with this text (label, button or texture id).
inline std::vector<GuiElement> drawn(TestGame& g, std::string_view text) {
    std::vector<GuiElement> out;
    for (const GuiElement& e : g->gui.elements())
        if (e.text == text) out.push_back(e);
    return out;
}

// The one element of the last pass with this text; fails the test if there is not exactly one.
inline GuiElement only(TestGame& g, std::string_view text) {
    std::vector<GuiElement> found = drawn(g, text);
    EXPECT_EQ(found.size(), 1u) << "elements drawn with the text \"" << text << "\"";
    return found.empty() ? GuiElement{} : found.front();
}

// Scene loads recorded so far, as (frame, build number).
inline std::vector<std::pair<std::uint64_t, int>> sceneLoads(TestGame& g) {
    std::vector<std::pair<std::uint64_t, int>> out;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Scene) out.emplace_back(e.frame, e.number);
    return out;
}

// Frames in which "fadeOut" was sent.
inline std::vector<std::uint64_t> fadeOuts(TestGame& g) {
    std::vector<std::uint64_t> out;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Message && e.text == "fadeOut") out.push_back(e.frame);
    return out;
}

inline void expectRect(const GuiElement& e, Rect r) {
    EXPECT_NEAR(e.rect.x, r.x, 1e-3) << e.text;
    EXPECT_NEAR(e.rect.y, r.y, 1e-3) << e.text;
    EXPECT_NEAR(e.rect.w, r.w, 1e-3) << e.text;
    EXPECT_NEAR(e.rect.h, r.h, 1e-3) << e.text;
}

}  // namespace tv::test
