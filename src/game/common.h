// Rules shared by the hostile classes: the tag vocabulary, the contact and death rules, the timed
// fire rule and the usual removal bound.
#pragma once

#include <string_view>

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

// The tags every contact rule of the game is written for (one per entity, set in its template).
namespace tags {

inline constexpr std::string_view player = "player";    // the fighter
inline constexpr std::string_view bullet = "bullet";    // the fighter's ordinary shots
inline constexpr std::string_view bullet2 = "bullet2";  // the fighter's strong shots
// scoring tags the fighter's shots act on
inline constexpr std::string_view moster = "moster";  // removed by the shot that scores on it
inline constexpr std::string_view moster11 = "moster11";
inline constexpr std::string_view moster12 = "moster12";
inline constexpr std::string_view moster13 = "moster13";
inline constexpr std::string_view moster15 = "moster15";
inline constexpr std::string_view monster4 = "monster4";
inline constexpr std::string_view monster5 = "monster5";  // hits the shared moster5Script pool
inline constexpr std::string_view boss = "boss";          // hits the shared boss1Script pool
// walls, rocks and shields
inline constexpr std::string_view moster2 = "moster2";  // indestructible shields
inline constexpr std::string_view shitou = "shitou";
inline constexpr std::string_view dashixia = "dashixia";
inline constexpr std::string_view tanup = "tanup";
inline constexpr std::string_view tanleft = "tanleft";

}  // namespace tags

// Hit points an ordinary and (for most classes) a strong shot of the fighter cost.
constexpr int kHitDamage = 1;
constexpr int kStrongHitDamage = 5;

// Contact rule, enemy side, for the fighter's shots: "bullet" costs `kHitDamage`, "bullet2"
// costs `strongHit` (pass 0 for a class that ignores strong shots). Returns true when the tag
// was one of the two.
inline bool takeShot(std::string_view otherTag, int& hp, int strongHit) {
    if (otherTag == tags::bullet) {
        hp -= kHitDamage;
        return true;
    }
    if (otherTag == tags::bullet2) {
        hp -= strongHit;
        return true;
    }
    return false;
}

// Death rule: dead once the hit points are below 0 (so 0 is still alive).
constexpr bool isDead(int hp) { return hp < 0; }

}  // namespace tv
