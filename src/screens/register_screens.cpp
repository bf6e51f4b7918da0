// Registers the behaviours of src/screens.
#include "game/register.h"

namespace tv {

void registerScreens(Registry& r) {
    (void)r;
}

}  // namespace tv
