// Rules shared by the hostile classes: the timed fire rule and the usual removal bound.
#pragma once

namespace tv {

// Timed fire rule: a shot is due when the clock is strictly past `nextFire`; it then sets
// `nextFire` to the clock plus the current `fireRate` and only afterwards replaces `fireRate`
// with the class's repeat interval (so the first gap uses the starting rate).
inline bool fireDue(float clock, float& nextFire, float& fireRate, float repeat) {
    if (!(clock > nextFire)) return false;
    nextFire = clock + fireRate;
    fireRate = repeat;
    return true;
}

// The same for classes whose `fireRate` is a whole number of seconds.
inline bool fireDue(float clock, float& nextFire, int& fireRate, int repeat) {
    if (!(clock > nextFire)) return false;
    nextFire = clock + static_cast<float>(fireRate);
    fireRate = repeat;
    return true;
}

// Most hostile entities remove themselves once they are this low (the bound itself included).
constexpr float kRemoveBelowY = -20.0f;

}  // namespace tv
