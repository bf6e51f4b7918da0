/*
 * Moves down every frame; at y 21.8 or below it raises zacenter.num and removes itself.
 */
#include "screens/EndScript.h"

#include "game/blackboard.h"

namespace tv {

void EndScript::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 21.8f) {
        bb().zacenter.num += 1;
        remove();
    }
}

}  // namespace tv
