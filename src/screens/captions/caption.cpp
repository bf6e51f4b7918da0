#include "screens/captions/caption.h"

namespace tv {

namespace {
constexpr float kFadeSeconds = 2.0f;
constexpr int kNextScene = 4;
}  // namespace

void caption::update() {
    const float t = sceneTime();
    // sent again in every frame until the scene changes
    if (t >= static_cast<float>(num)) {
        if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
    }
    if (t >= static_cast<float>(num) + kFadeSeconds) loadScene(kNextScene);
}

}  // namespace tv
