// The wingman pickups: their two speeds and removal line, and the order of each contact as the
// spawned fighter form sees it in its creation step.
#include <gtest/gtest.h>

#include <string>

#include "../engine/test_support.h"
#include "game/behaviour.h"
#include "game/register.h"

namespace tv::test {
namespace {

// Records the shared form state as a newly spawned fighter form sees it in its creation step.
class SeenAtCreation final : public GameBehaviourOf<SeenAtCreation> {
public:
    // Starts at a value that no case expects, so a form whose creation step did not run fails the
    // comparison instead of passing by accident.
    int talvon = -1;
    bool supermode = false;
    // Copies the two values at the moment of creation. Whatever the pickup writes after spawning
    // the form is missing here but present in the blackboard later, and that difference reveals
    // the order of its steps.
    void awake() override {
        talvon = bb().config.talvon;
        supermode = bb().config.supermode;
    }
};

// The game's behaviours plus the probe.
const Registry& pickupRegistry() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for all cases.
    static const Registry r = [] {
        Registry reg;
        registerGame(reg);
        registerPlayer(reg);
        // This text must match the behaviour key in the "form" template below, which is how the
        // probe gets onto the spawned entity.
        reg.add<SeenAtCreation>("SeenAtCreation");
        return reg;
    }();
    return r;
}

// One pickup moved for a single frame. Speeds are in units per second, y is the starting height,
// screen is the height where the speed changes and dis the height where the pickup is removed.
struct MoveCase {
    const char* name;
    const char* cls;
    float y;
    int screen, dis, monsterSpeed;
    int outSpeedTalvon,
        outSpeedOwn;  // bb.talvon.outSpeed and the class's own (same class: own wins)
    // When this is true yAfter is not checked, so those rows simply hold 0 there.
    bool removed;
    float yAfter;
};

// Returns a reference into the blackboard, so the test can write through it. A name other than the
// two listed falls back to the talvon slot.
BbOutSpeed& outSpeedOf(Blackboard& bb, const std::string& cls) {
    if (cls == "talvon_shuangpai") return bb.talvon_shuangpai;
    if (cls == "talvon_yueya") return bb.talvon_yueya;
    return bb.talvon;
}

class PickupMovement : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PickupMovement, SlowAboveTheLineFastBelowAndGoneAtDis) {
    const MoveCase c = GetParam();
    TestGame g(gameRegistry());
    blackboard(*g).talvon.outSpeed = c.outSpeedTalvon;
    // Written second on purpose: for class talvon both writes hit the same slot and this one must
    // win. For the other classes the talvon slot keeps its own value, which lets a row prove that
    // it is ignored.
    outSpeedOf(blackboard(*g), c.cls).outSpeed = c.outSpeedOwn;
    g.load(std::string(R"({"entities": [{"name": "p", "behaviours": {")") + c.cls +
           R"(": {"screen": )" + std::to_string(c.screen) + R"(, "dis": )" + std::to_string(c.dis) +
           R"(, "monsterSpeed": )" + std::to_string(c.monsterSpeed) + "}}}]}");
    // Set directly after loading, since the JSON gives no position. The single frame below then
    // starts from exactly this height.
    g.find("p")->localPosition.y = c.y;
    g.run(1);
    EXPECT_EQ(g.find("p") == nullptr, c.removed);
    if (!c.removed) {
        EXPECT_NEAR(g.find("p")->y(), c.yAfter, 1e-5);
    }
}

constexpr float kF = 1 / 60.0f;

