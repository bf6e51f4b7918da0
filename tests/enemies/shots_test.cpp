// The enemy shots: straight flight along their own axis, the aimed shots' headings (with the
// zero guard), their removal bounds and contacts.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/mbScriptdemo.h"
#include "enemy_test_support.h"
#include "game/blackboard.h"

namespace tv::test {
namespace {

// Each test builds a small scene in memory, sets the shared blackboard values the shots read,
// steps the game a frame at a time and compares the shots' positions with arithmetic done here.
// The blackboard is filled before the scene loads, so a shot finds its target in place when it
// takes its heading in the first frame. Four tables drive most of the checks: headings, removal
// bounds, shield contacts and, through the helper below, the angle each class stores. Movement is
// checked as a difference per frame of 1/60 s, so speeds are in units per second.
constexpr float kDt = 1.0f / 60.0f;
constexpr double kPi = 3.14159265358979323846;

// One aimed shot and everything it could aim at. Positions left as {} are (0, 0), and rows that
// are not about a second form leave talvon at 0.
struct HeadingCase {
    const char* label;
    const char* cls;
    Vec2 shot;
    Vec2 fighter;  // playerScript
    Vec2 second;   // playerScript_two
    int talvon;
    // Written to both gunners' blackboard entries, so a row need not say which of them its class
    // reads.
    Vec2 aim;        // both gunners' aim points
    double heading;  // radians
    int speed;
    // False for mbScriptdemo3, which flies along its heading but leaves its angle field at 0.
    bool storesAngle;
};

class AimedHeading : public ::testing::TestWithParam<HeadingCase> {};

// The component type has to be known at compile time, so the caller picks the instantiation from
// the class name. get<S>() must find that component on the entity, as its result is dereferenced
// unchecked.
template <class S>
float storedAngle(Entity& e) {
    return e.get<S>()->angle;
}

TEST_P(AimedHeading, FliesStraightAtWhereItsTargetWas) {
    const HeadingCase& c = GetParam();
    TestGame g(gameRegistry());
    blackboard(*g).playerScript.x = c.fighter.x;
    blackboard(*g).playerScript.y = c.fighter.y;
    blackboard(*g).playerScript_two.x = c.second.x;
    blackboard(*g).playerScript_two.y = c.second.y;
    blackboard(*g).config.talvon = c.talvon;
    blackboard(*g).moster14Script = {c.aim.x, c.aim.y};
    blackboard(*g).mosterTest1 = {c.aim.x, c.aim.y};
    g.load(enemyScene(enemyAt(c.cls, "{}", c.shot.x, c.shot.y)));
    Entity* e = g.find("e");
    // One frame both fixes the heading and makes the first step, so the offset from the start is
    // already a full step.
    g.run(1);
    // At speed 20 a step is 1/3 unit; at 40 it is 2/3.
    const double step = c.speed * static_cast<double>(kDt);
    EXPECT_NEAR(e->x() - c.shot.x, step * std::cos(c.heading), 1e-5);
    EXPECT_NEAR(e->y() - c.shot.y, step * std::sin(c.heading), 1e-5);
    const std::string cls = c.cls;
    // The last branch takes whatever is not named above it, which for the present rows means
    // mbScriptdemo2. A row with a further class needs its own branch, or the wrong component is
    // asked for.
    const float angle = cls == "mbScriptdemo"       ? storedAngle<mbScriptdemo>(*e)
                        : cls == "mbScriptdemofast" ? storedAngle<mbScriptdemofast>(*e)
                        : cls == "mbScriptdemo3"    ? storedAngle<mbScriptdemo3>(*e)
                        : cls == "mbScriptdemo14"   ? storedAngle<mbScriptdemo14>(*e)
                                                    : storedAngle<mbScriptdemo2>(*e);
    if (c.storesAngle) {
        // Expected headings run from 0 up to 2 pi, so a stored angle must not be negative: down
        // and right by (3, -4) is about 5.356, not -0.927, although both give the same flight.
        EXPECT_NEAR(angle, c.heading, 2e-6);
    } else {
        EXPECT_EQ(angle, 0.0f);
    }
    // the heading is kept: the fighter moving away does not bend the shot
    blackboard(*g).playerScript.x = blackboard(*g).playerScript_two.x = 100;
    blackboard(*g).moster14Script.mbx = blackboard(*g).mosterTest1.mbx = 100;
    // Measured from here, the second step shows the heading alone; a shot that aimed again would
    // now turn towards x = 100.
    const Vec3 before = e->position();
    g.run(1);
    EXPECT_NEAR(e->x() - before.x, step * std::cos(c.heading), 1e-5);
    EXPECT_NEAR(e->y() - before.y, step * std::sin(c.heading), 1e-5);
}

// About 0.927 radians, the slope of a 3-4-5 triangle, so a 1/3 unit step along it is 0.2 across
// and 0.267 up.
const double kAtan43 = std::atan(4.0 / 3.0);

// A row's heading is the direction from the shot's origin to its target. For OffsetOrigin the
// origin is (3, 3) and the fighter (0, 0), giving (-3, -3) and 225 degrees, or 1.25 pi.
// Moster14AimPoint goes from (0, 10) to (10, 0), giving (10, -10) and 315 degrees. Positions a
// class should ignore are put elsewhere, so reading the wrong one changes the heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimedHeading,
    ::testing::Values(
        // exactly level: the zero guard gives deltay the fighter's side
        HeadingCase{"LevelFighterLeft", "mbScriptdemo", {5, 0}, {0, 0}, {}, 0, {}, kPi, 20, true},
        HeadingCase{"LevelFighterRight", "mbScriptdemo", {-5, 0}, {0, 0}, {}, 0, {}, 0, 20, true},
        // exactly above: straight down
        HeadingCase{
            "DirectlyAbove", "mbScriptdemo", {0, 10}, {0, 0}, {}, 0, {}, 1.5 * kPi, 20, true},
        HeadingCase{
            "FighterAbove", "mbScriptdemo", {0, -5}, {0, 5}, {}, 0, {}, 0.5 * kPi, 20, true},
        // origin on the fighter: +1e-7 on both axes, 45 degrees
        HeadingCase{
            "CoincidingOrigin", "mbScriptdemo", {2, 3}, {2, 3}, {}, 0, {}, 0.25 * kPi, 20, true},
        // the four quadrants
        HeadingCase{"UpRight", "mbScriptdemo", {0, 0}, {3, 4}, {}, 0, {}, kAtan43, 20, true},
        HeadingCase{"UpLeft", "mbScriptdemo", {0, 0}, {-3, 4}, {}, 0, {}, kPi - kAtan43, 20, true},
        HeadingCase{
            "DownLeft", "mbScriptdemo", {0, 0}, {-3, -4}, {}, 0, {}, kPi + kAtan43, 20, true},
        HeadingCase{
            "DownRight", "mbScriptdemo", {0, 0}, {3, -4}, {}, 0, {}, 2 * kPi - kAtan43, 20, true},
        // a wingman form flying: the second form's position is the target
        HeadingCase{
            "SecondForm", "mbScriptdemo", {0, 0}, {-3, -4}, {3, 4}, 1, {}, kAtan43, 20, true},
        HeadingCase{"FastSecondForm",
                    "mbScriptdemofast",
                    {0, 0},
                    {-3, -4},
                    {3, 4},
                    2,
                    {},
                    kAtan43,
                    40,
                    true},
        HeadingCase{"FastStandard",
                    "mbScriptdemofast",
                    {0, 0},
                    {3, -4},
                    {-3, 4},
                    0,
                    {},
                    2 * kPi - kAtan43,
                    40,
                    true},
        // measured from 3 right and 3 above itself, and only the standard form
        HeadingCase{
            "OffsetOrigin", "mbScriptdemo3", {0, 0}, {0, 0}, {9, 9}, 1, {}, 1.25 * kPi, 20, false},
        HeadingCase{"OffsetOriginOnFighter",
                    "mbScriptdemo3",
                    {-3, -3},
                    {0, 0},
                    {},
                    0,
                    {},
                    0.25 * kPi,
                    20,
                    false},
        // the gunners' aim points
        HeadingCase{"Moster14AimPoint",
                    "mbScriptdemo14",
                    {0, 10},
                    {-50, 50},
                    {},
                    0,
                    {10, 0},
                    1.75 * kPi,
                    35,
                    true},
        HeadingCase{"MosterTest1AimPoint",
                    "mbScriptdemo2",
                    {0, 3},
                    {50, 50},
                    {},
                    0,
                    {-10, -7},
                    1.25 * kPi,
                    35,
                    true}),
    [](const auto& info) { return std::string(info.param.label); });

// Two shots on either side of a fighter at x = 0 must get opposite deltas. If both measured from
// the shared blackboard origin after it was overwritten, they would get the same one.
TEST(AimedShots, EachShotOfAClassUsesItsOwnOrigin) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("mbScriptdemo", "{}", -5, 10, 0, "a") + "," +
                      enemyAt("mbScriptdemo", "{}", 5, 10, 0, "b")));
    g.run(1);
    // The fighter's x minus the shot's own: 0 - (-5) = 5, and for the other shot 0 - 5 = -5.
    EXPECT_FLOAT_EQ(g.find("a")->get<mbScriptdemo>()->deltax, 5);
    EXPECT_FLOAT_EQ(g.find("b")->get<mbScriptdemo>()->deltax, -5);
    EXPECT_GT(g.find("a")->x(), -5);
    EXPECT_LT(g.find("b")->x(), 5);
    // the class-level origin is that of the shot that stepped last
    EXPECT_FLOAT_EQ(blackboard(*g).mbScriptdemo.x, 5);
}

