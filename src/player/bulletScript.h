// The fighter's shots. Both fly straight up and score on contact; bulletScript stops at the
// first enemy it scores on, bulletScript2 passes through the common ones.
#pragma once

#include <string_view>

#include "game/behaviour.h"
#include "game/blackboard.h"

namespace tv {

// Shots above this height have left the screen.
constexpr float kShotTopY = 17.0f;

template <class T, bool PassesThrough>
class PlayerShot : public GameBehaviourOf<T> {
public:
    int bulletSpeed = 0;   // upward, units per second
    Template baozha;       // explosion left where a "moster" is destroyed
    Template zidantexiao;  // hit flash on a "moster13"
    static FieldList fields() {
        return {{"bulletSpeed", &PlayerShot::bulletSpeed},
                {"baozha", &PlayerShot::baozha},
                {"zidantexiao", &PlayerShot::zidantexiao}};
    }

    void update() override {
        this->translate(0, static_cast<float>(bulletSpeed) * this->dt());
        if (!(this->y() < kShotTopY)) this->remove();
    }

    // Every contact with a scoring tag scores, even for a shot already asked to go this frame.
    void onContact(Entity& other) override {
        const std::string_view tag = other.tag;
        Blackboard& bb = this->bb();
        int& score = bb.config.playerScore;
        if (tag == "moster") {
            score += 35;
            if (!PassesThrough) this->remove();
            this->spawn(baozha);
            this->remove(other);
        } else if (tag == "moster11" || tag == "moster12" || tag == "moster15") {
            score += 35;
            if (!PassesThrough) this->remove();
        } else if (tag == "moster13") {
            score += 35;
            this->spawn(zidantexiao);
            if (!PassesThrough) this->remove();
        } else if (tag == "moster2" || tag == "shitou" || tag == "dashixia") {
            this->remove();  // shields and rocks absorb every shot
        } else if (tag == "monster4") {
            score += 50;
            this->remove();
            this->remove(other);
        } else if (tag == "monster5") {
            score += 65;
            bb.moster5Script.hp -= 1;  // shared by every "monster5"; the shot flies on
        } else if (tag == "boss") {
            score += 10;
            this->remove();
            bb.boss1Script.hp -= 1;
        }
    }
};

class bulletScript final : public PlayerShot<bulletScript, false> {};
class bulletScript2 final : public PlayerShot<bulletScript2, true> {};

}  // namespace tv
