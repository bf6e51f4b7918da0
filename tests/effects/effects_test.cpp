// Scenery movers, the music change and the frame-rate readout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/test_support.h"
#include "effects/FPSVALUE.h"
#include "game/register.h"

namespace tv {
namespace {

// ---- spinning and descending scenery

struct MoverCase {
    const char* name;
    const char* behaviour;
    float startY;
    float dt;
    int frames;
    // False when the piece must have been removed by the end of the run; y and degrees are then
    // not compared.
    bool present;
    float y;
    float degrees;
};

class SceneryMovers : public ::testing::TestWithParam<MoverCase> {};

// Builds a scene with one piece, runs it for a fixed number of equal frames and compares the
// height and turn it ends with. A case passes one behaviour with its fields, so the movement has a
// single source.
TEST_P(SceneryMovers, TurnAndDescendAtTheirRates) {
    const MoverCase& c = GetParam();
    test::TestGame g(gameRegistry());
    // The behaviour text goes in unquoted because it is already a JSON object of class name to
    // fields, such as {"MX": {"monsterSpeed": 2}}.
    g.load(R"({"entities": [{"name": "piece", "pos": [0, )" + std::to_string(c.startY) +
           R"(], "behaviours": )" + c.behaviour + "}]}");
    g.run(c.frames, c.dt);
    const Entity* e = g.find("piece");
    // Checked first, and fatally, because the piece is dereferenced below; a case that expects
    // removal ends at the return.
    ASSERT_EQ(e != nullptr, c.present);
    if (!e) return;
    EXPECT_NEAR(e->y(), c.y, 1e-4);
    EXPECT_NEAR(e->rotation().zDegrees(), c.degrees, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneryMovers,
    ::testing::Values(
        MoverCase{"Bg3Spins", R"({"bg3": {"rotate": 90}})", 40, 1.0f / 32, 8, true, 40, 22.5f},
        MoverCase{"XzaAboveTheViewDoesNotTurn", R"({"Xza": {"x": 90}})", 25.5f, 1.0f / 32, 8, true,
                  25.5f, 0},
        MoverCase{"XzaInViewTurns", R"({"Xza": {"x": 90}})", 25, 1.0f / 32, 8, true, 25, 22.5f},
        MoverCase{"MXApproachesAtTen", R"({"MX": {"monsterSpeed": 2}})", 30, 0.25f, 1, true, 27.5f,
                  0},
        // the frame that crosses 25 makes both moves
        MoverCase{"MXCrossingMovesTwice", R"({"MX": {"monsterSpeed": 2}})", 26, 0.25f, 1, true, 23,
                  0},
        MoverCase{"MXInViewUsesItsSpeed", R"({"MX": {"monsterSpeed": 4}})", 0, 0.25f, 2, true, -2,
                  0},
        MoverCase{"MXGoesAtMinus30", R"({"MX": {"monsterSpeed": 4}})", -29, 0.25f, 1, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- music change

TEST(MisicCheck, FadesTheStageMusicThenStartsTheNextClipAtFullVolume) {
    test::TestGame g(gameRegistry());
    // The camera entity carries the audio that the marker changes. The marker needs 445 frames of
    // 0.1 to get from 19.5 to -25, so the 460 frames below cover the change with some to spare.
    g.load(R"({"entities": [
      {"name": "cam", "camera": true, "audio": {"clip": "stage1", "loop": true, "play": true}},
      {"name": "marker", "pos": [0, 19.5], "behaviours": {"misicCheck": {"monsterSpeed": 1, "music2": "stage1b"}}}
    ]})");
    const Entity* cam = g.find("cam");
    // Drops the events recorded while the scene loaded, so that starting stage1 is not taken for
    // part of the fade or the change.
    g->audio.take();
    g.run(460, 0.1f);  // 0.1 down a frame: fades from y 19, changes at y -25, long after silence
    EXPECT_EQ(g.find("marker"), nullptr);

    std::vector<float> fade;
    std::vector<AudioEvent> change;
    for (const AudioEvent& e : g->audio.events()) {
        if (e.entity != cam->id()) continue;
        // Volume events count as fade until the first event of another kind. From then on
        // everything goes to change, including the volume event that restores full level.
        if (change.empty() && e.action == AudioEvent::Action::Volume) fade.push_back(e.value);
        else change.push_back(e);
    }
    // Ten steps of 0.1 take the volume from 1 to 0 and an eleventh goes below, so fewer entries
    // could not show the whole fade. It is fatal because the checks below index into the list.
    ASSERT_GE(fade.size(), 11u);
    EXPECT_NEAR(fade[0], 0.9f, 1e-6);
    for (std::size_t k = 1; k < fade.size(); ++k) EXPECT_NEAR(fade[k - 1] - fade[k], 0.1f, 1e-5);
    EXPECT_NEAR(fade[9], 0.0f, 1e-5) << "silent after ten steps";
    EXPECT_LT(fade.back(), 0.0f) << "the fade went below silence";

    // The order matters as well as the count: the old clip stops, the volume returns to 1, the new
    // clip is set, and only then does it play.
    ASSERT_EQ(change.size(), 4u);
    EXPECT_EQ(change[0].action, AudioEvent::Action::Stop);
    EXPECT_EQ(change[1].action, AudioEvent::Action::Volume);
    EXPECT_EQ(change[1].value, 1.0f);
    EXPECT_EQ(change[2].action, AudioEvent::Action::Clip);
    EXPECT_EQ(change[2].clip, "stage1b");
    EXPECT_EQ(change[3].action, AudioEvent::Action::Play);
    // The events show what was asked for; these last checks show that the camera's audio ended in
    // that state.
    EXPECT_EQ(cam->audio.volume, 1.0f);
    EXPECT_EQ(cam->audio.clip, "stage1b");
    EXPECT_TRUE(cam->audio.isPlaying());
}

// ---- frame-rate readout

struct Phase {
    float timeScale;
    float dt;  // real frame time
    int frames;
};

struct FpsCase {
    const char* name;
    std::vector<Phase> phases;
    // Text expected at the end; "--" is what the scene puts there, so it means the readout has not
    // written yet.
    const char* shown;
};

class FrameRateReadout : public ::testing::TestWithParam<FpsCase> {};

TEST_P(FrameRateReadout, ShowsRealFramesPerSecondWithTwoDecimals) {
    const FpsCase& c = GetParam();
    test::TestGame g(gameRegistry());
    g.load(R"({"entities": [{"name": "fps", "text": "--", "behaviours": {"FPSVALUE": {}}}]})");
    // The phases run back to back in one game, so what the readout has counted carries over from
    // one phase to the next.
    for (const Phase& p : c.phases) {
        // Changes game speed only; the dt given to run stays real time, which is why 60 frames a
        // second must read 60.00 at speed 1.5 too.
        g->clock.timeScale = p.timeScale;
        g.run(p.frames, p.dt);
    }
    EXPECT_EQ(g.find("fps")->text, c.shown);
}

// 20 frames of 1/60 s are a third of a second and still leave "--", while two thirds of a second,
// as 40 frames of 1/60 s or 20 of 1/30 s, bring a reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameRateReadout,
    ::testing::Values(FpsCase{"NotBeforeTheFirstInterval", {{1, 1.0f / 60, 20}}, "--"},
                      FpsCase{"SixtyAtGameSpeed1", {{1, 1.0f / 60, 40}}, "60.00"},
                      FpsCase{"SixtyAtGameSpeed1_5", {{1.5f, 1.0f / 60, 40}}, "60.00"},
                      FpsCase{"ThirtyAtGameSpeed1_5", {{1.5f, 1.0f / 30, 20}}, "30.00"},
                      // paused frames have no frame time: they are not counted, so no 0/0
                      FpsCase{"PausedFramesAreNotCounted",
                              {{1, 1.0f / 60, 10}, {0, 1.0f / 60, 100}, {1, 1.0f / 60, 40}},
                              "60.00"},
                      FpsCase{"PausedFromTheStartShowsNothing", {{0, 1.0f / 60, 100}}, "--"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameRateReadoutSetup, WithoutATextElementSaysSoAndSwitchesOff) {
    test::TestGame g(gameRegistry());
    g.load(R"({"entities": [{"name": "fps", "behaviours": {"FPSVALUE": {}}}]})");
    g.run(40);
    const Entity* e = g.find("fps");
    // The behaviour stays on the entity but disabled, so it can still be fetched here after the
    // run.
    EXPECT_FALSE(e->get<FPSVALUE>()->enabled);
    // The readout must not add a text element of its own or write into the entity's unused text.
    EXPECT_FALSE(e->hasText);
    EXPECT_EQ(e->text, "");
    int complaints = 0;
    for (const GameEvent& ev : g->events())
        if (ev.type == GameEvent::Type::Log &&
            ev.text.find("needs a text element") != std::string::npos)
            ++complaints;
    // Exactly one over 40 frames: the complaint must not be repeated every frame.
    EXPECT_EQ(complaints, 1);
}

}  // namespace
}  // namespace tv
