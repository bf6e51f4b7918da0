#include "enemies/sifangguai.h"

#include "game/blackboard.h"
#include "game/common.h"

namespace tv {

void sifangguai::update() {
    const float s = static_cast<float>(monsterSpeed) * dt();
    if (y() > 17.0f) moveDown(s);
    if (y() <= 17.0f) moveDown(s);  // the frame that crosses 17 takes both steps
    if (y() <= -30.0f) remove();    // its circle may dip below the usual bound
    if (y() < 17.0f) entity().rotateZ(static_cast<float>(rotate) * dt());
}

void sifangguai::onContact(Entity& other) {
    if (other.tag == tags::player) --bb().config.hp;
}

}  // namespace tv
