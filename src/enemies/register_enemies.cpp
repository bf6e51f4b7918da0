// Registers the behaviours of src/enemies.
#include "game/register.h"

namespace tv {

void registerEnemies(Registry& r) {
    (void)r;
}

}  // namespace tv
