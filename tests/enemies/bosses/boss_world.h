// Test world for the elites and bosses: their registry with a stand-in scrolling background,
// a scene wrapper with an explosion template, the fighter's shots and the fighter itself parked
// off screen, and a way to land one contact of a given tag.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../../engine/test_support.h"
#include "engine/registry.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {

// Stands in for the terrain's scrolling background: only its speed field matters here.
class FakeBank final : public BehaviourOf<FakeBank> {
public:
    int monsterSpeed = 7;
    static FieldList fields() { return {{"monsterSpeed", &FakeBank::monsterSpeed}}; }
};

inline Registry bossRegistry() {
    Registry r;
    registerBosses(r);
    r.add<FakeBank>("bankScript");
    return r;
}

// A scene holding `entities` (JSON objects, comma-separated) plus:
//   template "boom" (an explosion) and "shot" (an enemy shot),
//   "bank" (a scrolling background), "b1"/"b2"/"pl" tagged "bullet"/"bullet2"/"player",
//   parked apart far off screen.
inline std::string sceneWith(const std::string& entities) {
    return R"({"templates": [{"name": "boom"}, {"name": "shot"}],
               "entities": [
                 {"name": "bank", "pos": [0, 40], "behaviours": {"bankScript": {"monsterSpeed": 7}}},
                 {"name": "b1", "tag": "bullet", "pos": [500, 500], "collider": {"circle": 0.2}},
                 {"name": "b2", "tag": "bullet2", "pos": [600, 500], "collider": {"circle": 0.2}},
                 {"name": "pl", "tag": "player", "pos": [700, 500], "collider": {"circle": 0.2}})" +
           (entities.empty() ? std::string() : ",\n" + entities) + "]}";
}

struct BossWorld {
    Registry reg = bossRegistry();
    TestGame g{reg};

    void load(const std::string& entities) { g.load(sceneWith(entities)); }

    // Lands one contact of `by` on `target` (teleports it there for a frame, then away again).
    void strike(const char* by, Entity& target) {
        Entity* s = g.find(by);
        ASSERT_NE(s, nullptr) << by;
        const Vec3 parked = s->localPosition;
        s->localPosition = target.position();
        g.run(1);
        s->localPosition = parked;
        g.run(1);
    }
    // Deals `points` of damage: strong shots of `strong` points while they fit, then ordinary ones.
    void damage(const char* name, int points, int strong) {
        while (points > 0) {
            Entity* e = g.find(name);
            ASSERT_NE(e, nullptr) << name << " gone with " << points << " points still to deal";
            if (strong > 0 && points >= strong) {
                strike("b2", *e);
                points -= strong;
            } else {
                strike("b1", *e);
                points -= 1;
            }
        }
    }

    int count(GameEvent::Type type, std::string_view text) const {
        int n = 0;
        for (const GameEvent& e : g.game->events())
            if (e.type == type && e.text == text) ++n;
        return n;
    }
    int spawned(std::string_view name) const { return count(GameEvent::Type::Spawn, name); }
    Blackboard& bb() { return blackboard(*g); }
    int bankSpeed() { return g.find("bank")->get<FakeBank>()->monsterSpeed; }
};

}  // namespace tv::test
