// Registers the behaviours of src/game.
#include "game/blackboard.h"
#include "game/config.h"
#include "game/register.h"
#include "game/stageconfig.h"

namespace tv {

void registerGame(Registry& r) {
    useBlackboard(r);
    r.add<config>("config");
    r.requireField("config", "player");  // a stage without its fighter template cannot respawn
    r.add<stageconfig>("stageconfig");
}

}  // namespace tv
