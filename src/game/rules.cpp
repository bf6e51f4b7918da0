/*
 * Writes plain blackboard fields, which outlive a scene, so the next stage finds these values as
 * it loads. config::update runs both functions on a super continue, and has to do so before its
 * loadScene call.
 */
#include "game/rules.h"

namespace tv {

void stagereset(Blackboard& bb) {
    BbStageconfig& s = bb.stageconfig;
    s.boss11 = 0;
    s.boss12 = 0;
    s.boss2 = 0;
    s.boss22 = 0;
    s.boss3 = 0;
    s.boss32 = 0;
    s.boss4 = 0;
    s.boss42 = 0;
    s.boss5 = 0;
    bb.zhangai.monsterSpeed = 10;
    bb.paotongzhixian.bullettrue = false;
    bb.zacenai.des = false;
    bb.paolp35.outSpeed = 10;
    bb.paolp.monsterSpeed = 10;
    bb.config.supermode = true;
    bb.config.hp = 0;
    bb.config.talvon = 0;
}

void turretSwitchOff(Blackboard& bb) {
    bb.ptshitou.bullettrue = false;
    bb.boss1paotonggenzong.bullettrue = false;
    bb.paotong2b.bullettrue = false;
    bb.bossfpaotong.bullettrue = false;
    bb.bossfpaotonggenzong2.bullettrue = false;
    bb.bossfpaotonggenzong.bullettrue = false;
}

}  // namespace tv
