/*
 * Per-frame steps that several bosses call from their own updates. The functions keep no state
 * themselves: warning flags, speeds, directions and timers belong to the caller and come in by
 * reference, so each boss runs independently. Fighter positions and the choice of form are read
 * from the blackboard, which these functions never write.
 */
#include "enemies/bosses/boss_common.h"

#include <string>

#include "engine/game.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "game/common.h"

namespace tv {

void stopBackground(const Behaviour& self, EntityRef target, bool& warned) {
    Entity* t = self.entity().scene().get(target);
    if (t) {
        if (Behaviour* b = t->find("bankScript")) {
            // The type test guards the cast below, which writes through the pointer as an int; a
            // field of another type ends in the log message instead.
            if (const FieldInfo* f = b->behaviourClass().field("monsterSpeed");
                f && f->type == FieldType::Int) {
                *static_cast<int*>(f->access(*b)) = 0;
                return;
            }
        }
    }
    if (warned) return;
    warned = true;
    self.game().log(self.entity().scene().file() + ": " + self.entity().name + ": " +
                    std::string(self.className()) + ".target" +
                    (t ? " has no bankScript with an int monsterSpeed" : " is not set"));
}

const BbPlayerScript* followedFighter(const Blackboard& bb) {
    if (bb.config.talvon == 0) return &bb.playerScript;
    if (bb.config.talvon > 0) return &bb.playerScript_two;
    return nullptr;
}

Routine xianlu(Entity& self, const Blackboard& bb, bool byForm, float amtToMove_X) {
    const BbPlayerScript* fighter = byForm ? followedFighter(bb) : &bb.playerScript;
    if (!fighter) co_return;
    if (self.x() > fighter->x) {
        co_await wait(0.2f);
        self.translate({-amtToMove_X, 0, 0});
    }
    // Compared afresh after the wait above, so a step past the fighter, say from 5.1 to 4.9 with
    // the fighter at 5, is answered by a step back 0.2 s later.
    if (self.x() < fighter->x) {
        co_await wait(0.2f);
        self.translate({amtToMove_X, 0, 0});
    }
}

void swayStep(Entity& self, Sway rule, float clock, float dt, int& monsterLr, int& left,
              float& nextFire, float& fireRate) {
    if (left == 0 && self.y() <= rule.height && fireDue(clock, nextFire, fireRate, rule.interval))
        ++monsterLr;
    // Read after the rising tick, so reaching the limit turns the direction in the same frame.
    // With limit 3 and `left` at 0 the speed climbs 0, 1, 2, 3, then falls through 0 to -3 before
    // it climbs again.
    int v = monsterLr;
    bool falling;
    if (v >= rule.limit) {
        left = 1;
        falling = true;
    } else if (v <= -rule.limit) {
        left = 0;
        falling = false;
    } else {
        // Between the limits the speed alone does not tell the direction, so `left` carries it
        // from frame to frame.
        falling = left == 1;
    }
    // Falling ticks ignore the height rule, and the lowered speed already applies to this frame's
    // move.
    if (falling && fireDue(clock, nextFire, fireRate, rule.interval)) v = --monsterLr;
    // a positive speed moves toward its own -x
    self.translate({-static_cast<float>(v) * dt, 0, 0});
}

void fadeAlpha(Entity* target, float delta, float clock) {
    if (!target || !(clock > 0)) return;
    target->material.color.a += delta;
}

}  // namespace tv
