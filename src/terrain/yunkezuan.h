// A cloud drifting down; once the fighter has touched it, it lifts away and fades out.
#pragma once

#include "game/behaviour.h"

namespace tv {

class yunkezuan final : public GameBehaviourOf<yunkezuan> {
public:
    int monsterSpeed = 0;
    bool coll = false;
    static FieldList fields() {
        return {{"monsterSpeed", &yunkezuan::monsterSpeed}, {"coll", &yunkezuan::coll}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    void disappear();
};

}  // namespace tv
