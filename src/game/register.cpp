/*
 * Runs the per-subsystem registration functions inside a static's initialiser, so concurrent first
 * calls still build one registry, and later calls return that same object.
 */
#include "game/register.h"

namespace tv {

const Registry& gameRegistry() {
    static const Registry registry = [] {
        Registry r;
        registerGame(r);
        registerPlayer(r);
        registerEnemies(r);
        registerBosses(r);
        registerTerrain(r);
        registerScreens(r);
        registerCaptions(r);
        registerAds(r);
        registerEffects(r);
        registerFieldRanges(r);
        return r;
    }();
    return registry;
}

}  // namespace tv
