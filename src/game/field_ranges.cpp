// What scene files may give the number fields of the game's behaviours. A common field name keeps
// one meaning across classes, so most ranges go by name; every other int and float field takes the
// engine's default range. docs/scene-format.md lists the same table.
#include "game/register.h"

namespace tv {

void registerFieldRanges(Registry& r) {
    // speeds, in units (or degrees) per second
    for (const char* speed : {"monsterSpeed", "monsterSpeed_x", "monsterSpeed_y", "bulletSpeed",
                              "bombSpeed", "bspeed", "pengSpeed", "move", "rotate"})
        r.limit(speed, {-10000, 10000});
    // the fighter's drag steering factor
    r.limit("speed", {0, 100});
    // timers, in seconds
    r.limit("fireRate", {0, 3600});
    r.limit("updateInterval", {0.01, 3600});
    // rates
    r.limit("fadeSpeed", {0, 1000});
    r.limit("framesPerSecond", {0, 1000});
    r.limit("fps", {0, 1000});
    // sprite sheets: cells across and down, a run of cells and where it starts (a sheet of no
    // cells is left as the scene drew it; the products stay far inside 32 bits)
    for (const char* cells : {"uvAnimationTileX", "uvAnimationTileY", "colCount", "rowCount"})
        r.limit(cells, {0, 1024});
    r.limit("totalCells", {0, 1 << 20});
    r.limit("index", {0, 1 << 20});
    r.limit("colNumber", {0, 1024});
    r.limit("rowNumber", {0, 1024});
    // the GUI scaling rule's reference screen and button widths, in reference units
    r.limit("m_fScreenWidth", {0, 100000});
    r.limit("m_fScreenHeight", {0, 100000});
    r.limit("m_fScaleWidth", {0, 1000});
    r.limit("m_fScaleHeight", {0, 1000});
    r.limit("guiWidth", {0, 10000});
}

}  // namespace tv
