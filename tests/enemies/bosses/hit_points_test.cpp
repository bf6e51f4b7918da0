// Hit points of the elites and bosses: how much damage each takes, what a strong shot costs it,
// and what its death leaves (explosion, stage counter, removal).
#include <gtest/gtest.h>

#include "boss_world.h"

namespace tv::test {
namespace {

// One row of the tables below, which both tests run.
struct HpCase {
    const char* name;
    const char* behaviour;        // the "behaviours" object of the entity under test
    int survives;                 // points of damage it survives; one more kills it
    int strong;                   // what one "bullet2" costs it (0: strong shots do nothing)
    // A pointer to member lets one test body read a different counter for each class.
    int BbStageconfig::*counter;  // its stage counter, or nullptr
    bool explodes;
};

void PrintTo(const HpCase& c, std::ostream* os) { *os << c.name; }

class HitPoints : public ::testing::TestWithParam<HpCase> {};

// The rule checked here is that 0 hit points is still alive and only a value below 0 kills. With
// 30 points, the 30th hit leaves 0 and the enemy stays; the next leaves -1 and it dies.
TEST_P(HitPoints, SurvivesItsHitPointsAndDiesOnTheNextPointOfDamage) {
    const HpCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 5], "collider": {"circle": 1}, "behaviours": )" +
           std::string(c.behaviour) + "}");
    // Damage done before this frame would be lost for the classes that set their own starting
    // value in it.
    w.g.run(1);  // the first frame sets the class's starting hit points
    w.damage("it", c.survives, c.strong);
    w.g.run(3);
    // Must stop the test on failure, because the entity is dereferenced for the last strike.
    ASSERT_NE(w.g.find("it"), nullptr) << "died after only " << c.survives << " points";
    EXPECT_EQ(w.spawned("boom"), 0);
    // A null pointer to member can't be applied to the object, so classes without a counter skip
    // this check.
    if (c.counter) {
        EXPECT_EQ(w.bb().stageconfig.*(c.counter), 0);
    }

    w.strike("b1", *w.g.find("it"));
    // Three frames instead of one, so that a counter raised again or a second explosion would
    // show.
    w.g.run(3);
    EXPECT_EQ(w.g.find("it"), nullptr) << "survived " << c.survives + 1 << " points";
    EXPECT_EQ(w.spawned("boom"), c.explodes ? 1 : 0);
    if (c.counter) {
        EXPECT_EQ(w.bb().stageconfig.*(c.counter), 1) << "the counter rises by exactly 1";
    }
}

TEST_P(HitPoints, StrongShotCostsItsClassValue) {
    const HpCase c = GetParam();
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 5], "collider": {"circle": 1}, "behaviours": )" +
           std::string(c.behaviour) + "}");
    w.g.run(1);
    Entity* it = w.g.find("it");
    // Looks the field up by name, which spares the test from knowing the class. It relies on the
    // class under test being the first behaviour of the entity.
    const FieldInfo* hp = it->behaviours[0]->behaviourClass().field("hp");
    ASSERT_NE(hp, nullptr);
    // A reference into the live object, so later reads see each change without another lookup.
    int& points = *static_cast<int*>(hp->access(*it->behaviours[0]));
    const int before = points;
    w.strike("b2", *it);
    // Read right after the strike with no frame between, so nothing but the hit can have changed
    // the value.
    EXPECT_EQ(before - points, c.strong);
    const int fighter = w.bb().config.hp;
    w.strike("pl", *it);
    EXPECT_EQ(w.bb().config.hp, fighter - 1) << "touching the fighter costs it one hit point";
    EXPECT_EQ(before - points, c.strong) << "touching the fighter does not hurt the enemy";
}

// A null with the exact member pointer type, for the rows whose class has no stage counter.
constexpr int BbStageconfig::*kNone = nullptr;

