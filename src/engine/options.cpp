/*
 * Converts between the options record and the key-value settings, checking each value on the way
 * in so that one bad entry does not affect the others.
 */
#include "engine/options.h"

#include <cmath>
#include <variant>

namespace tv {

namespace {

float readVolume(const Settings& s, std::string_view key) {
    auto it = s.values().find(key);
    if (it == s.values().end()) return 1;
    float v = 1;
    if (const float* f = std::get_if<float>(&it->second)) v = *f;
    else v = static_cast<float>(std::get<int>(it->second));
    // Out-of-range values are not clamped: 1.5, -0.2 and NaN all read as full volume.
    return std::isfinite(v) && v >= 0 && v <= 1 ? v : 1.0f;
}

bool readSwitch(const Settings& s, std::string_view key, bool def) {
    const int v = s.getInt(key, def ? 1 : 0);
    // Only 0 and 1 count; a stored 2 gives the default.
    return v == 0 || v == 1 ? v == 1 : def;
}

}  // namespace

Options Options::read(const Settings& s) {
    Options o;
    o.musicVolume = readVolume(s, kMusicVolume);
    o.effectsVolume = readVolume(s, kEffectsVolume);
    o.mute = readSwitch(s, kMute, false);
    o.vibration = readSwitch(s, kVibration, true);
    o.reducedFlashing = readSwitch(s, kReducedFlashing, false);
    return o;
}

// Stores the volumes themselves, not the muted gains, so unmuting after a reload restores them.
void Options::write(Settings& s) const {
    s.setFloat(kMusicVolume, musicVolume);
    s.setFloat(kEffectsVolume, effectsVolume);
    s.setInt(kMute, mute ? 1 : 0);
    s.setInt(kVibration, vibration ? 1 : 0);
    s.setInt(kReducedFlashing, reducedFlashing ? 1 : 0);
}

// Must name every key that write() stores.
bool Options::isOptionKey(std::string_view key) {
    return key == kMusicVolume || key == kEffectsVolume || key == kMute || key == kVibration ||
           key == kReducedFlashing;
}

}  // namespace tv
