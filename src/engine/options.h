// The player's options (volumes, mute, vibration, reduced flashing), kept in the stored settings
// under keys of their own beside the game's, and read and written as one record.
#pragma once

#include <string_view>

#include "engine/settings.h"

namespace tv {

struct Options {
    static constexpr std::string_view kMusicVolume = "musicVolume";
    static constexpr std::string_view kEffectsVolume = "effectsVolume";
    static constexpr std::string_view kMute = "mute";
    static constexpr std::string_view kVibration = "vibration";
    static constexpr std::string_view kReducedFlashing = "reducedFlashing";

    float musicVolume = 1;    // 0..1
    float effectsVolume = 1;  // 0..1
    bool mute = false;
    bool vibration = true;
    bool reducedFlashing = false;

    // The stored options; absent keys, and values of the wrong kind or out of range (a hand-edited
    // file), read as the defaults. A volume stored as a whole number (0 or 1) is taken as it is.
    static Options read(const Settings& s);
    // Stores every option; unchanged values leave the settings clean.
    void write(Settings& s) const;

    // What the mixer applies: the volume, or silence while muted.
    float musicGain() const { return mute ? 0.0f : musicVolume; }
    float effectsGain() const { return mute ? 0.0f : effectsVolume; }

    // Whether a key is one of the options' (the settings file keeps them).
    static bool isOptionKey(std::string_view key);

    friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace tv
