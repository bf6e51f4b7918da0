// Flight and bounce rules shared by the falling rocks shixia, shiLR and dashixia.
#pragma once

#include <string_view>

#include "engine/entity.h"

namespace tv {

// One frame of a rock: while coming in above `entry` it falls at 10; once at or below it
// (re-read after that fall) `scr` is set and from then on it flies freely by the frame's steps,
// sideways then down. Returns true when it has left its bounds: y <= -30, or y >= `top` once in
// free flight.
bool rockFlight(Entity& e, float dt, float speedX, float speedY, float entry, float top, bool& scr);

// Applies a bounce for a contact tag: "tanup" turns the vertical speed back, "tanleft" and
// "shitou" the sideways one, each keeping 99 %. Returns true for "dashixia", which shatters it.
bool rockContact(std::string_view tag, float& speedX, float& speedY);

}  // namespace tv
