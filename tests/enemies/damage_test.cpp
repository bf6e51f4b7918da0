// The shared damage model: hit points against ordinary and strong shots, the fighter's contact
// rule for every hostile class, and the death rule's explosion.
#include <gtest/gtest.h>

#include "enemies/moster14Script.h"
#include "enemies/moster15Script.h"
#include "enemies/staffcube.h"
#include "enemy_test_support.h"
#include "game/blackboard.h"

namespace tv::test {
namespace {

// Each row gives the shots that land in one frame and the outcome expected from their total.
// `explodes` is separate from `dies` because some classes vanish without leaving a "boom", as the
// moster12Script and mosterTest1 rows show.
struct HitCase {
    const char* label;
    const char* cls;
    const char* fields;
    int ordinary;  // "bullet" shots landing together
    int strong;    // "bullet2" shots landing together
    bool dies;
    bool explodes;  // leaves a "boom"
};

class EnemyHitPoints : public ::testing::TestWithParam<HitCase> {};

// Dropped shots touch only in the next frame, so the second run both lands them and applies the
// death rule; a class that died one frame later would fail here. Dropping them before the first
// run would mix the damage with the starting value that some classes set for themselves.
TEST_P(EnemyHitPoints, DiesInTheFrameItsHitPointsFallBelowZero) {
    const HitCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(c.cls, c.fields, 0, 0)));
    g.run(1);  // first frame: classes with a starting value set their hit points now
    drop(g, "hit1", {0, 0, 0}, c.ordinary);
    drop(g, "hit5", {0, 0, 0}, c.strong);
    g.run(1);
    EXPECT_EQ(g.find("e") == nullptr, c.dies);
    // The count must be exactly one, even when several shots land together and overshoot: three
    // strong shots on 10 hit points end at -5 and still leave a single "boom".
    EXPECT_EQ(spawnCount(g, "boom"), c.explodes ? 1 : 0);
}

// Zero speed keeps the enemy on the spot where the shots are dropped. "@boom" refers to the stock
// template of that name, which is how spawnCount can find the explosion afterwards.
constexpr const char* kStill = R"({"monsterSpeed": 0, "baozha": "@boom", "hp": 10})";
constexpr const char* kStillFromZero = R"({"monsterSpeed": 0, "baozha": "@boom", "hp": 0})";

