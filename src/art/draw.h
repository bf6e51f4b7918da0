// The drawing functions behind the sprite catalogue; each gets the cell size in pixels and a
// variant.
#pragma once

#include "art/canvas.h"

namespace tv::art::draw {

// Player side (draw_player.cpp)
Canvas fighter(int w, int h,
               int variant);  // 0 standard, 1 crescent wingmen, 2 side pods, 3 variant
Canvas hitbox(int w, int h, int variant);
Canvas shot(int w, int h, int variant);       // 0 shot, 1 piercing, 2 bomb
Canvas enemyShot(int w, int h, int variant);  // 0 round, 1 fast needle, 2 big orb
Canvas pickup(int w, int h, int variant);     // 0 crescent, 1 twin, 2 plain
void fighterAt(Canvas& c,
               int variant);  // the bare fighter in the current transform, ~100 units tall

// Enemies (draw_enemies.cpp)
Canvas enemy(int w, int h, int variant);  // common and patterned enemies, see catalogue order
Canvas elite(int w, int h, int variant);  // 1..5
Canvas boss(int w, int h, int variant);   // 1..5, 6 final
Canvas bossHub(int w, int h, int variant);
Canvas bossOrb(int w, int h, int variant);
Canvas turret(int w, int h, int variant);  // 0 turret, 1 big, 2 emplacement

// Terrain (draw_terrain.cpp)
Canvas rock(int w, int h, int variant);   // 0 small, 1 big
Canvas wall(int w, int h, int variant);   // 0 left, 1 right
Canvas block(int w, int h, int variant);  // 0 block, 1 pillar, 2 centre piece, 3 piece, 4 drifter
Canvas cloud(int w, int h, int variant);  // 0 white, 1 dark

// Effects (draw_effects.cpp): whole sheets
Canvas explosion(int w, int h, int variant);  // 0 normal, 1 big
Canvas spark(int w, int h, int variant);
Canvas smoke(int w, int h, int variant);

// Feedback drawn by the GUI (draw_feel.cpp): 0 HUD band, 1 bar, 2 hit burst, 3 debris, 4 banner
Canvas feel(int w, int h, int variant);

// Grounds (draw_backgrounds.cpp): 1..5 stages, 6 final, 7 title, 8 ending
Canvas background(int w, int h, int variant);
// Rows [rowBegin, rowEnd) of background(w, h, variant), the same pixels, drawing only those rows.
Canvas backgroundRows(int w, int h, int variant, int rowBegin, int rowEnd);

// Screens (draw_screens.cpp)
Canvas logo(int w, int h, int variant);
Canvas title(int w, int h, int variant);
Canvas fade(int w, int h, int variant);
Canvas gameOver(int w, int h, int variant);
Canvas button(int w, int h, int variant);  // 0 normal, 1 hover, 2 pressed
Canvas panel(int w, int h, int variant);
Canvas focusRing(int w, int h, int variant);  // the keyboard focus around a button
Canvas rating(int w, int h, int variant);     // 1..7

}  // namespace tv::art::draw
