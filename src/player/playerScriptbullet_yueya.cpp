/*
 * Spawns at most one shot per frame, when the trigger is held and the clock has passed nextFire.
 */
#include "player/playerScriptbullet_yueya.h"

#include "engine/input.h"

namespace tv {

void playerScriptbullet_yueya::update() {
    const bool trigger = input().touchCount() > 0 || input().axis("Fire1") != 0;
    if (!(clock() > nextFire) || !trigger) return;
    // Counted from the current clock, so missed intervals are not made up.
    nextFire = clock() + fireRate;
    spawn(bullet);
    if (entity().hasAudio) entity().audio.playOneShot(shoot);
}

}  // namespace tv
