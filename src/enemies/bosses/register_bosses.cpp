// Registers the elites, bosses and approach controllers of src/enemies/bosses.
#include "game/register.h"

namespace tv {

void registerBosses(Registry& r) {
    (void)r;
}

}  // namespace tv
