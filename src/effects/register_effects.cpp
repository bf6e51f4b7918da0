// Registers the behaviours of src/effects.
#include "game/register.h"

namespace tv {

void registerEffects(Registry& r) {
    (void)r;
}

}  // namespace tv
