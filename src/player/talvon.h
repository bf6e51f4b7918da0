// The wingman pickups: they drift down and, when the fighter flies into one, replace it with a
// new fighter form. talvon changes nothing shared; talvon_shuangpai and talvon_yueya record the
// form so that it survives respawns and stage changes.
#pragma once

#include "game/behaviour.h"
#include "game/blackboard.h"

namespace tv {

// What the three pickups share: their fields and how they move. `Out` is the class's own
// class-level speed above the line `screen`.
template <class T, BbOutSpeed Blackboard::*Out>
class WingmanPickup : public GameBehaviourOf<T> {
public:
    int monsterSpeed = 35;   // at or below the line `screen`
    int screen = 0;          // above this y the pickup moves at the class-level outSpeed
    int dis = 0;             // at or below this y it removes itself
    Template player_talvon;  // the fighter form spawned on contact
    static FieldList fields() {
        return {{"monsterSpeed", &WingmanPickup::monsterSpeed},
                {"screen", &WingmanPickup::screen},
                {"dis", &WingmanPickup::dis},
                {"player_talvon", &WingmanPickup::player_talvon}};
    }

    void update() override {
        const float line = static_cast<float>(screen);
        // both moves apply in the frame that crosses the line
        if (this->y() > line)
            this->moveDown(static_cast<float>((this->bb().*Out).outSpeed) * this->dt());
        if (this->y() <= line) this->moveDown(static_cast<float>(monsterSpeed) * this->dt());
        if (this->y() <= static_cast<float>(dis)) this->remove();
    }
};

// Swaps the fighter for its form and changes nothing shared, so the form does not carry over.
class talvon final : public WingmanPickup<talvon, &Blackboard::talvon> {
public:
    void onContact(Entity& other) override;
};

// Records wingman form 2 before the spawn, so the new form's creation step already sees it.
class talvon_shuangpai final
    : public WingmanPickup<talvon_shuangpai, &Blackboard::talvon_shuangpai> {
public:
    void onContact(Entity& other) override;
};

// Records wingman form 1 only after the spawn: the new form's creation step sees the old value.
class talvon_yueya final : public WingmanPickup<talvon_yueya, &Blackboard::talvon_yueya> {
public:
    void onContact(Entity& other) override;
};

}  // namespace tv
