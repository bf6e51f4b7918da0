#include "game/stageconfig.h"

#include "engine/settings.h"
#include "game/blackboard.h"

namespace tv {

void stageconfig::update() {
    startRoutine(stage11());
    startRoutine(stage12());
    startRoutine(stage2());
    startRoutine(stage22());
    startRoutine(stage3());
    startRoutine(stage32());
    startRoutine(stage4());
    startRoutine(stage42());
    startRoutine(stage5());
    startRoutine(stage52());
    startRoutine(stage53());
    startRoutine(stage54());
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

Routine stageconfig::stage11() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss11, 3, 2)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    s.boss11 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(6);
}

Routine stageconfig::stage12() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss12, 1, 3)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss12 = 0;
    bb().paolp.monsterSpeed = 10;
    supermodereturn();
    loadScene(7);
}

Routine stageconfig::stage2() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss2, 1, 4)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss2 = 0;
    supermodereturn();
    loadScene(8);
}

Routine stageconfig::stage22() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss22, 1, 5)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss22 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(9);
}

Routine stageconfig::stage3() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss3, 1, 6)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss3 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(10);
}

Routine stageconfig::stage32() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss32, 1, 7)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss32 = 0;
    bb().zacenai.des = false;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    bb().boss32center.num = 0;
    bb().zacenter.num = 0;
    loadScene(11);
}

Routine stageconfig::stage4() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss4, 1, 8)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss4 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(12);
}

Routine stageconfig::stage42() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss42, 1, 9)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().paolp35.outSpeed = 10;
    bb().zhangai.monsterSpeed = 10;
    s.boss42 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(13);
}

Routine stageconfig::stage5() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss5, 1, 10)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss5 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(17);
}

Routine stageconfig::stage52() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss52, 1, 11)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss52 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(19);
}

Routine stageconfig::stage53() {
    BbStageconfig& s = bb().stageconfig;
    // the final boss leads to the staff roll and leaves the stage to resume from as it is
    if (!cleared(s.boss53, 1, kNoStage)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss53 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    loadScene(19);
}

Routine stageconfig::stage54() {
    BbStageconfig& s = bb().stageconfig;
    if (!cleared(s.boss54, 1, 12)) co_return;
    co_await wait(kFadeDelay);
    fadeOut();
    co_await wait(kLoadDelay);
    bb().zhangai.monsterSpeed = 10;
    s.boss54 = 0;
    bb().paotongzhixian.bullettrue = false;
    supermodereturn();
    // the staff roll ends the cycle: the stages start again, faster
    bb().config.gameSpeed += 0.5f;
    settings().setFloat("gameSpeed", bb().config.gameSpeed);
    loadScene(4);
}

}  // namespace tv
