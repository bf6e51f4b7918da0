/*
 * Polls the input each frame; the first press stamps skippedAt_, and from then on every frame asks
 * the camera to fade until the scene changes.
 */
#include "screens/captions/captionSkip.h"

#include <algorithm>

#include "engine/input.h"

namespace tv {

namespace {
constexpr int kNextScene = 4;
}  // namespace

// Call once per frame, even after the skip: it also stores the fire button's state for the next
// edge test.
bool captionSkip::pressed() {
    const Input& in = input();
    const bool fireDown = in.fire1 > 0;
    const bool fireEdge = fireDown && !fireWasDown_;
    fireWasDown_ = fireDown;
    const bool tap = std::any_of(in.touches.begin(), in.touches.end(),
                                 [](const Touch& t) { return t.phase == TouchPhase::Began; });
    return fireEdge || tap || !in.keysDown.empty();
}

void captionSkip::update() {
    const bool press = pressed();
    if (skippedAt_ < 0 && press) skippedAt_ = sceneTime();
    if (skippedAt_ < 0) return;
    if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
    if (sceneTime() - skippedAt_ >= fadeSeconds) loadScene(kNextScene);
}

}  // namespace tv
