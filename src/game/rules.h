// Resets of per-stage state shared by the game-state rules, the stage director and the
// game-over screen.
#pragma once

#include "game/blackboard.h"

namespace tv {

// The reset applied on a continue or exit: boss counters boss11..boss5, the shared scroll
// speed, the straight turret switch, the obstacle clearing flag, the emplacement speeds and the
// fighter's super mode, hit counter and wingman form, in this order.
void stagereset(Blackboard& bb);

// Switches off the boss and rock turrets that a continue must not find firing.
void turretSwitchOff(Blackboard& bb);

}  // namespace tv
