// The approach controllers: fades of their two targets while they travel down the screen, the
// music lowered and switched by the third stage's controller, the emplacement speed-up.
#include <gtest/gtest.h>

#include <vector>

#include "boss_world.h"

namespace tv::test {
namespace {

// Builds a scene around one controller class, whose name is spliced in as the behaviour key. The
// controller starts at 15.05, so its first frame at 10 units per second (about 0.167) already
// takes it below 15. "old" starts opaque and "new" fully transparent, which lets the two fades be
// told apart by their alpha alone.
std::string controllerScene(const std::string& cls) {
    return R"({"name": "cam", "camera": true, "pos": [0, 0, -10], "audio": {"clip": "music1", "play": true, "loop": true}},
              {"name": "old", "pos": [0, 30], "color": [1, 1, 1, 1]},
              {"name": "new", "pos": [0, 30], "color": [1, 1, 1, 0]},
              {"name": "it", "pos": [0, 15.05],
               "behaviours": {")" +
           cls + R"(": {"target": "@old", "target2": "@new"}}})";
}

class ControllerFades : public ::testing::TestWithParam<const char*> {};

TEST_P(ControllerFades, FadeOutBelow15AndInBelowMinus5UnclampedUntilGoneAtMinus20) {
    BossWorld w;
    w.load(controllerScene(GetParam()));
    Entity* old = w.g.find("old");
    Entity* fresh = w.g.find("new");
    // The two counters hold the number of frames that ended at or below each height. The expected
    // alphas are computed from them, so the check follows the frames actually seen and not a fixed
    // count.
    int below15 = 0, belowMinus5 = 0, frames = 0;
    float y = 0;
    while (Entity* it = w.g.find("it")) {
        // Ends the test if the controller is never removed. The trip from 15.05 to -20 takes about
        // 211 frames, well under this bound.
        ASSERT_LT(frames, 400);
        const float before = it->y();
        w.g.run(1);
        ++frames;
        // removed at the end of the frame in which it reached -20
        Entity* still = w.g.find("it");
        // The last position can't be read once the entity is gone, so it is worked out from the
        // height before the frame minus one step of 10/60. That final frame still fades, so it has
        // to be counted too.
        y = still ? still->y() : before - 10.0f / 60.0f;
        if (still) {
            EXPECT_GT(y, -20.0f) << "still there at -20";
        } else {
            EXPECT_LE(y, -20.0f) << "gone too early";
        }
        if (y <= 15.0f) ++below15;
        if (y <= -5.0f) ++belowMinus5;
    }
    // 35 units at 10 per second: 3.5 s below 15, 1.5 s of it below -5
    EXPECT_NEAR(below15, 210, 1);
    EXPECT_NEAR(belowMinus5, 90, 1);
    // The fade is 0.1 per frame and not per second, and it isn't clamped: about 210 frames take
    // the alpha from 1 to roughly -20.
    EXPECT_NEAR(old->material.color.a, 1.0f - 0.1f * below15, 1e-3f);
    EXPECT_NEAR(fresh->material.color.a, 0.1f * belowMinus5, 1e-3f);
    EXPECT_EQ(old->material.color.r, 1.0f) << "only the alpha fades";
    // Five more frames would shift the alpha by 0.5 if any fade outlived the controller.
    w.g.run(5);
    EXPECT_NEAR(old->material.color.a, 1.0f - 0.1f * below15, 1e-3f)
        << "nothing fades once it is gone";
}

INSTANTIATE_TEST_SUITE_P(Classes, ControllerFades,
                         ::testing::Values("jingyingbing3check", "jingyingbing4check",
                                           "jingyingbing5check"));

// The audio event log is read twice: frame by frame to time the volume steps, then as a whole to
// check their values and the order of the final switch.
TEST(Jingyingbing3check, LowersTheMusicEveryHalfSecondThenSwitchesToMusic2AtFullVolume) {
    BossWorld w;
    w.load(
        R"({"name": "cam", "camera": true, "pos": [0, 0, -10], "audio": {"clip": "music1", "play": true, "loop": true}},
              {"name": "it", "pos": [0, 15.05],
               "behaviours": {"jingyingbing3check": {"music2": "boss_theme"}}})");
    const std::uint32_t cam = w.g.find("cam")->id();
    std::vector<int> stepFrames;
    // 260 frames outlast the trip of about 211, so the switch at the end falls inside the loop.
    for (int f = 1; f <= 260; ++f) {
        // The log only grows here, so the entries from this index on are those the next frame
        // adds, and f is the frame they belong to.
        const std::size_t before = w.g->audio.events().size();
        w.g.run(1);
        for (std::size_t k = before; k < w.g->audio.events().size(); ++k) {
            const AudioEvent& e = w.g->audio.events()[k];
            // The limit of 0.99 keeps out the return to full volume at the switch, which is no
            // lowering step.
            if (e.entity == cam && e.action == AudioEvent::Action::Volume && e.value < 0.99f)
                stepFrames.push_back(f);
        }
    }
    std::vector<AudioEvent> music;
    for (const AudioEvent& e : w.g->audio.events())
        if (e.entity == cam) music.push_back(e);
    // the first step comes in the frame it reaches 15, then one every 0.5 s: 7 or 8 in 3.5 s
    ASSERT_GE(stepFrames.size(), 7u);
    ASSERT_LE(stepFrames.size(), 8u);
    EXPECT_EQ(stepFrames[0], 1);
    for (std::size_t i = 1; i < stepFrames.size(); ++i)
        EXPECT_NEAR(stepFrames[i] - stepFrames[i - 1], 30, 1);
    std::vector<float> volumes;
    for (const AudioEvent& e : music)
        if (e.action == AudioEvent::Action::Volume) volumes.push_back(e.value);
    // The steps give 0.9, 0.8, 0.7 and so on. The list of volumes also holds the closing 1.0, so
    // only its first entries are compared.
    for (std::size_t i = 0; i < stepFrames.size(); ++i)
        EXPECT_NEAR(volumes[i], 0.9f - 0.1f * i, 1e-4f);
    // The indices below count back from the end in unsigned arithmetic, so fewer than four events
    // must stop the test here.
    ASSERT_GE(music.size(), 4u);
    const std::size_t n = music.size();
    // The switch has to be the last thing logged: stop, full volume, new clip, play. Any later
    // camera event would shift these four and fail the checks.
    EXPECT_EQ(music[n - 4].action, AudioEvent::Action::Stop);
    EXPECT_EQ(music[n - 3].action, AudioEvent::Action::Volume);
    EXPECT_EQ(music[n - 3].value, 1.0f);
    EXPECT_EQ(music[n - 2].action, AudioEvent::Action::Clip);
    EXPECT_EQ(music[n - 2].clip, "boss_theme");
    EXPECT_EQ(music[n - 1].action, AudioEvent::Action::Play);
    Entity* camera = w.g.find("cam");
    EXPECT_EQ(camera->audio.clip, "boss_theme");
    EXPECT_EQ(camera->audio.volume, 1.0f);
    EXPECT_TRUE(camera->audio.isPlaying());
}

// Both entities move 0.167 in their single frame, and their starts are chosen so that only the
// first one ends below -5. The emplacement speed is 10 until then and 35 afterwards.
TEST(Jingyingbing4check, SpeedsUpTheEmplacementsOnlyOnceBelowMinus5) {
    BossWorld w;
    w.load(R"({"name": "it", "pos": [0, -4.9], "behaviours": {"jingyingbing4check": {}}})");
    w.g.run(1);  // -5.07
    EXPECT_EQ(w.bb().paolp35.outSpeed, 35);

    BossWorld high;
    high.load(R"({"name": "it", "pos": [0, -4.7], "behaviours": {"jingyingbing4check": {}}})");
    high.g.run(1);  // -4.87
    EXPECT_EQ(high.bb().paolp35.outSpeed, 10);
}

// At -6 both classes are already past the height that triggers jingyingbing4check, so a speed
// still at 10 comes from the class and not from the position.
TEST(Jingyingbing4check, TheOtherControllersLeaveTheEmplacementsAlone) {
    for (const char* cls : {"jingyingbing3check", "jingyingbing5check"}) {
        BossWorld w;
        w.load(std::string(R"({"name": "it", "pos": [0, -6], "behaviours": {")") + cls +
               R"(": {}}})");
        w.g.run(10);
        EXPECT_EQ(w.bb().paolp35.outSpeed, 10) << cls;
    }
}

}  // namespace
}  // namespace tv::test
