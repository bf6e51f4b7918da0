// Registers the behaviours of src/player.
#include "game/blackboard.h"
#include "game/register.h"
#include "player/bombScript.h"
#include "player/bulletScript.h"
#include "player/playerScript.h"
#include "player/playerScript_two.h"
#include "player/playerScriptbullet_yueya.h"
#include "player/playernone.h"
#include "player/playersuperScript.h"
#include "player/talvon.h"

namespace tv {

// Each behaviour is added under a string equal to its class name; renaming a class does not change
// its string.
void registerPlayer(Registry& r) {
    // The behaviours below share state through bb(), so the registry gets the blackboard too.
    useBlackboard(r);
    r.add<playerScript>("playerScript");
    r.add<playerScript_two>("playerScript_two");
    r.add<playernone>("playernone");
    r.add<playersuperScript>("playersuperScript");
    r.add<playerScriptbullet_yueya>("playerScriptbullet_yueya");
    r.add<bulletScript>("bulletScript");
    // Both shots come from the PlayerShot template but are separate types, so each has its own
    // entry.
    r.add<bulletScript2>("bulletScript2");
    r.add<bombScript>("bombScript");
    r.add<talvon>("talvon");
    r.add<talvon_shuangpai>("talvon_shuangpai");
    r.add<talvon_yueya>("talvon_yueya");
}

}  // namespace tv
