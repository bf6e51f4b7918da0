// Registers the behaviours of src/player.
#include "game/register.h"

namespace tv {

void registerPlayer(Registry& r) {
    (void)r;
}

}  // namespace tv
