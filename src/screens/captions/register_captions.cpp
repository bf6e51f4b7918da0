// Registers the pause, tips and captions of src/screens/captions.
#include "game/register.h"

namespace tv {

void registerCaptions(Registry& r) {
    (void)r;
}

}  // namespace tv
