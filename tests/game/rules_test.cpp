// The shared resets touch exactly the fields they list.
#include "game/rules.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Fills a blackboard with values a reset has to change and values it must leave alone, calls one
// rules function on it and compares both groups, so a reset that grows or shrinks fails. No game
// or scene runs, and each test has a Blackboard of its own.
TEST(Rules, StageresetClearsThePerStageStateAndKeepsTheRest) {
    Blackboard bb;
    bb.stageconfig.boss11 = bb.stageconfig.boss5 = 2;
    bb.stageconfig.boss52 = bb.stageconfig.boss53 = bb.stageconfig.boss54 = 1;
    bb.stageconfig.return3 = true;
    bb.zhangai.monsterSpeed = 0;
    bb.paotongzhixian.bullettrue = bb.paotongzhixian3.bullettrue = true;
    bb.zacenai.des = true;
    bb.paolp35.outSpeed = bb.paolp.monsterSpeed = 3;
    bb.config = {.hp = -1, .talvon = 2, .supermode = false};
    // Set after the whole config has been replaced, because that assignment would put the score
    // back to its default.
    bb.config.playerScore = 500;
    stagereset(bb);
    EXPECT_EQ(bb.stageconfig.boss11, 0);
    EXPECT_EQ(bb.stageconfig.boss5, 0);
    // A sum of 3 means none of the three was cleared; clearing one would give 2.
    EXPECT_EQ(bb.stageconfig.boss52 + bb.stageconfig.boss53 + bb.stageconfig.boss54, 3);
    EXPECT_TRUE(bb.stageconfig.return3);
    EXPECT_EQ(bb.zhangai.monsterSpeed, 10);
    EXPECT_FALSE(bb.paotongzhixian.bullettrue);
    EXPECT_TRUE(bb.paotongzhixian3.bullettrue);
    EXPECT_FALSE(bb.zacenai.des);
    EXPECT_EQ(bb.paolp35.outSpeed, 10);
    EXPECT_EQ(bb.paolp.monsterSpeed, 10);
    EXPECT_TRUE(bb.config.supermode);
    EXPECT_EQ(bb.config.hp, 0);
    EXPECT_EQ(bb.config.talvon, 0);
    EXPECT_EQ(bb.config.playerScore, 500);
}

TEST(Rules, TurretSwitchOffSetCoversItsSixClassesOnly) {
    Blackboard bb;
    // All eight start switched on, so a flag the function skips can be told from one it clears;
    // the last two must survive.
    for (bool* b :
         {&bb.ptshitou.bullettrue, &bb.boss1paotonggenzong.bullettrue, &bb.paotong2b.bullettrue,
          &bb.bossfpaotong.bullettrue, &bb.bossfpaotonggenzong2.bullettrue,
          &bb.bossfpaotonggenzong.bullettrue, &bb.boss1paotong.bullettrue, &bb.ptS.bullettrue})
        *b = true;
    turretSwitchOff(bb);
    EXPECT_FALSE(bb.ptshitou.bullettrue || bb.boss1paotonggenzong.bullettrue ||
                 bb.paotong2b.bullettrue || bb.bossfpaotong.bullettrue ||
                 bb.bossfpaotonggenzong2.bullettrue || bb.bossfpaotonggenzong.bullettrue);
    EXPECT_TRUE(bb.boss1paotong.bullettrue);
    EXPECT_TRUE(bb.ptS.bullettrue);
}

}  // namespace
}  // namespace tv
