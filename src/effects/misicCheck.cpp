#include "effects/misicCheck.h"

namespace tv {

namespace {
constexpr float kFadeFromY = 19.0f;
constexpr float kChangeAtY = -25.0f;
constexpr float kVolumeStep = 0.1f;
}  // namespace

void misicCheck::audiodown() {
    if (!(clock() > nextFire)) return;
    nextFire = clock() + fireRate;
    // no lower bound: the source treats a volume below 0 as silence
    i -= kVolumeStep;
    if (Entity* cam = mainCamera()) cam->audio.setVolume(i);
}

void misicCheck::update() {
    moveDown(static_cast<float>(monsterSpeed) * dt());
    if (y() <= kFadeFromY) audiodown();
    if (y() <= kChangeAtY) {
        remove();
        if (Entity* cam = mainCamera()) {
            AudioSource& music = cam->audio;
            music.stop();
            music.setVolume(1);  // whatever the fade reached
            music.setClip(music2);
            music.play();
        }
    }
}

}  // namespace tv
