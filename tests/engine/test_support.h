// Helpers for engine and behaviour tests: a registry of small test behaviours, a game on a
// scene given as text, and stepping frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game.h"
#include "engine/headless_ads.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "engine/settings.h"

namespace tv::test {

// A game with event recording, in-memory settings and headless ads.
struct TestGame {
    // `canQuit`: the platform lets the player leave (a desktop); each quit is counted.
    explicit TestGame(const Registry& reg, BuildList builds = {}, SettingMap stored = {},
                      bool canQuit = false);
    Game& operator*() { return *game; }
    Game* operator->() { return game.get(); }

    // Loads a scene from JSON text (fails the test on an error).
    void load(const std::string& json);
    // Runs n frames of dt seconds (each with one GUI pass on a 960x540 screen).
    void run(int n, float dt = 1.0f / 60.0f);
    Entity* find(std::string_view name);
    std::vector<Entity*> all(std::string_view name);

    HeadlessAds ads;
    int quits = 0;
    MemorySettingsStorage* storage = nullptr;
    std::unique_ptr<Game> game;
};

}  // namespace tv::test
