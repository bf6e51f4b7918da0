// The fighter forms: steering and bounds, drag, the wingman creation rule, super mode and the
// forgiven hit, the hit rules of each form, and the keyboard form's keys and return.
#include <gtest/gtest.h>

#include <string>

#include "../engine/test_support.h"
#include "../game/flow_support.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {
namespace {

// Every form with the templates it names; the forms are placed by the test.
const char* kTemplates = R"(
    {"name": "ship", "tag": "player", "behaviours": {"playerScript": {"baozha": "@boom", "playernone": "@flash",
      "player_talvon1": "@wing1", "player_talvon2": "@wing2"}}},
    {"name": "wing1", "tag": "player", "behaviours": {"playerScript_two": {"player_putong": "@ship", "playernone": "@flash"}}},
    {"name": "wing2", "tag": "player", "behaviours": {"playerScript_two": {"player_putong": "@ship", "playernone": "@flash"}}},
    {"name": "flash", "tag": "player", "behaviours": {"playernone": {"baozha": "@boom"}}},
    {"name": "boom"}, {"name": "shot"}, {"name": "bomb"})";

// Gives the one behaviour entry that turns the entity "f" into the asked form. A name that matches
// none of the three tests falls through to the keyboard form. The "@" references must match names
// in kTemplates, so a template renamed there has to be renamed here too.
std::string formBehaviour(const std::string& form) {
    if (form == "playerScript")
        return R"("playerScript": {"baozha": "@boom", "playernone": "@flash", "player_talvon1": "@wing1", "player_talvon2": "@wing2"})";
    if (form == "playerScript_two")
        return R"("playerScript_two": {"player_putong": "@ship", "playernone": "@flash"})";
    if (form == "playernone") return R"("playernone": {"baozha": "@boom"})";
    return R"("playersuperScript": {"player": "@ship", "bullet": "@shot", "bomb": "@bomb"})";
}

// A scene with one placed form "f" at (x, y), turned by rotZ degrees, and any extra entities.
std::string formScene(const std::string& form, float x, float y, float rotZ = 0,
                      const std::string& color = "[1, 1, 1, 1]", const std::string& extra = "") {
    // The extra text lands directly in front of the fighter inside the entities array, so a
    // non-empty value has to end with a comma, as the rules entity in KeyboardReturn does. The
    // fighter is therefore the last entity in the list.
    return std::string(R"({"templates": [)") + kTemplates + R"(], "entities": [)" + extra +
           R"({"name": "f", "tag": "player", "pos": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0], "rotZ": )" + std::to_string(rotZ) + R"(, "color": )" +
           color + R"(, "behaviours": {)" + formBehaviour(form) + "}}]}";
}

// Counts spawn events instead of live entities, so a thing that was spawned and already removed,
// such as the one-frame flash, still counts. The tests rely on the event list still holding spawns
// from earlier frames.
int spawnsOf(Game& g, const std::string& name) {
    int n = 0;
    for (const GameEvent& e : g.events())
        if (e.type == GameEvent::Type::Spawn && e.text == name) ++n;
    return n;
}

// One frame of steering from start to end. playerSpeed is in units per second, so with an axis at
// 1 and a speed of 30 one frame of 1/60 s moves the form 30 / 60 = 0.5 units.
struct SteerCase {
    const char* name;
    const char* form;
    Vec2 start;
    float horizontal, vertical;
    int playerSpeed;
    Vec2 end;
};

class Steering : public ::testing::TestWithParam<SteerCase> {};

TEST_P(Steering, MovesUnderTheAxesAndStaysInTheFighterArea) {
    const SteerCase c = GetParam();
    TestGame g(gameRegistry());
    // Written before the load, which works because the blackboard keeps its values across a load
    // in these scenes.
    blackboard(*g).config.playerSpeed = c.playerSpeed;
    g.load(formScene(c.form, c.start.x, c.start.y));
    Entity* f = g.find("f");
    g->input.horizontal = c.horizontal;
    g->input.vertical = c.vertical;
    // look before the frame's removals: the one-frame form is gone once its frame ends
    g->phases(1.0f / 60.0f);
    EXPECT_NEAR(f->x(), c.end.x, 1e-5);
    EXPECT_NEAR(f->y(), c.end.y, 1e-5);
    g->finishFrame();
    // Copied into a std::string because == between two const char pointers would compare
    // addresses, not text.
    const std::string form = c.form;
    if (form == "playerScript" || form == "playerScript_two") {
        // Each of these two forms publishes to its own blackboard entry, so the check has to read
        // the entry that belongs to the form under test.
        const BbPlayerScript& pub =
            form == "playerScript" ? blackboard(*g).playerScript : blackboard(*g).playerScript_two;
        // The published value is not clamped either: PastRightBound publishes 22.5 although the
        // form ends the frame at 22.
        EXPECT_FLOAT_EQ(pub.x, c.start.x) << "the position published is the one before the move";
        EXPECT_FLOAT_EQ(pub.y, c.start.y);
    }
}

