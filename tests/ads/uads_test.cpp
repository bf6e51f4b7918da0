// The ad offer on the game-over screen, the rewarded video's outcomes, and the second ad screen.
#include "ads/UADS.h"

#include <gtest/gtest.h>

#include "../screens/screen_support.h"
#include "game/blackboard.h"

namespace tv::test {
namespace {

// Presses the controls of the UADS and ADgameover behaviours by their text, against an ad service
// whose readiness and outcome the test sets and whose shown list tells which placements were
// requested. The rules' answers are read from the blackboard, the log events and the GUI. A press
// and its effect on the screen are a step apart, so a bare step comes before the elements are read
// again.
const char* kOffer = "Watch AD open SuperMode";
// The attempt count follows the trailing space, so the second failure reads "... try again 2".
const std::string kFailed = "Ad playback failed, you can try again ";

// Two steps pass before the screen's elements are read. A failed ASSERT here leaves this helper,
// not the test that called it.
void enter(TestGame& g) {
    blackboard(*g).config.ctnu = 9;
    ASSERT_TRUE(g->loadScene(kGameOverScene).ok());
    step(g);
    step(g);
}

std::vector<std::string> logs(TestGame& g) {
    std::vector<std::string> out;
    for (const GameEvent& e : g->events())
        if (e.type == GameEvent::Type::Log) out.push_back(e.text);
    return out;
}

TEST(AdOffer, FailedAttemptsCountOnTheButtonUntilAnAdStartsAndUnlocksTheSuperContinue) {
    TestGame g(gameRegistry(), screenBuilds());
    g.ads.ready = false;
    enter(g);
    GuiElement offer = only(g, kOffer);
    EXPECT_EQ(offer.kind, GuiElement::Kind::Button);
    expectRect(offer, {0, 340, 960, 40});
    std::string text = kOffer;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // A press needs the button's current text: the third round presses the text ending in 2
        // and then expects the one ending in 3.
        step(g, text);
        step(g);
        text = kFailed + std::to_string(attempt);
        only(g, text);
        EXPECT_FALSE(blackboard(*g).UADS.OPAD);
        EXPECT_TRUE(drawn(g, "Super Mode Continue").empty());
    }
    EXPECT_TRUE(g.ads.shown.empty());
    g.ads.ready = true;
    step(g, text);
    // granted as the ad starts, without waiting for its outcome
    EXPECT_TRUE(blackboard(*g).UADS.OPAD);
    EXPECT_EQ(g.ads.shown, std::vector<std::string>{""});
    step(g);
    EXPECT_TRUE(drawn(g, text).empty());
    // It takes over the offer's row at 340 but is narrower and centred: 250 + 460 / 2 is 480, half
    // of 960.
    expectRect(only(g, "Super Mode Continue"), {250, 340, 460, 40});
}

TEST(AdOffer, OfferKeepsTheFontSizesOfItsOwnSkin) {
    TestGame g(gameRegistry(), screenBuilds());
    ASSERT_TRUE(g->loadScene(kGameOverScene).ok());
    // Not through enter, whose steps use the default size; the offer must be laid out at 1920 x
    // 1080, where its 40 high row becomes 80.
    step(g, {}, 1920, 1080);
    step(g, {}, 1920, 1080);
    const GuiElement offer = only(g, kOffer);
    EXPECT_EQ(offer.fontSize, 22);
    expectRect(offer, {0, 680, 1920, 80});
}

TEST(AdOffer, ANewVisitOffersAgainFromTheStart) {
    TestGame g(gameRegistry(), screenBuilds());
    g.ads.ready = false;
    enter(g);
    step(g, kOffer);
    g.ads.ready = true;
    step(g, kFailed + "1");
    ASSERT_TRUE(blackboard(*g).UADS.OPAD);
    // Loading the same scene again must wipe both the grant and the failure count of the last
    // visit.
    enter(g);
    EXPECT_FALSE(blackboard(*g).UADS.OPAD);
    only(g, kOffer);
    EXPECT_TRUE(drawn(g, "Super Mode Continue").empty());
    EXPECT_EQ(g.find("screen")->get<UADS>()->i, 0);
}

struct OutcomeCase {
    const char* name;
    AdResult result;
    const char* line;
    bool superContinue;
};

class RewardedVideo : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RewardedVideo, OnlyAFinishedOneStartsTheSuperContinueWithoutAPress) {
    const OutcomeCase& c = GetParam();
    TestGame g(gameRegistry(), screenBuilds());
    g.ads.outcome = c.result;
    enter(g);
    // a control of the scene data asks for it by name
    g->sendMessage(*g.find("screen"), "ShowRewardedAd");
    EXPECT_EQ(g.ads.shown, std::vector<std::string>{"rewardedVideoZone"});
    // Leaves time for the result to arrive and, after a finished video, for scene 9 from enter to
    // load.
    for (int f = 0; f < 40; ++f) step(g);
    const std::vector<std::string> lines = logs(g);
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    EXPECT_EQ(blackboard(*g).UADS.ADID, 0);
    EXPECT_EQ(blackboard(*g).config.superctn, c.superContinue ? 1 : 0);
    EXPECT_EQ(blackboard(*g).config.qmode, c.superContinue ? 1 : 0);
    EXPECT_EQ(g->scene().buildNumber(), c.superContinue ? 9 : kGameOverScene);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedVideo,
    ::testing::Values(OutcomeCase{"Finished", AdResult::Finished, "The ad was successfully shown.",
                                  true},
                      OutcomeCase{"Skipped", AdResult::Skipped,
                                  "The ad was skipped before reaching the end.", false},
                      OutcomeCase{"Failed", AdResult::Failed, "The ad failed to be shown.", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdOffer, RewardedVideoThatIsNotReadyIsNotAskedFor) {
    TestGame g(gameRegistry(), screenBuilds());
    g.ads.ready = false;
    enter(g);
    // An unready ad is neither requested nor logged, unlike one that starts and fails, which logs
    // a line.
    g.find("screen")->get<UADS>()->ShowRewardedAd();
    step(g);
    EXPECT_TRUE(g.ads.shown.empty());
    EXPECT_TRUE(logs(g).empty());
}

TEST(AdOffer, AResultArrivingAfterTheScreenHasGoneIsStillRecorded) {
    TestGame g(gameRegistry(), screenBuilds());
    enter(g);
    g.find("screen")->get<UADS>()->ShowRewardedAd();
    // The scene is replaced while the ad is out, so the result has to be stored where it outlives
    // the UADS behaviour that asked.
    ASSERT_TRUE(g->loadScene(3).ok());
    step(g);
    EXPECT_EQ(blackboard(*g).UADS.ADID, 1);
}

TEST(AdOffer, StartsWithTheDefaultPlacementFromTheBuild) {
    TestGame g(gameRegistry(), screenBuilds());
    enter(g);
    EXPECT_EQ(g.find("screen")->get<UADS>()->placementID, TALVON_AD_DEFAULT_PLACEMENT);
}

const char* kSecondScreen = R"({"entities": [{"name": "ad", "behaviours": {"ADgameover": {}}}]})";

// Centred in whole pixels; at 960 pixels wide 200 x 40 (or the scene's width), elsewhere grown
// with the screen's width as the font is.
TEST(SecondAdScreen, CentresItsButtonsSizedWithTheScreenWidthLikeTheirFont) {
    TestGame g(gameRegistry());
    g.load(kSecondScreen);
    step(g, {}, 960, 540);
    // The first pass still has font size 0, so the sizes below are checked after a second step.
    EXPECT_EQ(only(g, "Continue").fontSize, 0);
    step(g, {}, 960, 540);
    expectRect(only(g, "Continue"), {380, 240, 200, 40});
    expectRect(only(g, "Super Mode Continue(AD)"), {380, 300, 200, 40});
    step(g, {}, 1920, 1080);
    step(g, {}, 1920, 1080);
    const GuiElement cont = only(g, "Continue");
    expectRect(cont, {760, 480, 400, 80});
    expectRect(only(g, "Super Mode Continue(AD)"), {760, 600, 400, 80});
    EXPECT_EQ(cont.fontSize, 60);
    g.load(R"({"entities": [{"name": "ad", "behaviours": {"ADgameover": {"guiWidth": 440}}}]})");
    step(g, {}, 960, 540);
    step(g, {}, 960, 540);
    // guiWidth replaces the 200 but not the height: (960 - 440) / 2 = 260.
    expectRect(only(g, "Super Mode Continue(AD)"), {260, 300, 440, 40});
}

TEST(SecondAdScreen, ItsVideoIsPlayedWhenReadyAndRewardsNothing) {
    TestGame g(gameRegistry());
    g.load(kSecondScreen);
    // Neither the plain Continue nor a press while no ad is ready requests a video.
    step(g, "Continue");
    EXPECT_TRUE(g.ads.shown.empty());
    g.ads.ready = false;
    step(g, "Super Mode Continue(AD)");
    EXPECT_TRUE(g.ads.shown.empty());
    g.ads.ready = true;
    step(g, "Super Mode Continue(AD)");
    EXPECT_EQ(g.ads.shown, std::vector<std::string>{"rewardedVideo"});
    for (int f = 0; f < 5; ++f) step(g);
    EXPECT_EQ(blackboard(*g).UADS.ADID, 0);
    EXPECT_FALSE(blackboard(*g).UADS.OPAD);
}

}  // namespace
}  // namespace tv::test
