/*
 * Builds a game on in-memory parts and steps it, each frame running logic before the GUI pass.
 * Tests load a scene first and then run frames or look up entities by name.
 */
#include "test_support.h"

namespace tv::test {

TestGame::TestGame(const Registry& reg, BuildList builds, SettingMap stored, bool canQuit) {
    auto st = std::make_unique<MemorySettingsStorage>();
    st->stored = std::move(stored);
    // Taken before st is moved into the game, which owns the storage from then on.
    storage = st.get();
    Services s;
    s.ads = &ads;
    if (canQuit) s.quit = [this] { ++quits; };
    GameOptions o;
    o.recordEvents = true;
    game = std::make_unique<Game>(reg, std::move(builds), s, std::move(st), o);
}

void TestGame::load(const std::string& json) {
    auto r = game->loadSceneText(json, "test.json");
    ASSERT_TRUE(r.ok()) << r.error();
}

void TestGame::run(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        game->logic(dt);
        game->guiPass(960, 540);
    }
}

Entity* TestGame::find(std::string_view name) {
    Scene& s = game->scene();
    for (auto slot : s.order())
        if (Entity* e = s.at(slot); e && e->name == name && !e->removing()) return e;
    return nullptr;
}

// Unlike find, this also returns entities already marked for removal.
std::vector<Entity*> TestGame::all(std::string_view name) {
    std::vector<Entity*> out;
    Scene& s = game->scene();
    for (auto slot : s.order())
        if (Entity* e = s.at(slot); e && e->name == name) out.push_back(e);
    return out;
}

}  // namespace tv::test
