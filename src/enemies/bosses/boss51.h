// A gunner boss that stops and fires a shot every frame while its aim point circles the play area.
#pragma once

#include "game/behaviour.h"

namespace tv {

class boss51 final : public GameBehaviourOf<boss51> {
public:
    int monsterSpeed = 0;
    Template bullet;
    int hp = 0;
    bool reast = true;
    float fireRate = 0;  // gap between the first and second shots; 0 afterwards
    int bulletpre = 0;   // edge the aim point travels: 0 bottom, 1 right, 2 top, 3 left
    int excursion = 1;   // the aim point's step along the bottom edge
    static FieldList fields() {
        return {{"monsterSpeed", &boss51::monsterSpeed},
                {"bullet", &boss51::bullet},
                {"hp", &boss51::hp},
                {"reast", &boss51::reast},
                {"fireRate", &boss51::fireRate},
                {"bulletpre", &boss51::bulletpre},
                {"excursion", &boss51::excursion}};
    }
    void update() override;
    void onContact(Entity& other) override;

private:
    float nextFire = 0;
};

}  // namespace tv
