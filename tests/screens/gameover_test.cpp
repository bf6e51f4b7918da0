// The game-over screen: each way out, its resets and its timing; the super continue started by a
// finished video; repeated presses; the stage's continue target.
#include <gtest/gtest.h>

#include "game/blackboard.h"
#include "screen_support.h"

namespace tv::test {
namespace {

// Leaves the blackboard as a lost stage would: counters, switches and speeds all off their
// stage-start values.
void dirty(Blackboard& bb) {
    // The fields that the shared reset covers get values other than those checked afterwards
    // (boss11 is 2 here and 0 after a way out), so a passing check proves a write and not a
    // leftover.
    bb.stageconfig.boss11 = 2;
    bb.stageconfig.boss42 = 1;
    bb.stageconfig.boss54 = 7;  // not part of the reset
    bb.zhangai.monsterSpeed = 0;
    bb.paotongzhixian.bullettrue = true;
    bb.paotongzhixian3.bullettrue = true;  // not part of any reset
    bb.zacenai.des = true;
    bb.paolp35.outSpeed = 0;
    bb.paolp.monsterSpeed = 0;
    bb.config.supermode = false;
    bb.config.hp = -1;
    bb.config.talvon = 2;
    bb.config.playerApp = true;
    bb.config.playerNum = 0;
    bb.config.playerScore = 4200;
    bb.config.HighS = 9000;
    bb.config.gameSpeed = 2.0f;
    // Both continues load this scene, so the build number 9 expected further down comes from here.
    bb.config.ctnu = 9;
    bb.zacenter.num = 3;
    bb.boss32center.num = 2;
    bb.ptshitou.bullettrue = bb.boss1paotonggenzong.bullettrue = bb.paotong2b.bullettrue = true;
    bb.bossfpaotong.bullettrue = bb.bossfpaotonggenzong2.bullettrue =
        bb.bossfpaotonggenzong.bullettrue = true;
}

// The game-over scene, entered from a lost stage, after its first frame.
void enter(TestGame& g) {
    // Runs before the load because the blackboard outlives a scene change. The load itself becomes
    // the first entry of sceneLoads, which is why the checks look for a second one. A failed
    // ASSERT leaves only this helper, not the test.
    dirty(blackboard(*g));
    ASSERT_TRUE(g->loadScene(kGameOverScene).ok());
    step(g);
}

// Frame number of the first scene load after the game-over scene, 0 if none in `limit` frames.
std::uint64_t runUntilLoad(TestGame& g, int limit) {
    // Only loads made after this point count, so a caller whose press may load at once has to look
    // at sceneLoads first.
    const std::size_t before = sceneLoads(g).size();
    for (int f = 0; f < limit; ++f) {
        step(g);
        if (sceneLoads(g).size() > before) return sceneLoads(g).back().first;
    }
    return 0;
}

struct WayOut {
    const char* name;
    const char* button;
    int delayFrames;  // from the press to the load
    bool fades;
    int scene;
    int playerNum;
    bool playerApp;
    int superctn;
    int qmode;
    float gameSpeed;
    float storedSpeed;  // -1: not written
};

class GameOverWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(GameOverWayOut, AppliesTheStageResetThenItsOwnColumn) {
    const WayOut& c = GetParam();
    TestGame g(gameRegistry(), screenBuilds(), {{"stage", 5}});
    enter(g);
    blackboard(*g).UADS.OPAD = true;  // as after an ad, so every button shows
    step(g, c.button);
    // step leaves the counter on the frame it ran, so this is the number that the events of the
    // press carry.
    const std::uint64_t pressed = g->frameNumber();
    EXPECT_EQ(blackboard(*g).config.qmode, c.qmode);
    // EXIT has already loaded its scene and shows a second entry, and runUntilLoad would wait for
    // yet another. The continues still have one entry here and are stepped until theirs appears.
    const std::uint64_t loaded =
        sceneLoads(g).size() > 1 ? sceneLoads(g).back().first : runUntilLoad(g, 100);
    // Without a load, loaded is 0 and the unsigned difference wraps to a huge number, so the check
    // fails.
    EXPECT_EQ(loaded - pressed, static_cast<std::uint64_t>(c.delayFrames));
    EXPECT_EQ(g->scene().buildNumber(), c.scene);
    EXPECT_EQ(fadeOuts(g),
              c.fades ? std::vector<std::uint64_t>{pressed} : std::vector<std::uint64_t>{});