// The area runs from -22 to 22 in x and from -16 to 14 in y, edges included. The clamp comes after
// the move: PushedPastRightBound goes from 21.9 by 0.5 to 22.4 and is set back to 22. The cases
// with zero axes show that a form starting outside is pulled in without any input. Each form has
// its own corner case, which clamps both coordinates in the same frame.
INSTANTIATE_TEST_SUITE_P(
    Table, Steering,
    ::testing::Values(
        SteerCase{"AxisRight", "playerScript", {3, 2}, 1, 0, 30, {3.5f, 2}},
        SteerCase{"AxisBothAtSlowSpeed",
                  "playerScript",
                  {3, 2},
                  -1,
                  0.5f,
                  10,
                  {3 - 1 / 6.0f, 2 + 1 / 12.0f}},
        SteerCase{"AtRightBound", "playerScript", {22, 0}, 0, 0, 30, {22, 0}},
        SteerCase{"PastRightBound", "playerScript", {22.5f, 0}, 0, 0, 30, {22, 0}},
        SteerCase{"PushedPastRightBound", "playerScript", {21.9f, 0}, 1, 0, 30, {22, 0}},
        SteerCase{"AtLeftBound", "playerScript", {-22, 0}, 0, 0, 30, {-22, 0}},
        SteerCase{"PastLeftBound", "playerScript", {-22.5f, 0}, 0, 0, 30, {-22, 0}},
        SteerCase{"AtBottom", "playerScript", {0, -16}, 0, 0, 30, {0, -16}},
        SteerCase{"BelowBottom", "playerScript", {0, -16.5f}, 0, 0, 30, {0, -16}},
        SteerCase{"AtTop", "playerScript", {0, 14}, 0, 0, 30, {0, 14}},
        SteerCase{"AboveTop", "playerScript", {0, 14.5f}, 0, -0, 30, {0, 14}},
        SteerCase{"WingmanAxis", "playerScript_two", {0, 0}, 0, -0.5f, 30, {0, -0.25f}},
        SteerCase{"WingmanCorner", "playerScript_two", {30, 30}, 0, 0, 30, {22, 14}},
        SteerCase{"OneFrameFormAxis", "playernone", {0, 0}, 1, 1, 30, {0.5f, 0.5f}},
        SteerCase{"OneFrameFormCorner", "playernone", {22.5f, 14.5f}, 0, 0, 30, {22, 14}},
        SteerCase{"KeyboardAxis", "playersuperScript", {0, 0}, 1, 0, 20, {1 / 3.0f, 0}},
        SteerCase{"KeyboardCorner", "playersuperScript", {-30, -30}, 0, 0, 30, {-22, -16}}),
    [](const auto& info) { return std::string(info.param.name); });

