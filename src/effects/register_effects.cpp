// Registers the behaviours of src/effects.
#include "effects/FPSVALUE.h"
#include "effects/MX.h"
#include "effects/Xza.h"
#include "effects/acm.h"
#include "effects/bg3.h"
#include "effects/gudingFPS.h"
#include "effects/misicCheck.h"
#include "effects/stageFeel.h"
#include "effects/tietudonghua.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv {

// Ties each effect type to the name it is registered under, here spelled like the type. A new
// effect needs its header included above and an add here; useBlackboard goes ahead of the
// behaviours.
void registerEffects(Registry& r) {
    useBlackboard(r);
    r.add<acm>("acm");
    r.add<tietudonghua>("tietudonghua");
    r.add<bg3>("bg3");
    r.add<Xza>("Xza");
    r.add<MX>("MX");
    r.add<misicCheck>("misicCheck");
    r.add<FPSVALUE>("FPSVALUE");
    r.add<gudingFPS>("gudingFPS");
    r.add<stageFeel>("stageFeel");
}

}  // namespace tv