TEST(AimedShots, AnUpwardShotLeavesAtTheTop) {
    TestGame g(gameRegistry());
    blackboard(*g).playerScript.y = 10;
    g.load(enemyScene(enemyAt("mbScriptdemo", "{}", 0, 0)));
    float lastY = 0;
    // The 20 units to the top take about 60 frames at 1/3 unit each, so 120 is only a stop for a
    // shot that never leaves.
    for (int f = 0; f < 120 && g.find("e"); ++f) {
        // Read before the step, because the entity may be gone after it; the last value kept is
        // the height one frame before removal, about 19.67.
        lastY = g.find("e")->y();
        g.run(1);
    }
    EXPECT_EQ(g.find("e"), nullptr);
    EXPECT_GT(lastY, 19.0f);
    EXPECT_LT(lastY, 20.0f);
}

TEST(StraightShots, FlyDownTheirOwnAxis) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("mbScript", "{}", 0, 0, 90, "a") + "," +
                      enemyAt("mbFastScript", "{}", 0, 0, 0, "b") + "," +
                      enemyAt("mbFastScript", R"({"bulletSpeed": 6})", 0, 0, 180, "c")));
    g.run(1);
    // turned 90 degrees counter-clockwise its own -y points along +x
    EXPECT_NEAR(g.find("a")->x(), 20 * kDt, 1e-5f);
    EXPECT_NEAR(g.find("a")->y(), 0, 1e-5f);
    // With no bulletSpeed given mbFastScript flies at 35; the third shot shows that the field
    // overrides this, and that a half turn sends it up.
    EXPECT_NEAR(g.find("b")->y(), -35 * kDt, 1e-5f);
    EXPECT_NEAR(g.find("c")->y(), 6 * kDt, 1e-5f);
}