// The fast speed applies at the line itself, and both moves can happen in one frame: 10.1 - 10/60
// is about 9.93, now below 10, so 35/60 is taken off as well, giving 9.35. Removal is tested after
// moving and includes dis: -4.5 - 35/60 is about -5.08, past -5, so that pickup goes. Rows with
// monsterSpeed 0 hold the height still to test the limit alone.
INSTANTIATE_TEST_SUITE_P(
    Table, PickupMovement,
    ::testing::Values(
        MoveCase{"AboveTheLine", "talvon", 20, 10, -20, 35, 10, 10, false, 20 - 10 * kF},
        MoveCase{"OnTheLine", "talvon", 10, 10, -20, 35, 10, 10, false, 10 - 35 * kF},
        MoveCase{"CrossingTheLineBothMoves", "talvon", 10.1f, 10, -20, 35, 10, 10, false,
                 10.1f - 45 * kF},
        MoveCase{"BelowTheLine", "talvon_yueya", 0, 10, -20, 35, 10, 10, false, -35 * kF},
        MoveCase{"OwnClassOutSpeed", "talvon_yueya", 20, 10, -20, 35, 10, 30, false, 20 - 30 * kF},
        MoveCase{"AnotherClassOutSpeedIgnored", "talvon_shuangpai", 20, 10, -20, 35, 30, 10, false,
                 20 - 10 * kF},
        MoveCase{"AtDis", "talvon_shuangpai", -5, 10, -5, 0, 10, 10, true, 0},
        MoveCase{"JustAboveDis", "talvon", -4.9f, 10, -5, 0, 10, 10, false, -4.9f},
        MoveCase{"MovesOntoDis", "talvon", -4.5f, 10, -5, 35, 10, 10, true, 0},
        MoveCase{"DisAboveEverything", "talvon_yueya", 0, -10, 5, 35, 10, 10, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The seen values are those the probe copied during creation, the After values those left in the
// blackboard once the frame is over.
struct ContactCase {
    const char* cls;
    int talvonBefore;
    int seenTalvon;
    bool seenSupermode;
    int talvonAfter;
    bool supermodeAfter;
};

class PickupContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(PickupContact, SwapsTheFighterForTheFormInTheListedOrder) {
    const ContactCase c = GetParam();
    TestGame g(pickupRegistry());
    // The colliders overlap from the start, so one frame is enough for the contact. With screen
    // and dis at -100 the pickup is far above both lines, so its disappearance can only come from
    // the contact and not from the removal line.
    g.load(
        std::string(
            R"({"templates": [{"name": "form", "tag": "player", "behaviours": {"SeenAtCreation": {}}},
                                        {"name": "boom"}],
      "entities": [
        {"name": "fighter", "tag": "player", "collider": {"circle": 1},
         "behaviours": {"playerScript": {"baozha": "@boom"}}},
        {"name": "pickup", "pos": [0.5, 0.5, 0], "rotZ": 20, "collider": {"circle": 1},
         "behaviours": {")") +
        c.cls +
        R"(": {"screen": -100, "dis": -100, "monsterSpeed": 0, "player_talvon": "@form"}}}]})");
    blackboard(*g).config.talvon = c.talvonBefore;  // after the fighter's own creation step
    // Cleared so that a true value seen by the form, or left afterwards, must have been set by the
    // contact.
    blackboard(*g).config.supermode = false;
    g.run(1);
    Entity* form = g.find("form");
    // Stops the test here if nothing was spawned, because the lines below dereference the form.
    ASSERT_NE(form, nullptr);
    const SeenAtCreation* seen = form->get<SeenAtCreation>();
    EXPECT_EQ(seen->talvon, c.seenTalvon);
    EXPECT_EQ(seen->supermode, c.seenSupermode);
    EXPECT_EQ(blackboard(*g).config.talvon, c.talvonAfter);
    EXPECT_EQ(blackboard(*g).config.supermode, c.supermodeAfter);
    EXPECT_NEAR(form->x(), 0.5f, 1e-5) << "spawned where the pickup is";
    EXPECT_NEAR(form->y(), 0.5f, 1e-5);
    EXPECT_NEAR(form->rotation().zDegrees(), 20, 1e-3);
    EXPECT_EQ(g.find("pickup"), nullptr);
    EXPECT_EQ(g.find("fighter"), nullptr);
    // no life is lost
    EXPECT_EQ(g.find("boom"), nullptr);
    // The fighter's baozha is wired to "boom", so its absence together with these unchanged values
    // shows that the fighter was swapped out and not destroyed.
    EXPECT_EQ(blackboard(*g).config.dead, 0);
    EXPECT_EQ(blackboard(*g).config.playerNum, 3);
    EXPECT_FALSE(blackboard(*g).config.playerApp);
}

// With talvon_shuangpai the form already sees 2 and supermode, so both are written before the
// spawn. With talvon_yueya it still sees the old 2 but supermode is on, so supermode is set before
// the spawn and talvon becomes 1 only after it. Plain talvon changes neither value.
INSTANTIATE_TEST_SUITE_P(Cases, PickupContact,
                         ::testing::Values(ContactCase{"talvon", 1, 1, false, 1, false},
                                           ContactCase{"talvon_shuangpai", 1, 2, true, 2, true},
                                           ContactCase{"talvon_yueya", 2, 2, true, 1, true}),
                         [](const auto& info) { return std::string(info.param.cls); });

// The shot and the rock overlap the pickup for two frames, yet it stays, spawns no form and leaves
// config.talvon at 0.
TEST(PickupContact, OnlyTheFighterCollectsAPickup) {
    TestGame g(gameRegistry());
    g.load(R"({"templates": [{"name": "form"}], "entities": [
        {"name": "shot", "tag": "bullet", "collider": {"circle": 1}},
        {"name": "rock", "tag": "shitou", "collider": {"circle": 1}},
        {"name": "pickup", "collider": {"circle": 1},
         "behaviours": {"talvon_yueya": {"screen": -100, "dis": -100, "monsterSpeed": 0, "player_talvon": "@form"}}}]})");
    g.run(2);
    EXPECT_NE(g.find("pickup"), nullptr);
    EXPECT_NE(g.find("shot"), nullptr);
    EXPECT_EQ(g.find("form"), nullptr);
    EXPECT_EQ(blackboard(*g).config.talvon, 0);
}

