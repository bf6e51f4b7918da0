// Sprite-sheet animation by steps: a run of cells of a grid, one cell per `fireRate` seconds
// at most one per frame, optionally removing its entity after the sixth cell.
#pragma once

#include "game/behaviour.h"

namespace tv {

class tietudonghua final : public GameBehaviourOf<tietudonghua> {
public:
    int colCount = 4;       // cells across the sheet
    int rowCount = 4;       // cells down the sheet
    int rowNumber = 0;      // row of the run's first cell
    int colNumber = 0;      // column of the run's first cell
    int totalCells = 4;     // cells in the run
    Vec2 offset{0, 0};      // last texture offset set
    int fps = 10;           // kept for the scene data; the rate is `fireRate`
    bool once = false;      // remove the entity when the sixth cell (index 5) comes up
    int index = 0;          // current cell of the run
    float fireRate = 0.1f;  // seconds per cell
    static FieldList fields() {
        return {{"colCount", &tietudonghua::colCount},
                {"rowCount", &tietudonghua::rowCount},
                {"rowNumber", &tietudonghua::rowNumber},
                {"colNumber", &tietudonghua::colNumber},
                {"totalCells", &tietudonghua::totalCells},
                {"offset", &tietudonghua::offset},
                {"fps", &tietudonghua::fps},
                {"once", &tietudonghua::once},
                {"index", &tietudonghua::index},
                {"fireRate", &tietudonghua::fireRate}};
    }
    void update() override;

private:
    float nextFire = 0;
};

}  // namespace tv
