// Registers the behaviours of src/terrain.
#include "game/register.h"

namespace tv {

void registerTerrain(Registry& r) {
    (void)r;
}

}  // namespace tv