// One frame with a touch on a form that starts at the origin, so moved is both the offset and the
// final position.
struct DragCase {
    const char* name;
    const char* form;
    bool standardGate, wingmanGate;  // playerScript.cancontrol, playerScript_two.cancontrol
    TouchPhase phase;
    Vec2 drag;
    // Written only to the two forms that follow a drag; the one-frame and keyboard cases ignore
    // it.
    float gain;
    float horizontal;
    Vec2 moved;
};

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, FollowsAMovingFirstTouchWhenAllowed) {
    const DragCase c = GetParam();
    TestGame g(gameRegistry());
    blackboard(*g).playerScript.cancontrol = c.standardGate;
    blackboard(*g).playerScript_two.cancontrol = c.wingmanGate;
    g.load(formScene(c.form, 0, 0));
    Entity* f = g.find("f");
    // The one-frame and keyboard forms are left out because they do not follow a drag, so there is
    // no gain to set for them. It is set after the load, so it replaces whatever value the scene
    // gave the field.
    if (Behaviour* b = f->find(c.form);
        b && std::string(c.form) != "playernone" && std::string(c.form) != "playersuperScript") {
        // The gain is reached by its registered field name. The cast below is unchecked, so it
        // must keep matching the field's real type.
        const FieldInfo* speed = b->behaviourClass().field("speed");
        ASSERT_NE(speed, nullptr);
        *static_cast<float*>(speed->access(*b)) = c.gain;
    }
    Touch t;
    t.phase = c.phase;
    t.dx = c.drag.x;
    t.dy = c.drag.y;
    // If this touch steered, its 100 units would show clearly: at a gain of 0.2 they would add 6
    // units in x. It is also moving while the first touch is stationary or has just begun in two
    // cases, which proves the forms do not search the list for a moving touch.
    Touch second;  // only the first touch steers
    second.phase = TouchPhase::Moved;
    second.dx = 100;
    g->input.touches = {t, second};
    // playerSpeed is not set in this test, so the 0.5 expected by PausedStillTakesTheAxes rests on
    // the blackboard's initial speed of 30.
    g->input.horizontal = c.horizontal;
    g->phases(1.0f / 60.0f);  // before the one-frame form's removal
    EXPECT_NEAR(f->x(), c.moved.x, 1e-5);
    EXPECT_NEAR(f->y(), c.moved.y, 1e-5);
    g->finishFrame();
}

