/*
 * Sinks until y reaches 0, then holds its own speed and the linked strip's at zero. A player
 * contact there sets `coll`, and a later update removes the cloud and switches the main camera's
 * audio to `music2`.
 */
#include "terrain/yunkezuanhei.h"

#include "game/common.h"
#include "terrain/bankScript.h"
#include "terrain/link.h"

namespace tv {

void yunkezuanhei::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= 0) {
        monsterSpeed = 0;
        // Repeated every frame at this height, so a strip speed written meanwhile, by jiasu for
        // example, is overwritten.
        if (auto* bank = linkedBehaviour<bankScript>(*this, resolve(target), "target", "bankScript",
                                                     warned_))
            bank->monsterSpeed = 0;
    }
    if (y() <= kRemoveBelowY) remove();
    if (material().color.a < 0) remove();
    if (coll) {
        remove();
        Entity* cam = mainCamera();
        // Without a camera that has audio the music stays as it is, but the cloud still goes.
        if (cam && cam->hasAudio) {
            cam->audio.stop();
            cam->audio.setVolume(1);
            cam->audio.playOneShot(music2);
            cam->audio.setLoop(true);
        }
        disappear();
    }
}

void yunkezuanhei::onContact(Entity& other) {
    // only a cloud that has stopped can be touched away
    if (other.tag == "player" && y() <= 0) coll = true;
}

void yunkezuanhei::disappear() {
    monsterSpeed = -15;
    if (clock() > 0) material().color.a -= 0.1f;
}

}  // namespace tv
