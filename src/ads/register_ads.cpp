// Registers the behaviours of src/ads.
#include "game/register.h"

namespace tv {

void registerAds(Registry& r) {
    (void)r;
}

}  // namespace tv