struct ShotBoundCase {
    const char* cls;
    float x, y;
    bool removed;
};

class ShotBounds : public ::testing::TestWithParam<ShotBoundCase> {};

// With every speed at 0 the shot is tested where it stands.
TEST_P(ShotBounds, RemovedOnceOutsideItsBounds) {
    const ShotBoundCase& c = GetParam();
    TestGame g(gameRegistry());
    // These three classes take their speed from the blackboard, while mbFastScript has it as a
    // field of its own, set in the scene below.
    blackboard(*g).mbScript.bulletSpeed = 0;
    blackboard(*g).mbScriptdemo.bulletSpeed = 0;
    blackboard(*g).mbScriptdemoangle.bulletSpeed = 0;
    g.load(enemyScene(enemyAt(
        c.cls, std::string(c.cls) == "mbFastScript" ? R"({"bulletSpeed": 0})" : "{}", c.x, c.y)));
    g.run(1);
    EXPECT_EQ(g.find("e") == nullptr, c.removed);
}

// The limits themselves count as outside: 30 is removed and 29.9 stays. The straight shots may
// rise to 30 but the aimed ones only to 20, and mbScriptdemoangle is kept even at x = 1000, so its
// sideways position does not end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShotBounds,
    ::testing::Values(
        ShotBoundCase{"mbFastScript", 0, 29.9f, false}, ShotBoundCase{"mbFastScript", 0, 30, true},
        ShotBoundCase{"mbFastScript", 0, -19.9f, false},
        ShotBoundCase{"mbFastScript", 0, -20, true}, ShotBoundCase{"mbFastScript", 29.9f, 0, false},
        ShotBoundCase{"mbFastScript", 30, 0, true}, ShotBoundCase{"mbFastScript", -30, 0, true},
        ShotBoundCase{"mbScript", 0, 30, true}, ShotBoundCase{"mbScript", -29.9f, 29.9f, false},
        ShotBoundCase{"mbScriptdemo", 0, 19.9f, false}, ShotBoundCase{"mbScriptdemo", 0, 20, true},
        ShotBoundCase{"mbScriptdemo", 0, -20, true}, ShotBoundCase{"mbScriptdemo", 30, 0, true},
        ShotBoundCase{"mbScriptdemo", -29.9f, 0, false},
        ShotBoundCase{"mbScriptdemoangle", 0, 20, true},
        ShotBoundCase{"mbScriptdemoangle", 0, -20, true},
        ShotBoundCase{"mbScriptdemoangle", 1000, 0, false},
        ShotBoundCase{"mbScriptdemoangle", -1000, 19.9f, false}));

