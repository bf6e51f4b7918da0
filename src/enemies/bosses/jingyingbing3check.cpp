/*
 * Sinks at a steady 10 units per second and uses its own height as a timeline: first one target
 * and the music fade out, then a second target fades in, and at the bottom the camera changes
 * clip.
 */
#include "enemies/bosses/jingyingbing3check.h"

#include "enemies/bosses/boss_common.h"
#include "game/common.h"

namespace tv {

void jingyingbing3check::update() {
    moveDown(10.0f * dt());
    // the bands overlap: below -5 both fades run in the same frame
    if (y() <= 15.0f) {
        disappear(target);
        audiodown();
    }
    if (y() <= -5.0f) appear(target2);
    if (y() <= kRemoveBelowY) {
        if (Entity* cam = mainCamera(); cam && cam->hasAudio) {
            cam->audio.stop();
            // Undoes the fade, or the new clip would start at the lowered volume.
            cam->audio.setVolume(1);
            cam->audio.setClip(music2);
            cam->audio.play();
        }
        remove();
    }
}

// The 0.1 is per frame and not scaled by dt, so a full fade takes about ten frames at any frame
// rate.
void jingyingbing3check::disappear(EntityRef t) { fadeAlpha(resolve(t), -0.1f, clock()); }

void jingyingbing3check::appear(EntityRef t) { fadeAlpha(resolve(t), 0.1f, clock()); }

void jingyingbing3check::audiodown() {
    if (!(clock() > nextFire)) return;
    nextFire = clock() + fireRate;
    i -= 0.1f;
    if (Entity* cam = mainCamera(); cam && cam->hasAudio) cam->audio.setVolume(i);
}

}  // namespace tv
