/*
 * Five captions share one fade step, fadeCaption, driven by scene time. stagevalue runs it
 * unconditionally, the others only in frames where their blackboard condition holds. While that
 * condition is false a caption is neither faded nor removed.
 */
#include "screens/captions/tipsvalue.h"

#include "game/blackboard.h"

namespace tv {

namespace {
constexpr float kShowUntil = 5.0f;
constexpr float kGoneAfter = 10.0f;
constexpr float kFadeStep = 0.1f;  // per frame, not per second
}  // namespace

bool fadeCaption(Material& material, float t) {
    float& alpha = material.color.a;
    // Both time tests are strict, so at exactly 5 s the opacity rests. The last step up is not
    // clamped: 0.95 becomes 1.05.
    if (t > 0 && t < kShowUntil && alpha < 1) alpha += kFadeStep;
    // no lower bound: below 0 draws as fully transparent
    if (t > kShowUntil) alpha -= kFadeStep;
    return t > kGoneAfter;
}

void stagevalue::disappear() {
    if (fadeCaption(material(), sceneTime())) remove();
}
void stagevalue::update() { disappear(); }

void tipsvalue::disappear() {
    if (fadeCaption(material(), sceneTime())) remove();
}
void tipsvalue::update() {
    if (bb().config.superctn == 1) disappear();
}

void tipsvalue3::disappear() {
    if (fadeCaption(material(), sceneTime())) {
        bb().stageconfig.return3 = false;
        remove();
    }
}
void tipsvalue3::update() {
    if (bb().stageconfig.return3) disappear();
}

void tipsvalue30::disappear() {
    if (fadeCaption(material(), sceneTime())) remove();
}
void tipsvalue30::update() {
    if (bb().config.superctn == 2) disappear();
}

void tipsvalue999::disappear() {
    if (fadeCaption(material(), sceneTime())) remove();
}
void tipsvalue999::update() {
    if (bb().config.superctn > 2) disappear();
}

}  // namespace tv