    const Blackboard& bb = blackboard(*g);
    EXPECT_EQ(bb.stageconfig.boss11, 0);
    EXPECT_EQ(bb.stageconfig.boss42, 0);
    EXPECT_EQ(bb.stageconfig.boss54, 7);
    EXPECT_EQ(bb.zhangai.monsterSpeed, 10);
    EXPECT_FALSE(bb.paotongzhixian.bullettrue);
    // The switches are reset one by one and not as a family: paotongzhixian goes off while
    // paotongzhixian3 keeps its true.
    EXPECT_TRUE(bb.paotongzhixian3.bullettrue);
    EXPECT_FALSE(bb.zacenai.des);
    EXPECT_EQ(bb.paolp35.outSpeed, 10);
    EXPECT_EQ(bb.paolp.monsterSpeed, 10);
    EXPECT_TRUE(bb.config.supermode);
    EXPECT_EQ(bb.config.hp, 0);
    EXPECT_EQ(bb.config.talvon, 0);
    EXPECT_EQ(bb.zacenter.num, 0);
    EXPECT_EQ(bb.boss32center.num, 0);
    EXPECT_EQ(bb.config.playerScore, 0);
    EXPECT_EQ(bb.config.HighS, 9000);
    for (bool on : {bb.ptshitou.bullettrue, bb.boss1paotonggenzong.bullettrue,
                    bb.paotong2b.bullettrue, bb.bossfpaotong.bullettrue,
                    bb.bossfpaotonggenzong2.bullettrue, bb.bossfpaotonggenzong.bullettrue})
        EXPECT_FALSE(on);
    EXPECT_EQ(bb.config.playerNum, c.playerNum);
    EXPECT_EQ(bb.config.playerApp, c.playerApp);
    EXPECT_EQ(bb.config.superctn, c.superctn);
    EXPECT_FLOAT_EQ(bb.config.gameSpeed, c.gameSpeed);
    // Looks for the key itself, because reading a missing speed would not show whether anything
    // was written.
    if (c.storedSpeed < 0) EXPECT_FALSE(g->settings.hasKey("gameSpeed"));
    else EXPECT_FLOAT_EQ(g->settings.getFloat("gameSpeed"), c.storedSpeed);
    EXPECT_EQ(g->settings.getInt("stage"), 5);
}

// one second is 32 frames of 1/32 s; "EXIT" loads within the pass of its press
INSTANTIATE_TEST_SUITE_P(
    Cases, GameOverWayOut,
    ::testing::Values(WayOut{"Continue", "Continue", 32, true, 9, 3, true, 0, 0, 2.0f, -1},
                      WayOut{"SuperModeContinue", "Super Mode Continue", 32, true, 9, 0, false, 1,
                             1, 2.0f, -1},
                      WayOut{"Exit", "EXIT", 0, false, 0, 3, true, 0, 0, 1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameOverScreen, SuperModeContinueShowsOnlyOnceAnAdWasShown) {
    TestGame g(gameRegistry(), screenBuilds());
    enter(g);
    // The press names a button that is not drawn yet, so it must do nothing and qmode stays 0.
    step(g, "Super Mode Continue");
    EXPECT_TRUE(drawn(g, "Super Mode Continue").empty());
    EXPECT_EQ(blackboard(*g).config.qmode, 0);
    blackboard(*g).UADS.OPAD = true;
    step(g);
    step(g);
    std::vector<std::string> buttons;
    for (const GuiElement& e : g->gui.elements())
        if (e.kind == GuiElement::Kind::Button) buttons.push_back(e.text);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Continue", "Super Mode Continue", "EXIT"}));
    expectRect(only(g, "Super Mode Continue"), {250, 340, 460, 40});
    EXPECT_EQ(only(g, "EXIT").fontSize, 30);
}

TEST(GameOverScreen, TwoPressesBeforeTheReloadStartTwoSuperContinues) {
    TestGame g(gameRegistry(), screenBuilds());
    enter(g);
    blackboard(*g).UADS.OPAD = true;
    // Starting from 1 shows that the presses add to both counts: two of them take each from 1 to
    // 3.
    blackboard(*g).config.superctn = 1;
    blackboard(*g).config.qmode = 1;
    // two GUI passes of one frame, each with a press
    g->logic(kDt);
    // Calls guiPass directly, since step would run the logic between the presses and put them in
    // different frames.
    g->guiPass(960, 540, {}, "Super Mode Continue");
    g->guiPass(960, 540, {}, "Super Mode Continue");
    EXPECT_EQ(blackboard(*g).config.qmode, 3);
    EXPECT_NE(runUntilLoad(g, 100), 0u);
    EXPECT_EQ(blackboard(*g).config.superctn, 3);
    EXPECT_EQ(g->scene().buildNumber(), 9);
}

TEST(GameOverScreen, AFinishedVideoStartsTheSuperContinueInTheNextFrame) {
    TestGame g(gameRegistry(), screenBuilds());
    enter(g);
    blackboard(*g).UADS.ADID = 1;
    step(g);
    const std::uint64_t started = g->frameNumber();
    // Taking the 1 back to 0 makes one video count once; the superctn of 1 after the 32 frames
    // confirms that no later frame started another continue.
    EXPECT_EQ(blackboard(*g).UADS.ADID, 0);
    EXPECT_EQ(blackboard(*g).config.qmode, 1);
    EXPECT_EQ(fadeOuts(g), std::vector<std::uint64_t>{started});
    EXPECT_EQ(runUntilLoad(g, 100) - started, 32u);
    EXPECT_EQ(blackboard(*g).config.superctn, 1);
    EXPECT_EQ(g->scene().buildNumber(), 9);
}

TEST(GameOverScreen, ContinueWaitsOutTheFadeAndDiesWithTheScene) {
    TestGame g(gameRegistry(), screenBuilds());
    enter(g);
    step(g, "Continue");
    // Written after the press, so a reset in one of the next 31 frames would show. The load is due
    // in the 32nd.
    blackboard(*g).config.playerScore = 77;
    for (int f = 0; f < 31; ++f) step(g);
    EXPECT_EQ(blackboard(*g).config.playerScore, 77)
        << "nothing is reset before the second has passed";
    // Replaces the scene one frame before the load is due. The 60 frames that follow pass that
    // mark, so a surviving continue would show as another scene and a score of 0.
    ASSERT_TRUE(g->loadScene(2).ok());
    g.run(60, kDt);
    EXPECT_EQ(g->scene().buildNumber(), 2);
    EXPECT_EQ(blackboard(*g).config.playerScore, 77);
}

TEST(ContinueTarget, SetsTheContinueSceneWhenCreatedAndTheLaterCreatedWriterDecides) {
    TestGame g(gameRegistry(), screenBuilds());
    g.load(R"({"entities": [{"name": "target", "behaviours": {"ctn": {"num": 11}}}]})");
    EXPECT_EQ(blackboard(*g).config.ctnu, 11);
    g.load(R"({"entities": [{"name": "a", "behaviours": {"ctn": {"num": 11}}},
                            {"name": "b", "behaviours": {"ctn": {"num": 6}}}]})");
    EXPECT_EQ(blackboard(*g).config.ctnu, 6);
    // Loads the scene without enter, because dirty would overwrite the target 6 with 9.
    ASSERT_TRUE(g->loadScene(kGameOverScene).ok());
    step(g, "Continue");
    runUntilLoad(g, 100);
    EXPECT_EQ(g->scene().buildNumber(), 6);
}

}  // namespace
}  // namespace tv::test
