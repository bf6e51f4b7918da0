// The keyboard fighter form: axis steering, "z" to change the steering speed, "j" to fire, and
// a return to the standard form once no standard form has run for five whole seconds.
#pragma once

#include "game/behaviour.h"

namespace tv {

class playersuperScript final : public GameBehaviourOf<playersuperScript> {
public:
    Template player;  // the standard form to return to
    Template bullet;  // fired while bulletcheck is 0
    Template bomb;    // fired while bulletcheck is 1
    int bulletcheck = 0;
    float fireRate = 0.1f;  // the first gap; every later one is kRepeat
    float nextFire = 0;     // clock time after which the next shot may go
    static FieldList fields() {
        return {{"player", &playersuperScript::player},
                {"bullet", &playersuperScript::bullet},
                {"bomb", &playersuperScript::bomb},
                {"bulletcheck", &playersuperScript::bulletcheck},
                {"fireRate", &playersuperScript::fireRate},
                {"nextFire", &playersuperScript::nextFire}};
    }
    void update() override;

    static constexpr float kRepeat = 0.5f;
    static constexpr int kReturnSeconds = 5;
};

}  // namespace tv
