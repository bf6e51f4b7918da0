// Registers the behaviours of src/game.
#include "game/config.h"
#include "game/register.h"
#include "game/stageconfig.h"

namespace tv {

void registerGame(Registry& r) {
    r.add<config>("config");
    r.add<stageconfig>("stageconfig");
}

}  // namespace tv
