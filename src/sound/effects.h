// The one-shot sound effects, by id.
#pragma once

#include <string_view>

#include "sound/sound.h"

namespace tv::sound {

inline constexpr std::string_view kEffectIds[] = {
    "shoot",  "shoot2", "bomb",  "hit",      "explode", "explode_big", "pickup",
    "button", "pause",  "alarm", "continue", "coin",    "life_lost"};

Clip makeEffect(std::string_view id);  // unknown id -> empty Clip

}  // namespace tv::sound
