/*
 * From 3 seconds on, fadeOut is sent every frame until scene 1 loads.
 */
#include "screens/logo.h"

namespace tv {

void logo::update() {
    const float t = sceneTime();
    if (t >= 3.0f)
        if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
    if (t >= 5.0f) loadScene(1);
}

}  // namespace tv