// For "dian" an ordinary shot takes 1 and a strong one 5, and exactly zero is still alive. From
// 10, two strong shots leave 0 and it survives; one more ordinary shot makes -1 and it dies. The
// moster13Script pair works the same way from 15: 1 + 3 * 5 = 16 leaves -1. Rows with strong shots
// and no death for moster12Script, mosterTest1 and paolp pin down that these classes react to
// "bullet" alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyHitPoints,
    ::testing::Values(
        HitCase{"AliveAtZero", "dian", kStillFromZero, 0, 0, false, false},
        HitCase{"ZeroDiesOnTheNextHit", "dian", kStillFromZero, 1, 0, true, true},
        HitCase{"TenSurvivesTenHits", "dian", kStill, 10, 0, false, false},
        HitCase{"TenDiesOnTheEleventh", "dian", kStill, 11, 0, true, true},
        HitCase{"TenSurvivesTwoStrong", "dian", kStill, 0, 2, false, false},
        HitCase{"TenDiesOnTheThirdStrong", "dian", kStill, 0, 3, true, true},
        HitCase{"TwoStrongAndOneOrdinary", "dian", kStill, 1, 2, true, true},
        // classes that set their own starting hit points on their first frame
        HitCase{"Moster12TakesTen", "moster12Script", R"({"monsterSpeed": 0, "hp": 99})", 10, 0,
                false, false},
        HitCase{"Moster12VanishesOnTheEleventh", "moster12Script", R"({"monsterSpeed": 0})", 11, 0,
                true, false},
        HitCase{"Moster12IgnoresStrongShots", "moster12Script", R"({"monsterSpeed": 0})", 0, 3,
                false, false},
        HitCase{"Moster13TakesFifteen", "moster13Script",
                R"({"monsterSpeed": 0, "baozha": "@boom"})", 15, 0, false, false},
        HitCase{"Moster13ExplodesOnSixteen", "moster13Script",
                R"({"monsterSpeed": 0, "baozha": "@boom"})", 1, 3, true, true},
        HitCase{"Zabing4TakesThree", "zabing4", R"({"monsterSpeed": 0, "baozha": "@boom"})", 3, 0,
                false, false},
        HitCase{"Zabing4DiesOnOneStrong", "zabing4", R"({"monsterSpeed": 0, "baozha": "@boom"})", 0,
                1, true, true},
        HitCase{"Moster14FromSceneData", "moster14Script", kStill, 0, 3, true, true},
        HitCase{"MosterTest1TakesTwoHundred", "mosterTest1", R"({"monsterSpeed": 0})", 200, 0,
                false, false},
        HitCase{"MosterTest1VanishesAfter", "mosterTest1", R"({"monsterSpeed": 0})", 201, 0, true,
                false},
        HitCase{"MosterTest1IgnoresStrongShots", "mosterTest1", R"({"monsterSpeed": 0})", 0, 50,
                false, false},
        HitCase{"Moster15NeverDies", "moster15Script", R"({"monsterSpeed": 0})", 50, 50, false,
                false},
        HitCase{"SifangguaipaoShotsDoNothing", "sifangguaipao", kStillFromZero, 5, 5, false, false},
        HitCase{"PaolpLosesOneToAnOrdinaryShot", "paolp", R"({"hp": 0, "baozha": "@boom"})", 1, 0,
                true, true},
        HitCase{"PaolpSurvivesWithHitPointsLeft", "paolp", R"({"hp": 1, "baozha": "@boom"})", 1, 0,
                false, false},
        HitCase{"PaolpIgnoresStrongShots", "paolp", R"({"hp": 0, "baozha": "@boom"})", 0, 3, false,
                false},
        HitCase{"Paolp35LikePaolp", "paolp35",
                R"({"hp": 0, "baozha": "@boom", "screen": 0, "dis": -100})", 1, 3, true, true},
        HitCase{"SwitchedTurretsCannotBeShot", "boss1paotong", "{}", 20, 20, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

// One hit takes the boss from 0 to -1. The run goes on for several frames after the death so that
// a stage end counted more than once would push boss5 past 1.
TEST(EnemyDamage, Moster14DeathEndsItsStageOnce) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("moster14Script", kStillFromZero, 0, 0)));
    g.run(1);
    drop(g, "hit1", {0, 0, 0});
    g.run(5);
    EXPECT_EQ(blackboard(*g).stageconfig.boss5, 1);
    EXPECT_EQ(g.find("e"), nullptr);
}

// Three ordinary hits take 2 down to -1, and the two strong shots add nothing; at 5 each they
// would have given -11. The shots land in the very first frame, so the result also shows that the
// class keeps the hit points from the scene. It stays alive below zero, which is why its field can
// still be read.
TEST(EnemyDamage, Moster15CountsOrdinaryHitsOnly) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("moster15Script", R"({"monsterSpeed": 0, "hp": 2})", 0, 20)));
    drop(g, "hit1", {0, 20, 0}, 3);
    drop(g, "hit5", {0, 20, 0}, 2);
    g.run(1);
    ASSERT_NE(g.find("e"), nullptr);
    EXPECT_EQ(g.find("e")->get<moster15Script>()->hp, -1);
}

