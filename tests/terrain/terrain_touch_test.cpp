// What touching the fighter (or a shot) does to each kind of terrain, and that every piece loads
// from a scene file with its fields.
#include <gtest/gtest.h>

#include "game/blackboard.h"
#include "terrain/bankScript.h"
#include "terrain/jiasu.h"
#include "terrain/shiLR.h"
#include "terrain/yunkezuanhei.h"
#include "terrain_support.h"

namespace tv::test {
namespace {

// Contact checks are driven by a table: each row becomes a scene with one terrain piece and one
// tagged toucher that overlap from the start, a few frames are run, and the hit points left on the
// blackboard are compared with the row. The loading check runs no frame and reads fields straight
// from the behaviours, so it sees the values as the scene gave them.
struct TouchCase {
    // Used both as the behaviour's key in the scene JSON and as the first half of the test name,
    // so it may hold only letters, digits and underscores.
    const char* cls;
    // Goes between the braces after that key; an empty string gives an empty object, so the scene
    // sets no field.
    const char* fields;
    const char* tag;  // of the entity that touches the piece
    int hpChange;
};

class TerrainTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TerrainTouch, OnlyDamagingPiecesCostTheFighterAHitPoint) {
    const TouchCase c = GetParam();
    TestGame g(gameRegistry());
    // Both circles have radius 1 and their centres are 0.5 apart, under the sum of 2, so they
    // overlap before anything moves. The toucher has a tag and a collider but no behaviour.
    g.load(
        sceneOf({piece("piece", "", 0, 0, 1, std::string("\"") + c.cls + "\": {" + c.fields + "}"),
                 piece("toucher", c.tag, 0, 0.5f, 1)}));
    // Set after loading so that the count starts from a known value. A damaging piece must leave
    // exactly 1 after three frames of running, so one that took a hit point on every frame of
    // contact would fail too.
    blackboard(*g).config.hp = 2;
    g.run(3);
    EXPECT_EQ(blackboard(*g).config.hp, 2 + c.hpChange) << c.cls << " touched by " << c.tag;
}

// Rows for the same piece differ in tag, which keeps names such as zhangai_player and
// zhangai_bullet distinct, as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainTouch,
    ::testing::Values(
        TouchCase{"zhangai", "", "player", -1},
        TouchCase{"zhangai0", R"("screen": -50, "dis": -60)", "player", -1},
        TouchCase{"zhangai35", R"("screen": -50, "dis": -60)", "player", -1},
        TouchCase{"zacenai", "", "player", -1}, TouchCase{"kuaiqiangfu", "", "player", -1},
        TouchCase{"shixia", "", "player", -1}, TouchCase{"shiLR", R"("move": 20)", "player", -1},
        TouchCase{"dashixia", "", "player", -1}, TouchCase{"jiashi2", "", "player", -1},
        TouchCase{"jiashiboss", R"("monsterSpeed": 0)", "player", -1},
        TouchCase{"kaiguanqiang", R"("monsterSpeed": 0)", "player", -1},
        // scenery that never hurts
        TouchCase{"zacenter", "", "player", 0}, TouchCase{"piaoL", "", "player", 0},
        TouchCase{"piaoR", "", "player", 0}, TouchCase{"plf", "", "player", 0},
        TouchCase{"prf", "", "player", 0}, TouchCase{"yunkezuan", "", "player", 0},
        TouchCase{"yunkezuanhei", "", "player", 0},
        // the fighter's shots pass through
        TouchCase{"zhangai", "", "bullet", 0}, TouchCase{"shixia", "", "bullet", 0},
        TouchCase{"jiashi2", "", "bullet", 0}),
    [](const auto& info) { return std::string(info.param.cls) + "_" + info.param.tag; });

TEST(TerrainScene, EveryPieceLoadsWithItsFields) {
    TestGame g(gameRegistry());
    g.load(R"({"templates": [{"name": "boom"}], "entities": [
      {"name": "bank", "behaviours": {"bankScript": {"monsterSpeed": 4, "start": 0.1, "end": -60.25}}},
      {"name": "cloud", "behaviours": {"yunkezuan": {"monsterSpeed": 2, "coll": false}}},
      {"name": "black", "behaviours": {"yunkezuanhei": {"monsterSpeed": 5, "coll": false, "target": "@bank",
                                                         "music2": "boss_theme"}}},
      {"name": "a", "behaviours": {"zhangai": {}, "zhangai0": {"monsterSpeed": 30, "screen": 5, "dis": -20},
                                   "zhangai35": {"monsterSpeed": 40, "screen": 6, "dis": -21},
                                   "zacenai": {}, "zacenter": {}, "kuaiqiangfu": {}}},
      {"name": "b", "behaviours": {"piaoL": {"target": "@a"}, "piaoR": {}, "plf": {"monsterSpeed": 3},
                                   "prf": {"monsterSpeed": 3}}},
      {"name": "c", "behaviours": {"jiasu": {"bspeed": 12, "target": "@bank", "monsterSpeed": 1.5},
                                   "jiasu2": {"bspeed": 1, "target": "@bank", "monsterSpeed": 0},
                                   "tiaozhengsudu": {"monsterSpeed": 10, "target": "@cloud"},
                                   "tiaozhengsuduALL": {}, "lookplayer": {"target": "@a"}}},
      {"name": "d", "behaviours": {
         "shixia": {"monsterSpeed_x": 1.5, "monsterSpeed_y": 8, "baozha": "@boom", "scr": false},
         "shiLR": {"monsterSpeed_x": 1, "monsterSpeed_y": 2, "baozha": "@boom", "scr": false, "move": 17.5},
         "dashixia": {"monsterSpeed_x": 0, "monsterSpeed_y": 6, "scr": false}}},
      {"name": "e", "behaviours": {
         "jiashi2": {"peng": false, "pengSpeed": 30, "left": true, "right": false},
         "jiashiboss": {"monsterSpeed": 8, "peng": false, "pengSpeed": 40, "left": false, "right": true},
         "kaiguanqiang": {"monsterSpeed": 9, "peng": false, "pengSpeed": 20, "left": true, "right": false}}}
    ]})");
    const auto* bank = g.find("bank")->get<bankScript>();
    EXPECT_EQ(bank->start, 0.1);  // kept as a double, not rounded to float
    // -60.25 is exact in float as well, so only the check on start can tell a double from a float.
    EXPECT_EQ(bank->end, -60.25);
    EXPECT_EQ(g.find("black")->get<yunkezuanhei>()->music2, "boss_theme");
    EXPECT_EQ(g.find("c")->get<jiasu>()->bspeed, 12);
    EXPECT_FLOAT_EQ(g.find("d")->get<shiLR>()->move, 17.5f);
}

}  // namespace
}  // namespace tv::test
