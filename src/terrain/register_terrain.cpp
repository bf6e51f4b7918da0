// Registers the behaviours of src/terrain.
#include "game/blackboard.h"
#include "game/register.h"
#include "terrain/bankScript.h"
#include "terrain/dashixia.h"
#include "terrain/jiashi2.h"
#include "terrain/jiashiboss.h"
#include "terrain/jiasu.h"
#include "terrain/jiasu2.h"
#include "terrain/kaiguanqiang.h"
#include "terrain/kuaiqiangfu.h"
#include "terrain/lookplayer.h"
#include "terrain/piaoL.h"
#include "terrain/piaoR.h"
#include "terrain/plf.h"
#include "terrain/prf.h"
#include "terrain/shiLR.h"
#include "terrain/shixia.h"
#include "terrain/tiaozhengsudu.h"
#include "terrain/tiaozhengsuduALL.h"
#include "terrain/yunkezuan.h"
#include "terrain/yunkezuanhei.h"
#include "terrain/zacenai.h"
#include "terrain/zacenter.h"
#include "terrain/zhangai.h"
#include "terrain/zhangai0.h"
#include "terrain/zhangai35.h"

namespace tv {

// Ties each class to a name string spelled exactly like the class, capitals included.
void registerTerrain(Registry& r) {
    useBlackboard(r);
    // obstacles and the pieces that ride the shared speeds
    r.add<zhangai>("zhangai");
    r.add<zhangai0>("zhangai0");
    r.add<zhangai35>("zhangai35");
    r.add<zacenai>("zacenai");
    r.add<zacenter>("zacenter");
    r.add<kuaiqiangfu>("kuaiqiangfu");
    r.add<piaoL>("piaoL");
    r.add<piaoR>("piaoR");
    r.add<plf>("plf");
    r.add<prf>("prf");
    r.add<yunkezuan>("yunkezuan");
    r.add<yunkezuanhei>("yunkezuanhei");
    // speed zones and scenery movers
    r.add<jiasu>("jiasu");
    // Unlike jiasu, it needs no linked entity, since it writes only to the blackboard.
    r.add<jiasu2>("jiasu2");
    r.add<tiaozhengsudu>("tiaozhengsudu");
    r.add<tiaozhengsuduALL>("tiaozhengsuduALL");
    // jiasu and yunkezuanhei find this class through their `target` links and write its
    // `monsterSpeed` directly.
    r.add<bankScript>("bankScript");
    r.add<lookplayer>("lookplayer");
    // rocks and walls
    r.add<shixia>("shixia");
    r.add<shiLR>("shiLR");
    // shixia and shiLR shatter on an entity whose tag is "dashixia"; that test reads the tag, not
    // the name registered here.
    r.add<dashixia>("dashixia");
    // jiashi2 takes its descent speed from the blackboard, while jiashiboss and kaiguanqiang each
    // use their own field.
    r.add<jiashi2>("jiashi2");
    r.add<jiashiboss>("jiashiboss");
    r.add<kaiguanqiang>("kaiguanqiang");
}

}  // namespace tv