TEST(PickupContact, TheCollectedWingmanIsProtectedForThreeSecondsAndRemembered) {
    TestGame g(gameRegistry());
    // Shared by both loads, so the second stage knows the same forms. The text ends in a comma and
    // an open object, which the entities part appended at each load completes.
    const std::string templates = R"({"templates": [
        {"name": "ship", "tag": "player", "collider": {"circle": 1},
         "behaviours": {"playerScript": {"player_talvon1": "@wing1", "player_talvon2": "@wing2"}}},
        {"name": "wing1", "tag": "player", "behaviours": {"playerScript_two": {"player_putong": "@ship"}}},
        {"name": "wing2", "tag": "player", "behaviours": {"playerScript_two": {"player_putong": "@ship"}}}],)";
    g.load(templates + R"( "entities": [
        {"name": "fighter", "tag": "player", "collider": {"circle": 1}, "behaviours": {"playerScript": {}}},
        {"name": "pickup", "collider": {"circle": 1},
         "behaviours": {"talvon_shuangpai": {"screen": -100, "dis": -100, "monsterSpeed": 0, "player_talvon": "@wing2"}}}]})");
    blackboard(*g).config.supermode = false;
    g.run(1);
    ASSERT_NE(g.find("wing2"), nullptr);
    g.run(120);
    // Stands in for a hit. By now 121 frames have run, about 2.02 s, so the three seconds of
    // protection are still going, and the next frame must put hp back to 0.
    blackboard(*g).config.hp = -1;
    g.run(1);
    EXPECT_NE(g.find("wing2"), nullptr) << "a hit two seconds after the pickup is forgiven";
    EXPECT_EQ(blackboard(*g).config.hp, 0);
    // Brings the total to 192 frames, or 3.2 s since loading, just past the end of the protection.
    g.run(70);
    EXPECT_FALSE(blackboard(*g).config.supermode);

    // the next stage places a standard fighter; it becomes the remembered form at once
    g.load(templates + R"( "entities": [{"name": "start", "tag": "player", "pos": [1, -10, 0],
        "behaviours": {"playerScript": {"player_talvon1": "@wing1", "player_talvon2": "@wing2"}}}]})");
    // Checked without running a frame, so the swap has to happen during loading. The form choice
    // must therefore survive from the first stage in the blackboard.
    EXPECT_EQ(g.find("start"), nullptr);
    ASSERT_NE(g.find("wing2"), nullptr);
    // The height of "start" proves that this wing2 was spawned by it and is not the one from the
    // first stage.
    EXPECT_NEAR(g.find("wing2")->y(), -10, 1e-5);
}

}  // namespace
}  // namespace tv::test