// The expected offset is drag times gain times 0.3: 10 * 0.2 * 0.3 = 0.6 and -5 * 0.2 * 0.3 =
// -0.3. A closed gate stops the drag but leaves the axes working. The gates are independent: the
// wingman form moves with playerScript.cancontrol off and stops only when its own gate is off.
INSTANTIATE_TEST_SUITE_P(
    Table, Drag,
    ::testing::Values(
        DragCase{"Standard",
                 "playerScript",
                 true,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 0,
                 {0.6f, -0.3f}},
        DragCase{"StandardGain",
                 "playerScript",
                 true,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.5f,
                 0,
                 {1.5f, -0.75f}},
        DragCase{"StationaryTouch",
                 "playerScript",
                 true,
                 true,
                 TouchPhase::Stationary,
                 {10, -5},
                 0.2f,
                 0,
                 {0, 0}},
        DragCase{
            "BeganTouch", "playerScript", true, true, TouchPhase::Began, {10, -5}, 0.2f, 0, {0, 0}},
        DragCase{"StandardPaused",
                 "playerScript",
                 false,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 0,
                 {0, 0}},
        DragCase{"PausedStillTakesTheAxes",
                 "playerScript",
                 false,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 1,
                 {0.5f, 0}},
        DragCase{"Wingman",
                 "playerScript_two",
                 true,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 0,
                 {0.6f, -0.3f}},
        DragCase{"WingmanOwnGate",
                 "playerScript_two",
                 true,
                 false,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 0,
                 {0, 0}},
        DragCase{"WingmanIgnoresStandardGate",
                 "playerScript_two",
                 false,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 0,
                 {0.6f, -0.3f}},
        DragCase{"OneFrameFormNoDrag",
                 "playernone",
                 true,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 0,
                 {0, 0}},
        DragCase{"KeyboardNoDrag",
                 "playersuperScript",
                 true,
                 true,
                 TouchPhase::Moved,
                 {10, -5},
                 0.2f,
                 0,
                 {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs a talvon value with the name of the template that replaces the standard fighter.
struct WingmanRuleCase {
    int talvon;
    const char* becomes;  // "" = stays the standard form
};

// The parameterised tests register under the Cases/ prefix, so the plain TEST with the same suite
// name below does not clash with them.
class Talvonsystem : public ::testing::TestWithParam<WingmanRuleCase> {};

TEST_P(Talvonsystem, ANewStandardFighterTakesTheRememberedWingmanFormInPlace) {
    const WingmanRuleCase c = GetParam();
    TestGame g(gameRegistry());
    // Has to be set before the load, because the standard fighter reads it while the scene is
    // being loaded.
    blackboard(*g).config.talvon = c.talvon;
    g.load(formScene("playerScript", 5, -3, 30));
    const std::string becomes = c.becomes;
    if (becomes.empty()) {
        EXPECT_NE(g.find("f"), nullptr);
        EXPECT_EQ(g.find("wing1"), nullptr);
        EXPECT_EQ(g.find("wing2"), nullptr);
        return;
    }
    // already during the scene load, before any frame
    EXPECT_EQ(g.find("f"), nullptr);
    // The wingman takes over position and rotation from the fighter it replaces; the angle gets a
    // wider tolerance than the position.
    Entity* w = g.find(becomes);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->x(), 5, 1e-5);
    EXPECT_NEAR(w->y(), -3, 1e-5);
    EXPECT_NEAR(w->rotation().zDegrees(), 30, 1e-3);
    // A frame later there is still exactly one wingman, so the replacement is neither repeated nor
    // undone once the behaviours run.
    g.run(1);
    EXPECT_EQ(g.all("f").size(), 0u);
    EXPECT_EQ(g.all(becomes).size(), 1u);
}

// The standard fighter that takes the wingman form at the load is gone before the first frame:
// it publishes no position and runs no hit rule, so a negative hit counter at the load costs no
// life.
TEST(Talvonsystem, TheStandardFighterReplacedAtTheLoadRunsNoFrame) {
    // With super mode off and a negative counter, a standard fighter that got to run a frame would
    // be destroyed, as PlacedOutsideSuperModeItHasNoProtectionAndTurnsWhiteAtOnce shows. That
    // makes one stray frame visible in the checks below.
    TestGame g(gameRegistry());
    Blackboard& bb = blackboard(*g);
    bb.config.talvon = 1;
    bb.config.hp = -1;
    bb.config.supermode = false;
    // Marker values that differ from the placed position (5, -3), so a published position would
    // overwrite them with something else.
    bb.playerScript.x = 7;
    bb.playerScript.y = 8;
    g.load(formScene("playerScript", 5, -3));
    EXPECT_TRUE(g.all("f").empty()) << "the standard form is still in the scene";
    g.run(1);
    // A wingman that is hit costs no life and leaves playerApp false, so a change in either field
    // could only come from the standard form.
    EXPECT_EQ(bb.config.dead, 0) << "the replaced standard form lost a life";
    EXPECT_FALSE(bb.config.playerApp);
    EXPECT_EQ(spawnsOf(*g, "boom"), 0);
    EXPECT_EQ(bb.playerScript.x, 7) << "the replaced standard form published its position";
    EXPECT_EQ(bb.playerScript.y, 8);
}

// Only 1 and 2 select a wingman. 0 and 3 lie just outside that range and leave the standard form
// in place.
INSTANTIATE_TEST_SUITE_P(Cases, Talvonsystem,
                         ::testing::Values(WingmanRuleCase{0, ""}, WingmanRuleCase{1, "wing1"},
                                           WingmanRuleCase{2, "wing2"}, WingmanRuleCase{3, ""}));

// A scene in which talvon asks for a wingman that cannot be created.
struct BadWingmanCase {
    const char* name;
    const char* fields;  // of the placed standard form
    const char* says;
};

class TalvonsystemSceneErrors : public ::testing::TestWithParam<BadWingmanCase> {};

TEST_P(TalvonsystemSceneErrors, AreReportedAndTheStandardFormKeepsFlying) {
    const BadWingmanCase c = GetParam();
    TestGame g(gameRegistry());
    blackboard(*g).config.talvon = 1;
    // The scene is written out here because formScene gives the standard form a complete set of
    // template references, and these cases need a wrong or absent one.
    g.load(std::string(R"({"templates": [)") + kTemplates + R"(], "entities": [
      {"name": "f", "tag": "player", "behaviours": {"playerScript": )" +
           c.fields + "}}]}");
    g.run(2);
    EXPECT_NE(g.find("f"), nullptr);
    // Checked through the events because a spawned ship is itself a standard fighter: with talvon
    // still 1 it could be replaced by wing1 and no longer be found in the scene.
    EXPECT_EQ(spawnsOf(*g, "ship"), 0);
    // A single log event must hold all three parts: the field, the reason and the scene file.
    // Parts spread over several events do not count.
    bool reported = false;
    for (const GameEvent& e : g->events())
        reported |= e.type == GameEvent::Type::Log &&
                    e.text.find("playerScript.player_talvon1") != std::string::npos &&
                    e.text.find(c.says) != std::string::npos &&
                    e.text.find("test.json") != std::string::npos;
    EXPECT_TRUE(reported);
}

INSTANTIATE_TEST_SUITE_P(Cases, TalvonsystemSceneErrors,
                         ::testing::Values(BadWingmanCase{"StandardFormAsWingman",
                                                          R"({"player_talvon1": "@ship"})",
                                                          "is a standard fighter"},
                                           BadWingmanCase{"NoWingmanTemplate", "{}", "is not set"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hit placed at a chosen frame, with 60 frames to the second.
struct HitCase {
    const char* name;
    int hitFrame;  // the frame whose contact phase counts the hit
    bool destroyed;
};

class SuperMode : public ::testing::TestWithParam<HitCase> {};

TEST_P(SuperMode, ForgivesHitsForThreeSecondsFromTheFirstFrame) {
    const HitCase c = GetParam();
    TestGame g(gameRegistry());
    g.load(formScene("playerScript", 1, 1));
    // Stops just before the frame under test. For hitFrame 181 this runs 180 frames, then the
    // counter drops and frame 181 is the first to see it.
    g.run(c.hitFrame - 1);
    blackboard(*g).config.hp -= 1;  // as an enemy contact would
    g.run(1);
    // The outcomes go together: a destroyed fighter leaves the scene, adds one to dead, sets
    // playerApp and spawns the explosion, while a forgiven hit does none of these.
    EXPECT_EQ(g.find("f") == nullptr, c.destroyed);
    EXPECT_EQ(blackboard(*g).config.dead, c.destroyed ? 1 : 0);
    EXPECT_EQ(blackboard(*g).config.playerApp, c.destroyed);
    // the fighter leaves the counter negative, but once super mode is over the delayed steps of
    // the same frame (its removal comes after them) still clear it
    EXPECT_EQ(blackboard(*g).config.hp, 0);
    EXPECT_EQ(g.find("boom") != nullptr, c.destroyed);
}

// Started in frame 1 (clock 1/60 s), super mode runs out in the routine phase of frame 181.
INSTANTIATE_TEST_SUITE_P(Cases, SuperMode,
                         ::testing::Values(HitCase{"AtTwoSeconds", 120, false},
                                           HitCase{"InTheLastFrame", 181, false},
                                           HitCase{"OneFrameAfter", 182, true},
                                           HitCase{"AtThreeAndAHalfSeconds", 210, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The end of super mode sets red, green and blue to 1 but keeps the alpha, so (1, 0.4, 0.3, 0.6)
// becomes (1, 1, 1, 0.6).
TEST(PlayerScript, SuperModeEndsWithOneFlashAndAWhiteFighter) {
    TestGame g(gameRegistry());
    g.load(formScene("playerScript", 1, 1, 0, "[1, 0.4, 0.3, 0.6]"));
    // Frame 180 is the last one that ends with super mode still on; the single frame run further
    // down is the one that switches it off.
    g.run(180);
    Entity* f = g.find("f");
    EXPECT_EQ(f->material.color, (Color{1, 0.4f, 0.3f, 0.6f}))
        << "the template's look during super mode";
    EXPECT_TRUE(blackboard(*g).config.supermode);
    g.run(1);
    EXPECT_FALSE(blackboard(*g).config.supermode);
    EXPECT_EQ(f->material.color, (Color{1, 1, 1, 0.6f}));
    ASSERT_EQ(spawnsOf(*g, "flash"), 1);
    // Five more seconds, longer than the three seconds of super mode, so a routine that started
    // over would have spawned a second flash by then.
    g.run(300);
    EXPECT_EQ(spawnsOf(*g, "flash"), 1) << "only the routine that ends super mode spawns the flash";
    // The same pointer shows that the fighter was not replaced by a new one along the way.
    EXPECT_EQ(g.find("f"), f);
}

TEST(PlayerScript, PlacedOutsideSuperModeItHasNoProtectionAndTurnsWhiteAtOnce) {
    TestGame g(gameRegistry());
    // The fighter takes the flag as it finds it and does not switch super mode on itself. The
    // other tests leave the flag alone and so start with super mode on.
    blackboard(*g).config.supermode = false;
    g.load(formScene("playerScript", 1, 1, 0, "[1, 0.4, 0.3, 0.6]"));
    g.run(1);
    EXPECT_EQ(g.find("f")->material.color, (Color{1, 1, 1, 0.6f}));
    // Same hit as in the SuperMode cases, but here in frame 2, long before three seconds have
    // passed.
    blackboard(*g).config.hp = -1;
    g.run(1);
    EXPECT_EQ(g.find("f"), nullptr);
    EXPECT_EQ(blackboard(*g).config.dead, 1);
}

TEST(PlayerScriptTwo, AHitOutsideSuperModeCostsTheWingmanNotALife) {
    TestGame g(gameRegistry());
    // The placed wingman does not need this value, but it makes the reset to 0 visible. Were it
    // still 2, the new ship would turn into wing2 as soon as it was created.
    blackboard(*g).config.talvon = 2;
    blackboard(*g).config.supermode = false;
    g.load(formScene("playerScript_two", 4, 5, 15));
    g.run(1);
    // The hit makes the wingman spawn "ship" at its own position and angle, set talvon to 0 and
    // switch super mode on, all in one frame. The counter stays at -1 until the new ship runs its
    // own hit rule a frame later, which is why super mode must already be on by then.
    blackboard(*g).config.hp = -1;
    g.run(1);
    EXPECT_EQ(g.find("f"), nullptr);
    Entity* ship = g.find("ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_NEAR(ship->x(), 4, 1e-5);
    EXPECT_NEAR(ship->y(), 5, 1e-5);
    EXPECT_NEAR(ship->rotation().zDegrees(), 15, 1e-3);
    EXPECT_EQ(blackboard(*g).config.talvon, 0);
    EXPECT_TRUE(blackboard(*g).config.supermode);
    EXPECT_EQ(blackboard(*g).config.dead, 0);
    EXPECT_EQ(blackboard(*g).config.playerNum, 3);
    EXPECT_FALSE(blackboard(*g).config.playerApp);
    EXPECT_EQ(g.find("boom"), nullptr);
    EXPECT_EQ(blackboard(*g).config.hp, -1)
        << "the new standard form forgives it in its first frame";
    g.run(1);
    EXPECT_EQ(blackboard(*g).config.hp, 0);
    // Same entity as before, so the leftover hit neither destroyed the ship nor replaced it.
    EXPECT_EQ(g.find("ship"), ship);
    EXPECT_EQ(g.find("wing2"), nullptr) << "talvon is 0 again, so it stays the standard form";
}

TEST(PlayerScriptTwo, InSuperModeAHitIsForgiven) {
    TestGame g(gameRegistry());
    g.load(formScene("playerScript_two", 0, 0));
    // One second in, well inside the three seconds of super mode.
    g.run(60);
    blackboard(*g).config.hp = -1;
    g.run(1);
    EXPECT_NE(g.find("f"), nullptr);
    EXPECT_EQ(blackboard(*g).config.hp, 0);
    // Brings the total to 60 + 1 + 130 = 191 frames, past frame 181 in which super mode runs out.
    g.run(130);
    EXPECT_FALSE(blackboard(*g).config.supermode);
    EXPECT_EQ(spawnsOf(*g, "flash"), 1) << "the wingman spawns its own one-frame form";
}

// The state the form finds in its single frame, and whether it explodes.
struct OneFrameCase {
    const char* name;
    int hp;
    bool supermode;
    bool explodes;
};

class Playernone : public ::testing::TestWithParam<OneFrameCase> {};

TEST_P(Playernone, LivesOneFrameAndExplodesOnAHitOutsideSuperMode) {
    const OneFrameCase c = GetParam();
    TestGame g(gameRegistry());
    blackboard(*g).config.supermode = c.supermode;
    blackboard(*g).config.hp = c.hp;
    g.load(formScene("playernone", 2, 3));
    // One frame is the form's whole life, so the hit has to be in place before the load.
    g.run(1);
    EXPECT_EQ(g.all("f").size(), 0u);
    Entity* boom = g.find("boom");
    EXPECT_EQ(boom != nullptr, c.explodes);
    if (boom) {
        EXPECT_NEAR(boom->x(), 2, 1e-5);
        EXPECT_NEAR(boom->y(), 3, 1e-5);
    }
    EXPECT_EQ(blackboard(*g).config.playerApp, c.explodes);
    // This form sets playerApp and spawns the explosion but does not count a death, unlike the
    // standard form, which raises dead as well.
    EXPECT_EQ(blackboard(*g).config.dead, 0);
    EXPECT_EQ(blackboard(*g).config.hp, c.hp) << "the one-frame form forgives nothing";
}

// An explosion needs both a negative counter and super mode off; the second and third cases each
// take away one of the two.
INSTANTIATE_TEST_SUITE_P(Cases, Playernone,
                         ::testing::Values(OneFrameCase{"Hit", -1, false, true},
                                           OneFrameCase{"HitInSuperMode", -1, true, false},
                                           OneFrameCase{"Unhurt", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayersuperScript, TheZKeySetsTheSharedSpeedForGood) {
    TestGame g(gameRegistry());
    g.load(formScene("playersuperScript", 0, 0));
    Entity* f = g.find("f");
    // The press goes into both lists, as a key that has just gone down is also held. The lists are
    // filled and cleared by hand to give one frame each of pressed, held and released.
    g->input.keysDown = {"z"};
    g->input.keysHeld = {"z"};
    g.run(1);
    EXPECT_EQ(blackboard(*g).config.playerSpeed, 10);
    g->input.keysDown.clear();
    g->input.horizontal = 1;
    g.run(1);
    // The press frame had no axis input, so this is the first move: 10 / 60, about 0.167 units.
    EXPECT_NEAR(f->x(), 10 / 60.0f, 1e-5) << "held: the form steers at 10";
    g->input.horizontal = 0;
    g->input.keysHeld.clear();
    // The release sets a fixed 20; it does not bring back the speed from before the press.
    g->input.keysUp = {"z"};
    g.run(1);
    EXPECT_EQ(blackboard(*g).config.playerSpeed, 20);
    g->input.keysUp.clear();

    // the speed outlives the keyboard form: a standard fighter in a later scene steers at 20
    g.load(formScene("playerScript", 0, 0));
    g->input.horizontal = 1;
    g.run(1);
    // Neither the load nor the standard form resets the speed, so the move is 20 / 60, about 0.333
    // units. The fighter is looked up again because the earlier pointer belongs to the previous
    // scene.
    EXPECT_EQ(blackboard(*g).config.playerSpeed, 20);
    EXPECT_NEAR(g.find("f")->x(), 20 / 60.0f, 1e-5);
}

struct ReturnCase {
    int timer;  // playerScript.Timer when the keyboard form starts
};

// The keyboard form measures its five seconds from playerScript.Timer, not from its own start.
class KeyboardReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(KeyboardReturn, BackToTheStandardFormAfterFiveWholeSecondsWithoutOne) {
    const ReturnCase c = GetParam();
    TestGame g(gameRegistry());
    blackboard(*g).playerScript.Timer = c.timer;
    g.load(formScene("playersuperScript", 0, 0, 0, "[1, 1, 1, 1]",
                     R"({"name": "rules", "behaviours": {"config": {"player": "@ship"}}},)"));
    // Set after the load, so nothing written during the load can change the starting values. Two
    // hits would destroy other forms outside super mode; here they just wait in the counter until
    // the return clears it.
    blackboard(*g).config.hp = -2;
    // The loop ends by 15 s, so at 1 unit per second the form gets no further than about 15, short
    // of the bound at 22. A clamp would spoil the position check at the end.
    blackboard(*g).config.playerSpeed = 1;  // slow enough never to reach a bound
    g->input.horizontal = 1;
    float before = 0;
    // The time limit ends the loop if the ship does not appear, and the ASSERT after it then
    // reports the failure.
    while (!g.find("ship") && g->clock.time() < 15) {
        // Read ahead of each frame, so after the loop it holds the position before the frame that
        // spawned the ship. That frame still moves the form by 1/60 first, which is the offset
        // added in the check below.
        before = g.find("f")->x();
        g.run(1);
        // The frame of the return is skipped because it clears the counter to 0.
        if (!g.find("ship")) {
            EXPECT_EQ(blackboard(*g).config.hp, -2) << "hits only lower the counter";
        }
    }
    Entity* ship = g.find("ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(wholeSeconds(*g), c.timer + 5) << "the first frame five whole seconds on";
    EXPECT_EQ(blackboard(*g).config.hp, 0);
    EXPECT_EQ(g.all("f").size(), 0u);
    EXPECT_NEAR(ship->x(), before + 1 / 60.0f, 1e-5)
        << "spawned where the keyboard form is after it moved";
    // One frame more would show a second ship if the keyboard form were still running its return.
    g.run(1);
    EXPECT_EQ(spawnsOf(*g, "ship"), 1);
}

// With Timer 0 the return comes at whole second 5, with Timer 3 at whole second 8. The second case
// would fail if the form counted from zero. Both end before the loop's 15 s limit.
INSTANTIATE_TEST_SUITE_P(Cases, KeyboardReturn, ::testing::Values(ReturnCase{0}, ReturnCase{3}));

}  // namespace
}  // namespace tv::test
