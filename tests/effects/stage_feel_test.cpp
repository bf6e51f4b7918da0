// The stage's feedback as a player sees it in the GUI pass: a burst where a shot hits, a score
// pop-up where an enemy dies, a warning and the alarm before a boss comes in, the boss's health
// bar going down with its hit points, the stage-clear banner with the score, and the bursts
// left out with the reduced-flashing option.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "effects/stageFeel.h"
#include "engine/game.h"
#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/headless.h"

namespace tv {
namespace {

// The fixture directory comes from the build as a macro. The tests below rely on entities in this
// scene named gunner, leader and shot.
const std::string kScene = std::string(TALVON_TEST_FIXTURES) + "/feel_stage.json";

// One game on the fixture scene, advanced a frame at a time, with helpers that look at what the
// last GUI pass drew.
struct Stage {
    // Declared before the game so that it is destroyed after it, because the game's services point
    // to it.
    HeadlessAds ads;
    std::unique_ptr<Game> game;
    explicit Stage(int reducedFlashing = 0) {
        Services s;
        s.ads = &ads;
        GameOptions o;
        o.recordEvents = true;
        game = std::make_unique<Game>(gameRegistry(), BuildList::bundled(), s,
                                      std::make_unique<MemorySettingsStorage>(), o);
        // Set before the scene loads, so the option already holds when the scene's behaviours
        // start.
        game->settings.setInt("reducedFlashing", reducedFlashing);
        // A non-fatal check, because the fatal ones return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(game->loadSceneFile(kScene).ok());
    }
    // Logic runs first so that the GUI pass draws the state of this same frame; the tests read the
    // elements after it.
    void frame() {
        game->logic(1.0f / 60.0f);
        game->guiPass(960, 540, {}, {});
    }
    // Fires one of the fighter's shots from below the gunner.
    void shoot() {
        Entity* t = game->scene().findByName("shot");
        ASSERT_TRUE(t);
        // Spawns a copy of the scene's shot at y -2, seven units below the gunner at y 5, so it
        // needs some frames to arrive.
        game->scene().spawn(*t, {0, -2, 0.5f}, Quat{});
    }
    // Matches kind and whole text. For a texture, text holds the image name, so "burst" and
    // "WARNING" are looked up in the same way.
    int count(GuiElement::Kind kind, std::string_view text) const {
        const auto& el = game->gui.elements();
        return int(std::count_if(el.begin(), el.end(), [&](const GuiElement& e) {
            return e.kind == kind && e.text == text;
        }));
    }
    // Returns the first match in drawing order, or null. The pointer leads into the list of the
    // last GUI pass, so use it before running another frame.
    const GuiElement* find(GuiElement::Kind kind, std::string_view text) const {
        for (const GuiElement& e : game->gui.elements())
            if (e.kind == kind && e.text == text) return &e;
        return nullptr;
    }
    bool gunnerAlive() const { return game->scene().findByName("gunner") != nullptr; }
};

TEST(StageFeel, AHitFlashesTheEnemyAndItsDeathPopsUpThePointsWhereItDied) {
    Stage s;
    s.frame();
    s.shoot();
    bool burst = false;
    // Stops on the very frame that draws the burst, so its element is still in the list for the
    // position checks.
    for (int i = 0; i < 10 && !burst; ++i) {
        s.frame();
        burst = s.count(GuiElement::Kind::Texture, "burst") > 0;
    }
    ASSERT_TRUE(burst) << "no burst on the hit gunner";
    const GuiElement* b = s.find(GuiElement::Kind::Texture, "burst");
    // the gunner sits at (0, 5): 480 px across, a little above the middle
    EXPECT_NEAR(b->rect.x + b->rect.w / 2, 480, 3);
    // GUI y grows downwards, so above the middle of the 540 px high view means less than 270.
    EXPECT_LT(b->rect.y + b->rect.h / 2, 270);
    // One shot every four frames, forty at most. The four frames are finished even if the gunner
    // dies in the first, so the elements read below are from at most three frames after its death.
    for (int i = 0; i < 40 && s.gunnerAlive(); ++i) {
        s.shoot();
        for (int k = 0; k < 4; ++k) s.frame();
    }
    ASSERT_FALSE(s.gunnerAlive()) << "the gunner took every shot and lived";
    bool popup = false;
    for (const GuiElement& e : s.game->gui.elements())
        if (e.kind == GuiElement::Kind::Label && e.text.starts_with("+")) {
            popup = true;
            EXPECT_NEAR(e.rect.x + e.rect.w / 2, 480, 3) << e.text;
            // The text after the plus sign must be a number; the exact points are left open.
            EXPECT_GT(std::stoi(e.text.substr(1)), 0);
        }
    EXPECT_TRUE(popup) << "no score pop-up where the gunner died";
    EXPECT_GT(s.count(GuiElement::Kind::Texture, "debris"), 0) << "no debris";
}

TEST(StageFeel, ABossIsAnnouncedWithAWarningAndTheAlarmAndItsBarFollowsItsHitPoints) {
    Stage s;
    s.frame();
    EXPECT_EQ(s.count(GuiElement::Kind::Label, "WARNING"), 0) << "a warning with no boss near";
    bool warned = false, alarm = false;
    for (int i = 0; i < 120 && !warned; ++i) {
        s.frame();
        warned = s.count(GuiElement::Kind::Label, "WARNING") > 0;
        // Taking the events empties the list, so each is examined once. This also runs on the
        // frame that first shows the warning, so the alarm must sound by then at the latest.
        for (const AudioEvent& a : s.game->audio.take())
            alarm = alarm || (a.action == AudioEvent::Action::PlayOnce && a.clip == "alarm");
    }
    ASSERT_TRUE(warned);
    EXPECT_TRUE(alarm) << "the warning was silent";
    // once it is in view, its bar shows; shots take it down
    for (int i = 0; i < 180 && !s.find(GuiElement::Kind::Texture, "bar"); ++i) s.frame();
    // Both parts of the bar use the same texture name and are told apart by order: the frame is
    // drawn first, the fill second.
    std::vector<float> widths;
    for (const GuiElement& e : s.game->gui.elements())
        if (e.kind == GuiElement::Kind::Texture && e.text == "bar") widths.push_back(e.rect.w);
    ASSERT_EQ(widths.size(), 2u) << "the bar's frame and its fill";
    const float full = widths[1];
    // A full fill is 6 px narrower than its frame, within a pixel.
    EXPECT_NEAR(full, widths[0] - 6, 1) << "a boss just arrived has its full bar";
    Entity* leader = s.game->scene().findByName("leader");
    ASSERT_TRUE(leader);
    Entity* shot = s.game->scene().findByName("shot");
    for (int i = 0; i < 20; ++i) {
        // Aimed from the leader's present position each time, four units below it, because the
        // boss may have moved since the last shot.
        s.game->scene().spawn(*shot, {leader->x(), leader->y() - 4, 0.5f}, Quat{});
        for (int k = 0; k < 3; ++k) s.frame();
    }
    float now = -1;
    // Keeps the last match, which is the fill, since the frame comes before it.
    for (const GuiElement& e : s.game->gui.elements())
        if (e.kind == GuiElement::Kind::Texture && e.text == "bar") now = e.rect.w;
    // Twenty hits of forty would leave half the bar; the limit of 0.8 leaves room for shots that
    // have not landed.
    EXPECT_LT(now, full * 0.8f) << "twenty hits of forty did not shorten the bar";
}

TEST(StageFeel, TheStageClearBannerShowsTheScore) {
    Stage s;
    s.frame();
    EXPECT_EQ(s.count(GuiElement::Kind::Label, "STAGE CLEAR"), 0);
    blackboard(*s.game).config.playerScore = 4321;
    // Raising this counter is what brings up the banner; no boss has to die for it here.
    blackboard(*s.game).stageconfig.boss2 = 1;
    s.frame();
    s.frame();
    // Exactly one, so a banner added again on the second frame would be noticed.
    EXPECT_EQ(s.count(GuiElement::Kind::Label, "STAGE CLEAR"), 1);
    EXPECT_EQ(s.count(GuiElement::Kind::Label, "Score: 4321"), 1);
}

TEST(StageFeel, ReducedFlashingLeavesOutTheBurstsButKeepsThePopUps) {
    // The argument switches reduced flashing on; the other tests leave it at 0.
    Stage s(1);
    s.frame();
    int bursts = 0;
    for (int i = 0; i < 40 && s.gunnerAlive(); ++i) {
        s.shoot();
        for (int k = 0; k < 4; ++k) {
            s.frame();
            // Added up after every frame, because a burst is brief and a check at the end alone
            // could miss it.
            bursts += s.count(GuiElement::Kind::Texture, "burst");
        }
    }
    // Without a death there would be no pop-up to look for, and the lack of bursts would say
    // little.
    ASSERT_FALSE(s.gunnerAlive());
    EXPECT_EQ(bursts, 0);
    bool popup = false;
    for (const GuiElement& e : s.game->gui.elements())
        popup = popup || (e.kind == GuiElement::Kind::Label && e.text.starts_with("+"));
    EXPECT_TRUE(popup);
}

}  // namespace
}  // namespace tv
