// The house ad, the rewarded video where no ad network exists: a trailer over the game-over
// screen with a countdown, skippable after five seconds ("skipped"), finished after fifteen
// ("finished"), one at a time ("failed" for a second); the rules' screens get what they expect.
#include "ads/house_ad.h"

#include <gtest/gtest.h>

#include "../screens/screen_support.h"
#include "game/blackboard.h"

namespace tv::test {
namespace {

// Runs a real Game with a HouseAd plugged in as its ad service, and watches the trailer from both
// ends: through the screen's controls and through the callback given to show. HouseGame builds the
// pair, opens the game-over scene and turns seconds into frames. The tests then press controls by
// their text and read back the GUI elements, the blackboard and the recorded log events.
constexpr float kStep = 1.0f / 32;  // exact whole seconds

struct HouseGame {
    HouseGame() {
        Services s;
        s.ads = &ads;
        GameOptions o;
        o.recordEvents = true;
        game = std::make_unique<Game>(gameRegistry(), screenBuilds(), s,
                                      std::make_unique<MemorySettingsStorage>(), o);
        ads.attach(*game);
        blackboard(*game).config.ctnu = 9;
        // An ASSERT returns from its function, which a constructor does not allow, so a failed
        // load is recorded with EXPECT.
        EXPECT_TRUE(game->loadScene(kGameOverScene).ok());
        frames(2);
    }
    // Key and press go into the first frame alone; the later frames clear the keys, so one call is
    // one press however long it runs.
    void frames(int n, std::string press = {}, std::vector<std::string> keys = {}) {
        for (int i = 0; i < n; ++i) {
            game->input.keysDown = i == 0 ? keys : std::vector<std::string>{};
            game->logic(kStep);
            game->guiPass(960, 540, {}, i == 0 ? press : std::string());
        }
    }
    // Dividing by a power of two is exact, so the cast drops nothing for the times used here: 5.5
    // s is 176 frames.
    void seconds(float s) { frames(static_cast<int>(s / kStep)); }
    // Matches the whole text, so "Skip in 5" does not count as "Skip".
    bool has(std::string_view text) const {
        for (const GuiElement& e : game->gui.elements())
            if (e.text == text) return true;
        return false;
    }
    std::vector<std::string> logs() const {
        std::vector<std::string> out;
        for (const GameEvent& e : game->events())
            if (e.type == GameEvent::Type::Log) out.push_back(e.text);
        return out;
    }
    // Declared before game so that it is destroyed after it; the game was handed a pointer to it
    // through Services.
    HouseAd ads;
    std::unique_ptr<Game> game;
};

TEST(HouseAd, TheOfferPlaysTheTrailerOverTheScreenWhichAnswersAgainOnceItEnds) {
    HouseGame h;
    ASSERT_TRUE(h.has("Watch AD open SuperMode"));
    h.frames(1, "Watch AD open SuperMode");
    EXPECT_TRUE(blackboard(*h.game).UADS.OPAD) << "the rules grant the reward as the ad starts";
    h.frames(1);
    ASSERT_TRUE(h.has("Skip in 5"));
    EXPECT_TRUE(h.has("Reward in 15 s"));
    // the screen under the ad does not answer
    h.frames(1, "Super Mode Continue");
    // OPAD is already granted, so the running ad is what keeps this press from setting qmode; the
    // same press sets it at the end of the test.
    EXPECT_EQ(blackboard(*h.game).config.qmode, 0);
    h.seconds(5);
    EXPECT_TRUE(h.has("Skip"));
    h.seconds(10);
    EXPECT_FALSE(h.ads.showing()) << "the trailer did not end by itself";
    EXPECT_FALSE(h.has("Skip"));
    h.frames(1, "Super Mode Continue");
    EXPECT_EQ(blackboard(*h.game).config.qmode, 1);
}

struct Outcome {
    const char* name;
    float watch;        // seconds before the way out
    std::string press;  // "" none, "Skip", or a key
    bool escape;
    const char* log;
    int superContinues;
};

class RewardedHouseAd : public ::testing::TestWithParam<Outcome> {};

TEST_P(RewardedHouseAd, ReportsWhatTheRulesExpect) {
    const Outcome& c = GetParam();
    HouseGame h;
    Entity* screen = nullptr;
    for (std::uint32_t slot : h.game->scene().order())
        if (Entity* e = h.game->scene().at(slot); e && e->name == "screen") screen = e;
    ASSERT_TRUE(screen);
    h.game->sendMessage(*screen, "ShowRewardedAd");
    h.seconds(c.watch);
    // With an empty press and no key this is just one more frame, as in the WatchedToItsEnd case.
    h.frames(1, c.press,
             c.escape ? std::vector<std::string>{"escape"} : std::vector<std::string>{});
    h.seconds(1.5f);
    const std::vector<std::string> logs = h.logs();
    EXPECT_NE(std::find(logs.begin(), logs.end(), c.log), logs.end()) << c.log;
    EXPECT_EQ(blackboard(*h.game).config.qmode, c.superContinues);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RewardedHouseAd,
    ::testing::Values(Outcome{"WatchedToItsEnd", 15, "", false, "The ad was successfully shown.",
                              1},
                      Outcome{"SkippedAfterFiveSeconds", 5.5f, "Skip", false,
                              "The ad was skipped before reaching the end.", 0},
                      Outcome{"EscapeAfterFiveSecondsSkips", 6, "", true,
                              "The ad was skipped before reaching the end.", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HouseAd, EscapeCannotSkipBeforeFiveSecondsAndASecondAdFails) {
    HouseGame h;
    int first = -1, second = -1;
    h.ads.show("rewardedVideoZone", [&](AdResult r) { first = static_cast<int>(r); });
    h.ads.show("rewardedVideoZone", [&](AdResult r) { second = static_cast<int>(r); });
    h.frames(1, {}, {"escape"});
    EXPECT_EQ(second, static_cast<int>(AdResult::Failed));
    EXPECT_TRUE(h.ads.showing()) << "Escape skipped before the skip was offered";
    // The refused second request must leave the first ad running to its end.
    h.seconds(15);
    EXPECT_EQ(first, static_cast<int>(AdResult::Finished));
}

}  // namespace
}  // namespace tv::test
