// Registers the behaviours of src/ads.
#include "ads/ADgameover.h"
#include "ads/UADS.h"
#include "ads/adnetInstate.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv {

void registerAds(Registry& r) {
    useBlackboard(r);
    r.add<UADS>("UADS");
    r.add<ADgameover>("ADgameover");
    r.add<adnetInstate>("adnetInstate");
}

}  // namespace tv
