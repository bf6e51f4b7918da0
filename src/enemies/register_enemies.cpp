// Registers the behaviours of src/enemies (common, patterned, shots, turrets).
#include "enemies/Monster21Script.h"
#include "enemies/dian.h"
#include "enemies/mbScript.h"
#include "enemies/mbScriptdemo.h"
#include "enemies/mbScriptdemoangle.h"
#include "enemies/monster22Script.h"
#include "enemies/monster2Script.h"
#include "enemies/monster3Script.h"
#include "enemies/monster4Script.h"
#include "enemies/moster11Script.h"
#include "enemies/moster12Script.h"
#include "enemies/moster13Script.h"
#include "enemies/moster14Script.h"
#include "enemies/moster15Script.h"
#include "enemies/moster5Script.h"
#include "enemies/mosterBulltepreS.h"
#include "enemies/mosterTest1.h"
#include "enemies/paolp.h"
#include "enemies/sifangguai.h"
#include "enemies/sifangguaipao.h"
#include "enemies/staffcube.h"
#include "enemies/turrets.h"
#include "enemies/zabing1L.h"
#include "enemies/zabing1R.h"
#include "enemies/zabing4.h"
#include "enemies/zabingzuanyun.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv {

// Binds each behaviour class to a text name. The names are plain string literals, so renaming a
// class leaves its string unchanged and the compiler will not flag the mismatch.
void registerEnemies(Registry& r) {
    // Behaviours such as the turrets and moster5Script reach their class-level state through bb().
    useBlackboard(r);
    // common enemies
    r.add<monster2Script>("monster2Script");
    r.add<monster3Script>("monster3Script");
    r.add<monster22Script>("monster22Script");
    r.add<monster4Script>("monster4Script");
    r.add<moster11Script>("moster11Script");
    r.add<moster12Script>("moster12Script");
    r.add<moster13Script>("moster13Script");
    r.add<moster15Script>("moster15Script");
    // Its hit points sit on the blackboard, so instances do not have separate pools.
    r.add<moster5Script>("moster5Script");
    r.add<zabingzuanyun>("zabingzuanyun");
    r.add<dian>("dian");
    r.add<sifangguaipao>("sifangguaipao");
    r.add<staffcube>("staffcube");
    // patterned enemies and sweeping gunners
    r.add<Monster21Script>("Monster21Script");
    r.add<mosterBulltepreS>("mosterBulltepreS");
    r.add<zabing1L>("zabing1L");
    r.add<zabing1R>("zabing1R");
    r.add<zabing4>("zabing4");
    r.add<sifangguai>("sifangguai");
    // This gunner and mosterTest1 each keep their aim point on the blackboard, so two instances of
    // one class would push the same point.
    r.add<moster14Script>("moster14Script");
    r.add<mosterTest1>("mosterTest1");
    // enemy shots
    r.add<mbScript>("mbScript");
    r.add<mbFastScript>("mbFastScript");
    r.add<mbScriptdemo>("mbScriptdemo");
    r.add<mbScriptdemofast>("mbScriptdemofast");
    r.add<mbScriptdemo3>("mbScriptdemo3");
    r.add<mbScriptdemo14>("mbScriptdemo14");
    r.add<mbScriptdemo2>("mbScriptdemo2");
    r.add<mbScriptdemoangle>("mbScriptdemoangle");
    // switched turrets and emplacements
    r.add<boss1paotong>("boss1paotong");
    r.add<boss1paotonggenzong>("boss1paotonggenzong");
    r.add<bossfpaotong>("bossfpaotong");
    r.add<bossfpaotonggenzong>("bossfpaotonggenzong");
    // Same height limit and firing interval as bossfpaotonggenzong; a separate type gives it a
    // separate fire switch.
    r.add<bossfpaotonggenzong2>("bossfpaotonggenzong2");
    r.add<j2bpaotong>("j2bpaotong");
    r.add<j2paotong>("j2paotong");
    r.add<j3bpaotong>("j3bpaotong");
    // Built directly on GameBehaviourOf, like paotongzhixian, ptS and ptshitou; the other turrets
    // from turrets.h derive from SwitchedTurret, which takes the concrete class as its template
    // argument.
    r.add<paotong2b>("paotong2b");
    r.add<paotongzhixian>("paotongzhixian");
    r.add<paotongzhixian3>("paotongzhixian3");
    r.add<paotongzhixian4>("paotongzhixian4");
    r.add<paotongzhixian5>("paotongzhixian5");
    // Fires in the same rhythm as paotongzhixian5 but obeys its own switch.
    r.add<paotongzhixian6>("paotongzhixian6");
    r.add<ptS>("ptS");
    r.add<ptshitou>("ptshitou");
    // Neither paolp nor paolp35 consults a fire switch; the blackboard supplies their travel
    // speeds.
    r.add<paolp>("paolp");
    r.add<paolp35>("paolp35");
}

}  // namespace tv
