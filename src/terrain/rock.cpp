#include "terrain/rock.h"

namespace tv {

bool rockFlight(Entity& e, float dt, float speedX, float speedY, float entry, float top,
                bool& scr) {
    // both steps come from the speeds as they stood before this frame's moves
    const float sx = speedX * dt;
    const float sy = speedY * dt;
    // The entry fall is for a rock coming in. Applied to a rock already flying, it would hold
    // one that bounced upward just above its entry height for good (a climb slower than 10 per
    // second can never pass it), so it could never reach its top bound and leave.
    if (!scr && e.y() > entry) e.translate({0, -10.0f * dt, 0});
    if (scr || e.y() <= entry) {
        scr = true;
        e.translate({sx, 0, 0});
        e.translate({0, -sy, 0});
    }
    return e.y() <= -30.0f || (scr && e.y() >= top);
}

bool rockContact(std::string_view tag, float& speedX, float& speedY) {
    if (tag == "tanup") speedY = speedY * -0.99f;
    else if (tag == "tanleft" || tag == "shitou") speedX = speedX * -0.99f;
    return tag == "dashixia";
}

}  // namespace tv
