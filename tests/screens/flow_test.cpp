// The camera fade, the splash and interstitial timings, the full-screen picture and the two
// scroll markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/blackboard.h"
#include "screen_support.h"

namespace tv::test {
namespace {

// The texture name doubles as the text by which the tests find the cover among the drawn elements.
const char* kCamera = R"({"entities": [{"name": "cam", "camera": true,
    "behaviours": {"FadeInOut": {"fadeOutTexture": "black"}}}]})";

// Reads what the latest GUI pass drew, so a step has to come first.
float coverAlpha(TestGame& g) { return only(g, "black").color.a; }

struct FadeCase {
    const char* name;
    float timeScale;
    int passes;  // after the first, which turns the opening 2 into a full cover
    float alpha;
};

class CameraFadeSpeed : public ::testing::TestWithParam<FadeCase> {};

// The expected opacity is 1 - 0.6 * timeScale * passes / 32, held at 0. At speed 1.5, 32 passes
// give 1 - 0.9 = 0.1, and 100 passes at speed 1 would give -0.875 and end at 0. With a time scale
// of 0 the cover stays.
TEST_P(CameraFadeSpeed, OpensCoveredAndClearsAtSixTenthsPerSecondOfGameTime) {
    const FadeCase& c = GetParam();
    TestGame g(gameRegistry());
    g->clock.timeScale = c.timeScale;
    g.load(kCamera);
    // The first pass already subtracts its share, but 2 less about 0.02 is still above 1 and is
    // held there.
    step(g);
    EXPECT_FLOAT_EQ(coverAlpha(g), 1.0f);
    for (int i = 0; i < c.passes; ++i) step(g);
    EXPECT_NEAR(coverAlpha(g), c.alpha, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraFadeSpeed,
                         ::testing::Values(FadeCase{"Paused", 0.0f, 64, 1.0f},
                                           FadeCase{"OneSecond", 1.0f, 32, 0.4f},
                                           FadeCase{"FasterGame", 1.5f, 32, 0.1f},
                                           FadeCase{"ClampedClear", 1.0f, 100, 0.0f},
                                           FadeCase{"ClampedClearFaster", 1.5f, 100, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraFade, CoverSitsInFrontOverTheWholeScreen) {
    TestGame g(gameRegistry());
    g.load(kCamera);
    // A size other than the 960 by 540 used elsewhere, so a cover with fixed measurements would
    // fail.
    step(g, {}, 1280, 720);
    const GuiElement e = only(g, "black");
    EXPECT_EQ(e.kind, GuiElement::Kind::Texture);
    EXPECT_EQ(e.scale, ScaleMode::StretchToFill);
    // Lower depths are drawn in front, so this puts the cover above elements with ordinary depths.
    EXPECT_EQ(e.depth, -1000);
    expectRect(e, {0, 0, 1280, 720});
    // A full tint leaves the texture's own colour as it is.
    EXPECT_EQ(e.color.r, 1.0f);
}

// The bundled splash loads the interstitial, which loads the title: in each frame that ends with
// a load, the GUI pass already shows the new scene's cover over the whole screen, in front of
// everything, so its world never shows uncovered.
TEST(CameraFade, ASceneIsCoveredInTheFrameItLoads) {
    TestGame g(gameRegistry(), BuildList::bundled());
    ASSERT_TRUE(g->loadScene(0).ok());
    int scene = 0, loads = 0;
    // Ends after the second load. The frame limit stops a flow that never gets there, and the
    // count after the loop then fails.
    for (int f = 0; f < 60 * 12 && loads < 2; ++f) {
        step(g);
        // Frames that stay in the same scene are skipped; the checks below apply to the frame of
        // the change.
        if (g->scene().buildNumber() == scene) continue;
        scene = g->scene().buildNumber();
        ++loads;
        const std::vector<GuiElement>& shown = g->gui.elements();
        // Looks for the cover by its shape, a fully opaque texture over the whole 960 by 540
        // screen, since the bundled scenes may name theirs differently.
        const auto cover = std::find_if(shown.begin(), shown.end(), [](const GuiElement& e) {
            return e.kind == GuiElement::Kind::Texture && e.rect.x == 0 && e.rect.y == 0 &&
                   e.rect.w == 960 && e.rect.h == 540 && e.color.a == 1.0f;
        });
        ASSERT_NE(cover, shown.end()) << "scene " << scene << " shows uncovered as it loads";
        // An element with a lower depth would be drawn over the cover and show through the load.
        // Equal depth passes, which the cover itself needs.
        for (const GuiElement& e : shown)
            EXPECT_GE(e.depth, cover->depth) << "scene " << scene << ": " << e.text;
    }
    EXPECT_EQ(loads, 2);
}

TEST(CameraFade, FadeOutMessageCoversAgainAndRepeatsChangeNothing) {
    TestGame g(gameRegistry());
    g.load(kCamera);
    // 100 passes take off 1.875, more than the full cover, so the fade starts from a clean 0.
    for (int i = 0; i < 100; ++i) step(g);
    ASSERT_EQ(coverAlpha(g), 0.0f);
    g->sendMessage(*g.find("cam"), "fadeOut");
    for (int i = 0; i < 16; ++i) {
        step(g);
        // Sent again after each pass, as the timed screens do. If a repeat restarted the fade or
        // added to its speed, the sum after 16 passes would not be 0.3.
        g->sendMessage(*g.find("cam"), "fadeOut");
    }
    // 16 passes of 1/32 s at +0.6 per second
    EXPECT_NEAR(coverAlpha(g), 0.3f, 1e-5);
    // No more messages are sent here: the direction persists, and 0.3 + 1.875 is held at 1.
    for (int i = 0; i < 100; ++i) step(g);
    EXPECT_EQ(coverAlpha(g), 1.0f);
}

TEST(CameraFade, NeverLeavesZeroToOneWhateverTheFrameTime) {
    TestGame g(gameRegistry());
    g.load(kCamera);
    // Ten seconds in one frame move the opacity by 6. The opening 2 would drop to -4 and is held
    // at 0; the fade out below would reach 6 and is held at 1.
    step(g, {}, 960, 540, 10.0f);
    EXPECT_EQ(coverAlpha(g), 0.0f);
    g->sendMessage(*g.find("cam"), "fadeOut");
    step(g, {}, 960, 540, 10.0f);
    EXPECT_EQ(coverAlpha(g), 1.0f);
}

// Frames count from 1 with the first step, and scene is the build number expected to load at
// loadFrame.
struct TimedCase {
    const char* name;
    const char* behaviour;
    int firstFade;  // frame of the first "fadeOut"
    int loadFrame;
    int scene;
};

class SplashAndInterstitial : public ::testing::TestWithParam<TimedCase> {};

TEST_P(SplashAndInterstitial, FadesEveryFrameFromItsMarkAndLoadsTheNextScene) {
    const TimedCase& c = GetParam();
    TestGame g(gameRegistry(), screenBuilds());
    g.load(std::string(
               R"({"entities": [{"name": "cam", "camera": true, "behaviours": {"FadeInOut": {}}},
        {"name": "s", "behaviours": {")") +
           c.behaviour + R"(": {}}}]})");
    // Stops on the load frame itself, so a load that comes one frame late leaves a single entry in
    // the load list.
    for (int f = 1; f <= c.loadFrame; ++f) step(g);
    const std::vector<std::uint64_t> fades = fadeOuts(g);
    ASSERT_FALSE(fades.empty());
    EXPECT_EQ(fades.front(), static_cast<std::uint64_t>(c.firstFade));
    // Both cases give 65 messages, for example 160 - 96 + 1, with the load frame included.
    EXPECT_EQ(fades.size(), static_cast<std::size_t>(c.loadFrame - c.firstFade + 1));
    const auto loads = sceneLoads(g);
    ASSERT_EQ(loads.size(), 2u);  // the fixture itself, then the next scene
    // Frame and scene number are compared as a pair, so the right scene at the wrong time fails
    // too.
    EXPECT_EQ(loads[1], std::make_pair(static_cast<std::uint64_t>(c.loadFrame), c.scene));
}

// frames of 1/32 s: 3 s is frame 96, 5 s frame 160; 2 s frame 64, 4 s frame 128
INSTANTIATE_TEST_SUITE_P(Cases, SplashAndInterstitial,
                         ::testing::Values(TimedCase{"Splash", "logo", 96, 160, 1},
                                           TimedCase{"Interstitial", "stage", 64, 128, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Interstitial, ReadiesTheSharedCountersAndShowsItsLabelAtTheScreenCentre) {
    TestGame g(gameRegistry(), screenBuilds());
    g.load(R"({"entities": [{"name": "s", "behaviours": {"stage": {}}}]})");
    // Set after the load and before the first frame, with values that differ from those expected
    // later, so each copy or reset is visible.
    blackboard(*g).config.Timeload = 7;
    blackboard(*g).config.hp = -3;
    g->audio.setListenerVolume(0.2f);
    // Odd sizes show that the centre is halved in whole pixels: 1001 gives 500 and 541 gives 270.
    // That point is the label's top left corner, not its middle.
    step(g, {}, 1001, 541);
    EXPECT_EQ(blackboard(*g).playerScript.Timer, 7);
    EXPECT_EQ(g->audio.listenerVolume(), 1.0f);
    const GuiElement label = only(g, "Test Demo ");
    EXPECT_EQ(label.kind, GuiElement::Kind::Label);
    EXPECT_EQ(label.fontSize, Gui::defaultSkin().label.fontSize);
    expectRect(label, {500, 270, 200, 50});
    // One step is already done, so this runs frames 2 to 127 and stops just short of the load at 4
    // s.
    for (int f = 2; f < 128; ++f) step(g);
    EXPECT_EQ(blackboard(*g).config.hp, -3);
    EXPECT_EQ(blackboard(*g).moster5Script.hp, 5);
    // Frame 128 loads the next scene, and both hp values go to 0 with it; the checks before prove
    // that they are not cleared earlier.
    step(g);
    EXPECT_EQ(blackboard(*g).config.hp, 0);
    EXPECT_EQ(blackboard(*g).moster5Script.hp, 0);
}

TEST(FullScreenPicture, FitsThePictureIntoTheWholeScreen) {
    TestGame g(gameRegistry());
    g.load(
        R"({"entities": [{"name": "p", "behaviours": {"FullImage": {"StartingImage": "splash"}}}]})");
    step(g, {}, 1280, 720);
    const GuiElement e = only(g, "splash");
    EXPECT_EQ(e.kind, GuiElement::Kind::Texture);
    // The rectangle covers the screen, while this mode keeps the picture's proportions inside it.
    EXPECT_EQ(e.scale, ScaleMode::ScaleToFit);
    expectRect(e, {0, 0, 1280, 720});
}

TEST(StaffRollMark, CountsEveryFrameAtOrBelowTheMiddleLine) {
    TestGame g(gameRegistry());
    // Starts above the line, so three frames must leave the count at 0.
    g.load(R"({"entities": [{"name": "roll", "pos": [0, 0.5], "behaviours": {"staffover": {}}}]})");
    g.run(3);
    EXPECT_EQ(blackboard(*g).stageconfig.boss54, 0);
    // Exactly 0 counts as reached, which pins the comparison as inclusive.
    g.find("roll")->localPosition.y = 0;
    g.run(1);
    EXPECT_EQ(blackboard(*g).stageconfig.boss54, 1);
    g.find("roll")->localPosition.y = -4;
    // Two frames below the line add two, from 1 to 3: the mark counts frames, not crossings.
    g.run(2);
    EXPECT_EQ(blackboard(*g).stageconfig.boss54, 3);
}

TEST(ScrollMarker, DescendsToItsLineThenAdvancesThePhaseOnceAndGoes) {
    TestGame g(gameRegistry());
    // 32 units per second in frames of 1/32 s: one unit per frame from 24.5
    g.load(
        R"({"entities": [{"name": "mark", "pos": [0, 24.5], "behaviours": {"EndScript": {"monsterSpeed": 32}}}]})");
    // A start other than 0 shows that the marker adds one to the phase instead of setting a fixed
    // value.
    blackboard(*g).zacenter.num = 4;
    g.run(2, kDt);
    ASSERT_NE(g.find("mark"), nullptr);
    EXPECT_NEAR(g.find("mark")->y(), 22.5f, 1e-5);
    EXPECT_EQ(blackboard(*g).zacenter.num, 4);
    g.run(1, kDt);  // 21.5: at or below 21.8
    EXPECT_EQ(g.find("mark"), nullptr);
    EXPECT_EQ(blackboard(*g).zacenter.num, 5);
    // The phase must not move on once the marker is gone; a marker that stayed below its line
    // would keep adding.
    g.run(5, kDt);
    EXPECT_EQ(blackboard(*g).zacenter.num, 5);
}

}  // namespace
}  // namespace tv::test