// After one second at 2 units per second, x is 2 cos(angleR) and y is 2 sin(angleU), with the
// angles taken as radians. The defaults of 20 give about (0.82, 1.83). The second shot uses
// different values for the two, so swapping them would show: it must end at x = -1.98 with y still
// 0.
TEST(FixedHeadingShot, DriftsUpAndRightWithItsDefaultAngles) {
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt("mbScriptdemoangle", "{}", 0, 0) + "," +
                      enemyAt("mbScriptdemoangle", R"({"angleU": 0, "angleR": 3})", 0, 0, 0, "b")));
    g.run(60);
    EXPECT_NEAR(g.find("e")->x(), 2 * std::cos(20.0), 1e-4);
    EXPECT_NEAR(g.find("e")->y(), 2 * std::sin(20.0), 1e-4);
    EXPECT_NEAR(g.find("b")->x(), 2 * std::cos(3.0), 1e-4);
    EXPECT_NEAR(g.find("b")->y(), 0, 1e-6);
}

// Shields stop the straight shots and the fighter-aimed ones; everything else flies through.
struct ShieldCase {
    const char* cls;
    bool stopped;
};

class ShotsAndShields : public ::testing::TestWithParam<ShieldCase> {};

// A shield and two kinds of hit lie on the shot at once, so a survivor has ignored all three. One
// frame moves a shot less than a unit from the origin, far inside its bounds, so a missing shot
// was stopped by a contact and did not fly out.
TEST_P(ShotsAndShields, OnlyTheFourReactToAShield) {
    const ShieldCase& c = GetParam();
    TestGame g(gameRegistry());
    g.load(enemyScene(enemyAt(c.cls, "{}", 0, 0)));
    drop(g, "shield", {0, 0, 0});
    drop(g, "hit1", {0, 0, 0});
    drop(g, "hit5", {0, 0, 0});
    g.run(1);
    EXPECT_EQ(g.find("e") == nullptr, c.stopped);
    EXPECT_EQ(blackboard(*g).config.hp, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShotsAndShields,
    ::testing::Values(ShieldCase{"mbScript", true}, ShieldCase{"mbFastScript", true},
                      ShieldCase{"mbScriptdemo", true}, ShieldCase{"mbScriptdemofast", true},
                      ShieldCase{"mbScriptdemo3", false}, ShieldCase{"mbScriptdemo14", false},
                      ShieldCase{"mbScriptdemo2", false}, ShieldCase{"mbScriptdemoangle", false}),
    [](const auto& info) { return std::string(info.param.cls); });

}  // namespace
}  // namespace tv::test
