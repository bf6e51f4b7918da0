// The attract mode on the bundled scenes: it waits on the title for its idle time, plays a stage
// with the autopilot in a game of its own, and gives the title back untouched on input, when its
// time is up or when its game leaves the stage.
#include "platform/headless/attract.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/blackboard.h"
#include "game/register.h"

namespace tv::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class Attract : public ::testing::Test {
protected:
    void SetUp() override {
        auto storage = std::make_unique<MemorySettingsStorage>();
        storage->stored["HighS"] = 777;
        store = storage.get();
        real = std::make_unique<Game>(gameRegistry(), BuildList::bundled(), Services{},
                                      std::move(storage));
        ASSERT_TRUE(real->loadScene(2));
        real->frame(kDt);
    }
    // Real seconds of drawn frames; the real game is stepped only while the attract mode is off.
    void run(AttractMode& a, double seconds, bool inputOnFirst = false) {
        for (double t = 0; t < seconds; t += kDt) {
            const bool input = inputOnFirst && t == 0;
            if (a.update(*real, kDt, input)) a.step(kDt, 960, 540);
            else real->frame(kDt);
        }
    }

    MemorySettingsStorage* store = nullptr;
    std::unique_ptr<Game> real;
};

TEST_F(Attract, StartsAfterTheIdleTimeAndPlaysTheStageWithoutTouchingTheTitleOrTheSettings) {
    AttractMode a({.idleSeconds = 2, .playSeconds = 600});
    run(a, 1.5);
    EXPECT_FALSE(a.active());
    run(a, 0.1, true);  // input starts the wait again
    run(a, 1.5);
    EXPECT_FALSE(a.active());
    run(a, 0.6);
    ASSERT_TRUE(a.active());
    ASSERT_EQ(a.game()->scene().buildNumber(), 4);
    EXPECT_EQ(blackboard(*a.game()).config.HighS, 777);  // the HUD shows the player's own best
    run(a, 0.1);
    const auto& shown = a.game()->gui.elements();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const GuiElement& e) {
        return e.text == AttractMode::kCaption;
    })) << "the attract game says what it is";

    const std::uint64_t titleFrame = real->frameNumber();
    run(a, 60);
    ASSERT_TRUE(a.active());
    EXPECT_GT(blackboard(*a.game()).config.playerScore, 0)
        << "the autopilot should score in a minute of stage 1";
    EXPECT_EQ(real->frameNumber(), titleFrame);
    EXPECT_EQ(real->scene().buildNumber(), 2);

    run(a, 0.1, true);
    EXPECT_FALSE(a.active());
    real->flushSettings();
    EXPECT_EQ(std::get<int>(store->stored.at("HighS")), 777);
    EXPECT_EQ(store->stored.count("stage"), 0u);
}

TEST_F(Attract, EndsByItselfWhenItsTimeIsUpAndWaitsAgain) {
    AttractMode a({.idleSeconds = 1, .playSeconds = 3});
    run(a, 1.1);
    ASSERT_TRUE(a.active());
    run(a, 3.0);
    EXPECT_FALSE(a.active());
    run(a, 0.8);
    EXPECT_FALSE(a.active());
    run(a, 0.3);
    EXPECT_TRUE(a.active());
}

TEST_F(Attract, NeverStartsAwayFromTheTitle) {
    ASSERT_TRUE(real->loadScene(4));
    AttractMode a({.idleSeconds = 0.5});
    run(a, 2);
    EXPECT_FALSE(a.active());
}

}  // namespace
}  // namespace tv::test
