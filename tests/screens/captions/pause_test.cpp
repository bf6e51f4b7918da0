// The stage pause: touch arming, key toggles, the resume speed and the music.
#include "screens/captions/pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../engine/test_support.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv {
namespace {

// One frame of input and the state expected at its end. The steps of a case build on each other,
// so their order matters.
struct Step {
    int touches;
    bool keyH;
    bool pausedAfter;
    float timeScaleAfter;
};

// With touchNone true, six fingers toggle at once. With false, a frame of four or fewer fingers
// has to come first.
struct PauseCase {
    const char* name;
    bool touchNone;  // as the scene data gives it
    float gameSpeed;
    std::vector<Step> steps;
};

// Gives the touches distinct ids from 0 to n - 1; for 0 the list is empty, which means no finger
// is down.
std::vector<Touch> fingers(int n) {
    std::vector<Touch> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)].fingerId = i;
    return t;
}

class PauseToggles : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseToggles, FollowTheFingerCountAndTheKey) {
    const PauseCase& c = GetParam();
    test::TestGame g(gameRegistry());
    // A resume by key goes back to this speed, one by touch to 1. The cases with 1.5 exist to tell
    // the two apart.
    blackboard(*g).config.gameSpeed = c.gameSpeed;
    g->clock.timeScale = c.gameSpeed;  // as the stage sets it when it starts
    g.load(
        R"({"entities": [{"name": "stage", "audio": {"clip": "stage1", "loop": true, "play": true},
               "behaviours": {"pause": {"touchNone": )" +
        std::string(c.touchNone ? "true" : "false") + "}}}]}");
    // Held over all steps, which is fine as long as no step loads another scene or removes the
    // stage.
    const pause* p = g.find("stage")->get<pause>();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        g->input.touches = fingers(s.touches);
        // Cleared before each step, so a press from the step before is not carried into this
        // frame.
        g->input.keysDown.clear();
        if (s.keyH) g->input.keysDown.push_back("h");
        g.run(1);
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(p->pause, s.pausedAfter);
        EXPECT_FLOAT_EQ(g->clock.timeScale, s.timeScaleAfter);
        // Both players lose control with the pause and get it back on resume, whichever input
        // caused the change.
        EXPECT_EQ(blackboard(*g).playerScript.cancontrol, !s.pausedAfter);
        EXPECT_EQ(blackboard(*g).playerScript_two.cancontrol, !s.pausedAfter);
    }
}

constexpr bool P = true;   // paused after the frame
constexpr bool R = false;  // running after the frame

// Six or more fingers toggle once and disarm touch, five change nothing, and four or fewer arm it
// again. A key toggle disarms too, even in a frame without fingers, so the six fingers right after
// it do nothing. With both in one frame the touch pauses first and the key then resumes, which is
// why the speed ends at 1.5 and not at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseToggles,
    ::testing::Values(
        PauseCase{"SixFingersHeldToggleOnce",
                  true,
                  1,
                  {{6, false, P, 0}, {6, false, P, 0}, {7, false, P, 0}}},
        PauseCase{"FiveFingersDoNotToggle", true, 1, {{5, false, R, 1}, {5, false, R, 1}}},
        PauseCase{"FiveFingersDoNotRearm", false, 1, {{5, false, R, 1}, {6, false, R, 1}}},
        PauseCase{"FourFingersRearm", false, 1, {{4, false, R, 1}, {6, false, P, 0}}},
        PauseCase{"NextTouchToggleNeedsFourOrFewerThenSix",
                  true,
                  1,
                  {{6, false, P, 0},
                   {5, false, P, 0},
                   {6, false, P, 0},
                   {4, false, P, 0},
                   {6, false, R, 1}}},
        PauseCase{"TouchResumeRunsAtNormalSpeed",
                  true,
                  1.5f,
                  {{6, false, P, 0}, {0, false, P, 0}, {6, false, R, 1}, {0, false, R, 1}}},
        PauseCase{"KeyResumeRunsAtGameSpeed",
                  true,
                  1.5f,
                  {{0, true, P, 0}, {0, false, P, 0}, {0, true, R, 1.5f}}},
        PauseCase{"KeyToggleDisarmsTouchUntilFourOrFewer",
                  true,
                  1.5f,
                  {{5, true, P, 0}, {6, false, P, 0}, {3, false, P, 0}, {6, false, R, 1}}},
        PauseCase{"KeyWithNoFingersLeavesTouchArmedOnlyFromTheNextFrame",
                  true,
                  1,
                  {{0, true, P, 0}, {6, false, P, 0}, {0, false, P, 0}, {6, false, R, 1}}},
        PauseCase{"SixFingersAndKeyInOneFrameEndRunningAtGameSpeed",
                  true,
                  1.5f,
                  {{6, true, R, 1.5f}, {6, false, R, 1.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pause, PausesTheStageMusicAndPlaysItAgainOnResume) {
    test::TestGame g(gameRegistry());
    g.load(
        R"({"entities": [{"name": "stage", "audio": {"clip": "stage1", "loop": true, "play": true},
               "behaviours": {"pause": {}}}]})");
    const Entity* stage = g.find("stage");
    // Drops what was logged so far, so the start of the clip at load does not end up in the list
    // compared below.
    g->audio.take();
    g->input.keysDown = {"h"};
    g.run(1);
    EXPECT_FALSE(stage->audio.isPlaying());
    // The key must be up during the next three frames, otherwise it could toggle the pause again.
    g->input.keysDown.clear();
    g.run(3);
    g->input.keysDown = {"h"};
    g.run(1);
    EXPECT_TRUE(stage->audio.isPlaying());
    std::vector<AudioEvent::Action> actions;
    for (const AudioEvent& e : g->audio.events())
        if (e.entity == stage->id()) actions.push_back(e.action);
    // The whole list is compared, so a Pause repeated in each paused frame or a second Play would
    // fail.
    EXPECT_EQ(actions, (std::vector{AudioEvent::Action::Pause, AudioEvent::Action::Play}));
}

}  // namespace
}  // namespace tv
