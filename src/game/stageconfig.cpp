#include "game/stageconfig.h"

#include "engine/settings.h"

namespace tv {

namespace {

using S = BbStageconfig;
using C = stageconfig;

// The game's main flow: which counter ends which stage, and where play goes next.
constexpr C::Clear kClears[] = {
    // {counter, trigger, stored stage, resets, next scene}
    {&S::boss11, 3, 2, C::kTurretLine, 6},
    {&S::boss12, 1, 3, C::kScroll | C::kPaolp, 7},
    {&S::boss2, 1, 4, C::kScroll, 8},
    {&S::boss22, 1, 5, C::kScroll | C::kTurretLine, 9},
    {&S::boss3, 1, 6, C::kScroll | C::kTurretLine, 10},
    {&S::boss32, 1, 7, C::kScroll | C::kTurretLine | C::kObstacles | C::kCentres, 11},
    {&S::boss4, 1, 8, C::kScroll | C::kTurretLine, 12},
    {&S::boss42, 1, 9, C::kScroll | C::kTurretLine | C::kPaolp35, 13},
    {&S::boss5, 1, 10, C::kScroll | C::kTurretLine, 17},
    {&S::boss52, 1, 11, C::kScroll | C::kTurretLine, 19},
    // the final boss leads to the staff roll and leaves the stage to resume from as it is
    {&S::boss53, 1, C::kNoStage, C::kScroll | C::kTurretLine, 19},
    // the staff roll ends the cycle: the stages start again, faster
    {&S::boss54, 1, 12, C::kScroll | C::kTurretLine | C::kFaster, 4},
};

}  // namespace

void stageconfig::update() {
    for (const Clear& c : kClears) startRoutine(clearSequence(c));
}

void stageconfig::supermodereturn() {
    BbConfig& c = bb().config;
    if (c.superctn > 0) {
        bb().stageconfig.return3 = true;
        c.superctn = 0;
        c.playerNum = 3;
    }
}

bool stageconfig::cleared(int counter, int trigger, int storedStage) {
    // Equality on purpose: a counter that jumps past its trigger never ends the stage.
    if (counter != trigger) return false;
    if (storedStage != kNoStage) settings().setInt("stage", storedStage);
    if (Entity* cam = mainCamera(); cam && cam->hasAudio) cam->audio.stop();
    return true;
}

void stageconfig::fadeOut() {
    if (Entity* cam = mainCamera()) sendMessage(*cam, "fadeOut");
}

void stageconfig::reset(const Clear& c) {
    Blackboard& b = bb();
    b.stageconfig.*c.counter = 0;
    if (c.resets & kScroll) b.zhangai.monsterSpeed = 10;
    if (c.resets & kTurretLine) b.paotongzhixian.bullettrue = false;
    if (c.resets & kPaolp) b.paolp.monsterSpeed = 10;
    if (c.resets & kPaolp35) b.paolp35.outSpeed = 10;
    if (c.resets & kObstacles) b.zacenai.des = false;
    supermodereturn();
    if (c.resets & kCentres) {
        b.boss32center.num = 0;
        b.zacenter.num = 0;
    }
    if (c.resets & kFaster) {
        b.config.gameSpeed += 0.5f;
        settings().setFloat("gameSpeed", b.config.gameSpeed);
    }
}

Routine stageconfig::clearSequence(Clear c) {
    if (!cleared(bb().stageconfig.*c.counter, c.trigger, c.storedStage)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    reset(c);
    loadScene(c.scene);
}

}  // namespace tv
