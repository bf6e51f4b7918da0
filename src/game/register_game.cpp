// Registers the behaviours of src/game.
#include "game/register.h"

namespace tv {

void registerGame(Registry& r) {
    (void)r;
}

}  // namespace tv