// One strong shot takes 1 down to -4, and the fighter's touch changes neither side's hit points.
// The entity has to be found before its colour is read, since a removed one would leave nothing to
// inspect.
TEST(EnemyDamage, StaffcubeTurnsRedInsteadOfDying) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("staffcube", R"({"monsterSpeed": 0, "hp": 1})", 0, 0)));
    drop(g, "hit5", {0, 0, 0});
    drop(g, "ram", {0, 0, 0});
    g.run(2);
    Entity* e = g.find("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->get<staffcube>()->hp, -4);
    EXPECT_EQ(e->material.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(blackboard(*g).config.hp, 0) << "the staff cube never hurts the fighter";
}

// Touching the fighter: what it costs the fighter, and whether the hostile thing breaks.
struct RamCase {
    const char* cls;
    const char* fields;
    int fighterHp;  // config.hp after the contact (from 0)
    // Whether the hostile entity is gone after the contact, whatever its own hit points are.
    bool breaks;
};

class FighterContact : public ::testing::TestWithParam<RamCase> {};

// The fighter is dropped before the first frame, so the contact is settled in the same frame in
// which the class starts up. One frame is enough for both results and leaves no time for a second
// contact to be charged.
TEST_P(FighterContact, CostsTheFighterOneHitPoint) {
    const RamCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(c.cls, c.fields, 0, 0)));
    drop(g, "ram", {0, 0, 0});
    g.run(1);
    EXPECT_EQ(blackboard(*g).config.hp, c.fighterHp);
    EXPECT_EQ(g.find("e") == nullptr, c.breaks);
}

// In this table the breaking classes are monster4Script, mosterBulltepreS and the ones whose names
// start with "mb"; the others survive the touch. staffcube and moster5Script are the two that cost
// the fighter nothing. The class name doubles as the test name, so a class can have only one row
// here.
INSTANTIATE_TEST_SUITE_P(
    Cases, FighterContact,
    ::testing::Values(
        RamCase{"monster2Script", "{}", -1, false}, RamCase{"monster3Script", "{}", -1, false},
        RamCase{"monster22Script", "{}", -1, false}, RamCase{"monster4Script", "{}", -1, true},
        RamCase{"moster11Script", "{}", -1, false}, RamCase{"moster12Script", "{}", -1, false},
        RamCase{"moster13Script", "{}", -1, false}, RamCase{"moster15Script", "{}", -1, false},
        RamCase{"moster5Script", "{}", 0, false},  // it has no contact rule at all
        RamCase{"zabingzuanyun", "{}", -1, false}, RamCase{"dian", "{}", -1, false},
        RamCase{"sifangguaipao", "{}", -1, false}, RamCase{"staffcube", "{}", 0, false},
        RamCase{"Monster21Script", "{}", -1, false}, RamCase{"mosterBulltepreS", "{}", -1, true},
        RamCase{"zabing1L", "{}", -1, false}, RamCase{"zabing1R", "{}", -1, false},
        RamCase{"zabing4", "{}", -1, false}, RamCase{"sifangguai", "{}", -1, false},
        RamCase{"moster14Script", "{}", -1, false}, RamCase{"mosterTest1", "{}", -1, false},
        RamCase{"mbScript", "{}", -1, true}, RamCase{"mbFastScript", "{}", -1, true},
        RamCase{"mbScriptdemo", "{}", -1, true}, RamCase{"mbScriptdemofast", "{}", -1, true},
        RamCase{"mbScriptdemo3", "{}", -1, true}, RamCase{"mbScriptdemo14", "{}", -1, true},
        RamCase{"mbScriptdemo2", "{}", -1, true}, RamCase{"mbScriptdemoangle", "{}", -1, true},
        RamCase{"boss1paotong", "{}", -1, false}, RamCase{"j3bpaotong", "{}", -1, false},
        RamCase{"paotongzhixian", "{}", -1, false}, RamCase{"paotong2b", "{}", -1, false},
        RamCase{"ptS", "{}", -1, false}, RamCase{"ptshitou", "{}", -1, false},
        RamCase{"paolp", "{}", -1, false}, RamCase{"paolp35", R"({"dis": -100})", -1, false}),
    [](const auto& info) { return std::string(info.param.cls); });

}  // namespace
}  // namespace tv::test