// Where the row's JSON gives hp, the enemy survives exactly that many points. Rows without it,
// such as jingyingbing3 with 15, check the value the class sets itself. A strong shot costs
// jingyingbing2 only 3, the other elites 5.
INSTANTIATE_TEST_SUITE_P(
    Elites, HitPoints,
    ::testing::Values(
        HpCase{"jingyingbing1boss", R"({"jingyingbing1boss": {"baozha": "@boom"}})", 30, 5,
               &BbStageconfig::boss11, true},
        HpCase{"jingyingbing2", R"({"jingyingbing2": {"hp": 12, "baozha": "@boom"}})", 12, 3, kNone,
               true},
        HpCase{"jingyingbing2boss",
               R"({"jingyingbing2boss": {"hp": 40, "baozha": "@boom", "target": "@bank"}})", 40, 5,
               &BbStageconfig::boss2, true},
        HpCase{"Sjingyingbing2", R"({"Sjingyingbing2": {"hp": 10, "baozha": "@boom"}})", 10, 5,
               kNone, true},
        HpCase{"jingyingbing3", R"({"jingyingbing3": {"baozha": "@boom"}})", 15, 5, kNone, true},
        HpCase{"jingyingbing32", R"({"jingyingbing32": {"baozha": "@boom"}})", 15, 5, kNone, true},
        HpCase{"jingyingbing3boss",
               R"({"jingyingbing3boss": {"hp": 50, "baozha": "@boom", "target": "@bank"}})", 50, 5,
               &BbStageconfig::boss3, true},
        HpCase{"jingyingbing4boos",
               R"({"jingyingbing4boos": {"hp": 60, "baozha": "@boom", "target": "@bank"}})", 60, 5,
               &BbStageconfig::boss4, true},
        HpCase{"jingyingbing5", R"({"jingyingbing5": {"baozha": "@boom"}})", 15, 5, kNone, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rule for hp holds here: boss1, bossfinal and boss51 give none and are checked against
// 200, 1000 and 100.
INSTANTIATE_TEST_SUITE_P(
    Bosses, HitPoints,
    ::testing::Values(HpCase{"boss1", R"({"boss1": {"baozha": "@boom", "target": "@bank"}})", 200,
                             5, &BbStageconfig::boss12, true},
                      HpCase{"boss2Script", R"({"boss2Script": {"hp": 45, "baozha": "@boom"}})", 45,
                             5, &BbStageconfig::boss22, true},
                      HpCase{"boss32", R"({"boss32": {"hp": 70, "baozha": "@boom"}})", 70, 5,
                             &BbStageconfig::boss32, true},
                      HpCase{"BOSS4",
                             R"({"BOSS4": {"hp": 160, "baozha": "@boom", "target": "@bank"}})", 160,
                             5, &BbStageconfig::boss42, true},
                      HpCase{"BOSS5", R"({"BOSS5": {"hp": 80, "baozha": "@boom"}})", 80, 5,
                             &BbStageconfig::boss52, true},
                      HpCase{"bossfinal",
                             R"({"bossfinal": {"baozha": "@boom", "target": "@bank"}})", 1000, 5,
                             &BbStageconfig::boss53, true},
                      // fires every frame once low; ends no stage and leaves no explosion
                      HpCase{"boss51", R"({"boss51": {"bullet": "@shot"}})", 100, 0, kNone, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The scene gives 0 hit points, which still counts as alive, so two frames pass without the flag
// being set. A single ordinary hit then takes it to -1.
TEST(BossDeath, Boss32ClearsTheStageObstaclesWhenItDies) {
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, 5], "collider": {"circle": 1},
               "behaviours": {"boss32": {"hp": 0, "baozha": "@boom"}}})");
    w.g.run(2);
    EXPECT_FALSE(w.bb().zacenai.des);
    w.strike("b1", *w.g.find("it"));
    // No frame runs after the strike, so the flag has to be set while the hit itself is handled.
    EXPECT_TRUE(w.bb().zacenai.des);
}

}  // namespace
}  // namespace tv::test
