// Steering, bounds and the super-mode look shared by the fighter forms.
#pragma once

#include "engine/entity.h"
#include "engine/input.h"

namespace tv {

// The fighter area: every form is kept inside it.
constexpr float kFighterMinX = -22.0f, kFighterMaxX = 22.0f;
constexpr float kFighterMinY = -16.0f, kFighterMaxY = 14.0f;
// How long a newly spawned fighter is protected.
constexpr float kSuperModeSeconds = 3.0f;
// Screen pixels of drag to units, on top of the form's own gain.
constexpr float kDragScale = 0.3f;

// Moves along the own x axis, then the own y axis, at `playerSpeed` units per second at full axis.
void axisSteer(Entity& e, const Input& in, int playerSpeed, float dt);
// Follows the first touch while it moves: its pixels since the last frame times `gain` x 0.3.
void dragSteer(Entity& e, const Input& in, float gain);
// Clamps x, then y, into the fighter area.
void keepInFighterArea(Entity& e);
// Outside super mode a fighter is drawn white; the alpha stays.
void whiten(Material& m);

}  // namespace tv
