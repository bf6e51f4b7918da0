/*
 * Moves a fighter by axes or by the first touch and pulls it back into bounds; the forms steer
 * first and clamp last, so the clamp sees the whole move.
 */
#include "player/fighter.h"

namespace tv {

void axisSteer(Entity& e, const Input& in, int playerSpeed, float dt) {
    const float speed = static_cast<float>(playerSpeed);
    e.translate({speed * in.axis("Horizontal") * dt, 0, 0});
    e.translate({0, speed * in.axis("Vertical") * dt, 0});
}

void dragSteer(Entity& e, const Input& in, float gain) {
    if (in.touchCount() < 1) return;
    const Touch& t = in.touches[0];
    if (t.phase != TouchPhase::Moved) return;
    // No dt here, as the pixels are already one frame's distance: 10 pixels at gain 0.2 move 10 x
    // 0.2 x 0.3 = 0.6 units.
    e.translate({t.dx * gain * kDragScale, t.dy * gain * kDragScale, 0});
}

void keepInFighterArea(Entity& e) {
    const Vec3 was = e.position();
    Vec3 p = was;
    // written as "not below" / "not above" so that the bound itself also snaps
    if (!(p.x < kFighterMaxX)) p.x = kFighterMaxX;
    if (!(p.x > kFighterMinX)) p.x = kFighterMinX;
    if (!(p.y > kFighterMinY)) p.y = kFighterMinY;
    if (!(p.y < kFighterMaxY)) p.y = kFighterMaxY;
    if (!(p == was)) e.setPosition(p);
}

void whiten(Material& m) {
    m.color.r = 1;
    m.color.g = 1;
    m.color.b = 1;
}

}  // namespace tv
