// The guns and shots: the touch gun's fire timer and sound, the keyboard form's gun, the shots'
// flight and upper limits, and the scoring table of shot contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/test_support.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {
namespace {

// Clock times at which copies of `name` were spawned (frames of 1/60 s).
std::vector<double> spawnTimes(Game& g, const std::string& name) {
    // Scans the game's whole event log, so a later call returns the earlier shots too. Tests rely
    // on this when they compare counts before and after letting go. The float frame length differs
    // slightly from 1.0/60, which the 1e-6 tolerances absorb.
    std::vector<double> out;
    for (const GameEvent& e : g.events())
        if (e.type == GameEvent::Type::Spawn && e.text == name)
            out.push_back(static_cast<double>(e.frame) * double(1.0f / 60.0f));
    return out;
}

// Every gap between shots lies in [gap, gap + one frame]: the timer is checked once per frame.
void expectGaps(const std::vector<double>& t, std::size_t from, double gap) {
    // Writing the bound as i + 1 < size keeps an empty or one-element list from underflowing; such
    // a list passes without a check, so callers assert the count first. For a gap of 0.1 the
    // accepted range is 0.1 to about 0.1167 s. The from index skips leading gaps that follow
    // another rate.
    for (std::size_t i = from; i + 1 < t.size(); ++i) {
        EXPECT_GE(t[i + 1] - t[i], gap - 1e-6) << "shot " << i + 1;
        EXPECT_LE(t[i + 1] - t[i], gap + 1.0 / 60 + 1e-6) << "shot " << i + 1;
    }
}

// Either input alone is enough to fire: a number of touches or a fire1 value above 0.
struct TriggerCase {
    const char* name;
    int touches;
    float fire1;
    bool fires;
};

class TouchGun : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TouchGun, FiresEveryFireRateWhileAFingerRestsOrFire1IsHeld) {
    const TriggerCase c = GetParam();
    TestGame g(gameRegistry());
    g.load(R"({"templates": [{"name": "shot"}], "entities": [
      {"name": "gun", "pos": [1, 2, 0], "rotZ": 10, "audio": {"clip": "idle"},
       "behaviours": {"playerScriptbullet_yueya": {"bullet": "@shot", "shoot": "pew"}}}]})");
    // Adds default touches with no position set; only their number matters to these cases.
    g->input.touches.resize(static_cast<std::size_t>(c.touches));
    g->input.fire1 = c.fire1;
    g.run(60);
    const std::vector<double> t = spawnTimes(*g, "shot");
    int sounds = 0;
    // Counts just the one-shot plays of "pew" by the gun itself, so its "idle" clip or another
    // entity's sound cannot distort the total.
    for (const AudioEvent& a : g->audio.events())
        if (a.action == AudioEvent::Action::PlayOnce && a.clip == "pew" &&
            a.entity == g.find("gun")->id())
            ++sounds;
    if (!c.fires) {
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(sounds, 0);
        return;
    }
    // The slowest allowed rhythm is one shot per 7 frames, at frames 1, 8, 15 and so on to 57,
    // which makes 9 shots in 60 frames. A minimum of 8 leaves a little room.
    ASSERT_GE(t.size(), 8u);
    EXPECT_NEAR(t.front(), 1.0 / 60, 1e-6) << "nextFire starts at 0: the first frame fires";
    expectGaps(t, 0, 0.1);
    EXPECT_EQ(sounds, static_cast<int>(t.size())) << "one shot sound per shot";
    Entity* shot = g.find("shot");
    ASSERT_NE(shot, nullptr);
    // An exact comparison works because the "shot" template has no behaviours, so a copy stays
    // where the gun placed it.
    EXPECT_EQ(shot->position(), (Vec3{1, 2, 0}));
    EXPECT_NEAR(shot->rotation().zDegrees(), 10, 1e-3);

    // letting go stops it at once
    g->input.touches.clear();
    g->input.fire1 = 0;
    // Half a second would allow at least four more shots, so an unchanged count proves that firing
    // stopped.
    g.run(30);
    EXPECT_EQ(spawnTimes(*g, "shot").size(), t.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchGun,
                         ::testing::Values(TriggerCase{"Finger", 1, 0, true},
                                           TriggerCase{"TwoFingers", 2, 0, true},
                                           TriggerCase{"Fire1", 0, 1, true},
                                           TriggerCase{"Neither", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// bulletcheck selects what the gun spawns: 0 gives the shot, 1 the bomb, and 2 neither.
struct KeyGunCase {
    int bulletcheck;
    const char* fires;  // "" = nothing
};

class KeyboardGun : public ::testing::TestWithParam<KeyGunCase> {};

TEST_P(KeyboardGun, FirstGapIsTheStartingRateThenHalfASecond) {
    const KeyGunCase c = GetParam();
    TestGame g(gameRegistry());
    g.load(R"({"templates": [{"name": "ship"}, {"name": "shot"}, {"name": "bomb"}], "entities": [
      {"name": "kb", "tag": "player", "pos": [3, -4, 0], "audio": {"clip": "idle"},
       "behaviours": {"playersuperScript": {"player": "@ship", "bullet": "@shot", "bomb": "@bomb", "bulletcheck": )" +
           std::to_string(c.bulletcheck) + "}}}]}");
    g->input.keysHeld = {"j"};
    // 90 frames are 1.5 s, long enough for four shots but ending before a fifth, due at about 1.62
    // s.
    g.run(90);
    const std::string fires = c.fires;
    // For the case that fires nothing this picks "shot"; the branch below then checks both names.
    const std::string other = fires == "shot" ? "bomb" : "shot";
    EXPECT_TRUE(spawnTimes(*g, other).empty());
    for (const AudioEvent& a : g->audio.events())
        EXPECT_NE(a.action, AudioEvent::Action::PlayOnce) << "no sound";
    const Behaviour* b = g.find("kb")->find("playersuperScript");
    // Reads the timer through the behaviour's field table by name. The cast to float is unchecked
    // and a missing field would be dereferenced as null, so renaming nextFire or changing its type
    // has to be matched here. The const_cast is needed because access takes a mutable behaviour,
    // though the test only reads.
    const float nextFire = *static_cast<const float*>(
        b->behaviourClass().field("nextFire")->access(const_cast<Behaviour&>(*b)));
    EXPECT_GT(nextFire, 1.0f) << "the timer advances even when nothing is fired";
    if (fires.empty()) {
        EXPECT_TRUE(spawnTimes(*g, "shot").empty());
        EXPECT_TRUE(spawnTimes(*g, "bomb").empty());
        return;
    }
    const std::vector<double> t = spawnTimes(*g, fires);
    ASSERT_EQ(t.size(), 4u);  // 1/60 s, ~0.12 s, ~0.62 s, ~1.12 s
    EXPECT_NEAR(t[0], 1.0 / 60, 1e-6);
    // The first gap follows the starting rate of 0.1 s, so it is checked alone. The gaps from
    // index 1 onward use 0.5 s. The size assertion above makes the indexing valid.
    expectGaps({t[0], t[1]}, 0, 0.1);
    expectGaps(t, 1, 0.5);
    EXPECT_EQ(g.find(fires)->position(), (Vec3{3, -4, 0}));
    g->input.keysHeld.clear();
    // The fifth shot would fall within this second if the key were still held, so the count of 4
    // shows that releasing it matters.
    g.run(60);
    EXPECT_EQ(spawnTimes(*g, fires).size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardGun,
                         ::testing::Values(KeyGunCase{0, "shot"}, KeyGunCase{1, "bomb"},
                                           KeyGunCase{2, ""}));

// One shot flown for one frame. Rows with speed 0 test the limit at an exact height, while the
// others test the move or the move and limit together.
struct FlightCase {
    const char* name;
    const char* behaviour;  // with its speed field
    float y;
    int speed;
    bool removed;
    float yAfter;
};

class ShotFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(ShotFlight, FliesUpAndIsRemovedAtItsUpperLimit) {
    const FlightCase c = GetParam();
    const std::string cls = c.behaviour;
    // The bomb names its speed field differently from the two bullet classes; a new class in the
    // table needs its field name chosen here.
    const std::string speedField = cls == "bombScript" ? "bombSpeed" : "bulletSpeed";
    TestGame g(gameRegistry());
    g.load(R"({"entities": [{"name": "s", "pos": [0, )" + std::to_string(c.y) +
           R"(, 0], "behaviours": {")" + cls + R"(": {")" + speedField + R"(": )" +
           std::to_string(c.speed) + "}}}]}");
    Entity* s = g.find("s");
    s->localPosition.y = c.y;  // exactly, not through the text
    g.run(1);
    // Looked up again by name because the pointer taken before the frame may refer to an entity
    // that has since been removed.
    EXPECT_EQ(g.find("s") == nullptr, c.removed);
    if (!c.removed) {
        EXPECT_NEAR(g.find("s")->y(), c.yAfter, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShotFlight,
    ::testing::Values(FlightCase{"ShotMovesUp", "bulletScript", 0, 30, false, 0.5f},
                      FlightCase{"ShotJustBelowTheTop", "bulletScript", 16.99f, 0, false, 16.99f},
                      FlightCase{"ShotAtTheTop", "bulletScript", 17, 0, true, 0},
                      FlightCase{"ShotCrossesTheTop", "bulletScript", 16.6f, 30, true, 0},
                      FlightCase{"PiercingShotAtTheTop", "bulletScript2", 17, 0, true, 0},
                      FlightCase{"PiercingShotMovesUp", "bulletScript2", 1, 60, false, 2},
                      FlightCase{"StillShotStays", "bulletScript", 5, 0, false, 5},
                      FlightCase{"BombMovesUp", "bombScript", 0, 12, false, 0.2f},
                      FlightCase{"BombJustBelowItsReach", "bombScript", 10.19f, 0, false, 10.19f},
                      FlightCase{"BombAtItsReach", "bombScript", 10.2f, 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One row describes a single contact between a shot class and an entity carrying the given tag.
// The last two values are shared hit points after the contact, listed in every row so that a hit
// on the wrong counter is noticed.
struct ScoreCase {
    const char* shot;
    const char* tag;
    int points;
    bool shotRemoved;
    bool otherRemoved;
    const char* effect;  // "" = none
    int moster5Hp;       // after, from 5
    int boss1Hp;         // after, from 120
};

class ShotScoring : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ShotScoring, EachTagScoresRemovesAndSpawnsAsItsRowSays) {
    const ScoreCase c = GetParam();
    TestGame g(gameRegistry());
    // A non-zero start distinguishes adding points from overwriting the score. It is set before
    // loading, so it also relies on load keeping the score.
    blackboard(*g).config.playerScore = 100;
    // The circles overlap at once, their centres being 0.3 apart with radii of 0.5. The enemy has
    // a tag but no behaviours, so the score, the removals and the hit points checked below all
    // come from the shot's side of the contact.
    g.load(std::string(R"({"templates": [{"name": "boom"}, {"name": "flash"}], "entities": [
      {"name": "shot", "tag": "bullet", "pos": [2, 3, 0], "rotZ": 5, "collider": {"circle": 0.5},
       "behaviours": {")") +
           c.shot + R"(": {"baozha": "@boom", "zidantexiao": "@flash"}}},
      {"name": "enemy", "tag": ")" +
           c.tag + R"(", "pos": [2.3, 3, 0], "collider": {"circle": 0.5}}]})");
    g.run(1);
    EXPECT_EQ(blackboard(*g).config.playerScore, 100 + c.points);
    EXPECT_EQ(g.find("shot") == nullptr, c.shotRemoved);
    EXPECT_EQ(g.find("enemy") == nullptr, c.otherRemoved);
    // These hit points live in the blackboard and not on the enemy entity, which is why a bare
    // tagged entity is enough to test them.
    EXPECT_EQ(blackboard(*g).moster5Script.hp, c.moster5Hp);
    EXPECT_EQ(blackboard(*g).boss1Script.hp, c.boss1Hp);
    const std::string effect = c.effect;
    // Both effects are checked in every row, so spawning the wrong one fails as well as spawning
    // none. An empty effect matches neither name and demands that both are absent.
    for (const char* e : {"boom", "flash"}) {
        Entity* spawned = g.find(e);
        EXPECT_EQ(spawned != nullptr, effect == e) << e;
        if (spawned) {
            EXPECT_EQ(spawned->position(), (Vec3{2, 3, 0})) << "placed at the shot";
            EXPECT_NEAR(spawned->rotation().zDegrees(), 5, 1e-3);
        }
    }
}

// Readable values for the two removal columns, the shot's first and then the other entity's.
constexpr bool kGone = true, kStays = false;

// The two classes score alike on the tags they share. They differ on moster, moster11, moster12,
// moster13 and moster15, where bulletScript is used up and bulletScript2 flies on. Both are
// stopped without points by moster2, shitou and dashixia. A monster5 contact takes one shared hit
// point, 5 to 4, and leaves the shot in place, whereas a boss contact takes 120 to 119 and removes
// it. Tags such as player, tanup and bullet2 change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ShotScoring,
    ::testing::Values(ScoreCase{"bulletScript", "moster", 35, kGone, kGone, "boom", 5, 120},
                      ScoreCase{"bulletScript", "moster11", 35, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript", "moster12", 35, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript", "moster13", 35, kGone, kStays, "flash", 5, 120},
                      ScoreCase{"bulletScript", "moster15", 35, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript", "moster2", 0, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript", "shitou", 0, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript", "dashixia", 0, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript", "monster4", 50, kGone, kGone, "", 5, 120},
                      ScoreCase{"bulletScript", "monster5", 65, kStays, kStays, "", 4, 120},
                      ScoreCase{"bulletScript", "boss", 10, kGone, kStays, "", 5, 119},
                      ScoreCase{"bulletScript", "player", 0, kStays, kStays, "", 5, 120},
                      ScoreCase{"bulletScript", "tanup", 0, kStays, kStays, "", 5, 120},
                      ScoreCase{"bulletScript2", "moster", 35, kStays, kGone, "boom", 5, 120},
                      ScoreCase{"bulletScript2", "moster11", 35, kStays, kStays, "", 5, 120},
                      ScoreCase{"bulletScript2", "moster12", 35, kStays, kStays, "", 5, 120},
                      ScoreCase{"bulletScript2", "moster13", 35, kStays, kStays, "flash", 5, 120},
                      ScoreCase{"bulletScript2", "moster15", 35, kStays, kStays, "", 5, 120},
                      ScoreCase{"bulletScript2", "moster2", 0, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript2", "shitou", 0, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript2", "dashixia", 0, kGone, kStays, "", 5, 120},
                      ScoreCase{"bulletScript2", "monster4", 50, kGone, kGone, "", 5, 120},
                      ScoreCase{"bulletScript2", "monster5", 65, kStays, kStays, "", 4, 120},
                      ScoreCase{"bulletScript2", "boss", 10, kGone, kStays, "", 5, 119},
                      ScoreCase{"bulletScript2", "bullet2", 0, kStays, kStays, "", 5, 120}),
    [](const auto& info) { return std::string(info.param.shot) + "_" + info.param.tag; });

// At speed 60 the shot climbs one unit per frame. The radii add up to 0.6, so it overlaps the
// shield at height 3 in a single frame and scores 35 just once.
TEST(BulletScript2, PassesThroughAMoster12AndStopsAtAMonster4) {
    TestGame g(gameRegistry());
    g.load(R"({"entities": [
      {"name": "shot", "tag": "bullet2", "collider": {"circle": 0.3}, "behaviours": {"bulletScript2": {"bulletSpeed": 60}}},
      {"name": "shield", "tag": "moster12", "pos": [0, 3, 0], "collider": {"circle": 0.3}},
      {"name": "diver", "tag": "monster4", "pos": [0, 6, 0], "collider": {"circle": 0.3}}]})");
    // Four frames put the shot at height 4, past the shield but not yet at the diver.
    g.run(4);
    EXPECT_EQ(blackboard(*g).config.playerScore, 35);
    EXPECT_NE(g.find("shot"), nullptr);
    // The diver at height 6 is met two frames later and adds 50, so 35 + 50 = 85. The remaining
    // frames show that nothing scores after the shot is gone.
    g.run(6);
    EXPECT_EQ(blackboard(*g).config.playerScore, 85);
    EXPECT_EQ(g.find("shot"), nullptr);
    EXPECT_EQ(g.find("diver"), nullptr);
    EXPECT_NE(g.find("shield"), nullptr);
}

// Both enemies overlap the shot in the same frame. The first contact already uses up the shot, yet
// the second must still count, giving 2 x 35 = 70 points and both enemies removed. Skipping
// contacts of a shot already marked for removal would break this.
TEST(BulletScript, TwoContactsInOneFrameBothScore) {
    TestGame g(gameRegistry());
    g.load(R"({"templates": [{"name": "boom"}], "entities": [
      {"name": "shot", "tag": "bullet", "collider": {"circle": 1}, "behaviours": {"bulletScript": {"baozha": "@boom"}}},
      {"name": "a", "tag": "moster", "pos": [0.5, 0, 0], "collider": {"circle": 0.5}},
      {"name": "b", "tag": "moster", "pos": [-0.5, 0, 0], "collider": {"circle": 0.5}}]})");
    g.run(1);
    EXPECT_EQ(blackboard(*g).config.playerScore, 70);
    EXPECT_EQ(g.find("a"), nullptr);
    EXPECT_EQ(g.find("b"), nullptr);
    // Uses all() because find() yields a single entity and could not show that each contact
    // spawned its own explosion.
    EXPECT_EQ(g.all("boom").size(), 2u);
}

}  // namespace
}  // namespace tv::test
