// The blackboard: every class-level field that behaviours share, one record grouped by owner
// class; this game's GameState. A new Game holds a new Blackboard, so its initial values are
// those of a program start.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/fields.h"
#include "engine/state.h"

namespace tv {

class Game;
class Registry;

struct BbConfig {
    int playerScore = 0;
    int playerSpeed = 30;
    int playerNum = 3;
    int hp = 0;
    int Timeload = 0;
    bool playerApp = false;
    int talvon = 0;
    int ctnu = 0;
    bool supermode = true;
    int superctn = 0;
    int dead = 0;
    int qmode = 0;
    float gameSpeed = 1.0f;
    int HighS = 0;
};

struct BbStageconfig {
    int boss11 = 0, boss12 = 0, boss2 = 0, boss22 = 0, boss3 = 0, boss32 = 0;
    int boss4 = 0, boss42 = 0, boss5 = 0, boss52 = 0, boss53 = 0, boss54 = 0;
    bool return3 = false;
};

struct BbPlayerScript {
    float x = 0, y = 0;
    int Timer = 0;
    bool cancontrol = true;
};

struct BbHp {
    int hp;
};
struct BbNum {
    int num = 0;
};
struct BbSwitch {
    bool bullettrue = false;
};
struct BbSpeed {
    int monsterSpeed;
};
struct BbOutSpeed {
    int outSpeed = 10;
};
struct BbAim {
    float mbx, mby;
};
struct BbShot {
    int bulletSpeed;
    float x = 0, y = 0;
};
struct BbDrifter {
    int monsterSpeed = 10;
    bool PL = false;
};

struct Blackboard final : GameState {
    std::span<const StateField> fields() const override;
    void* valueAt(std::size_t index) override;

    BbConfig config;
    BbStageconfig stageconfig;
    BbPlayerScript playerScript;
    BbPlayerScript playerScript_two;

    // enemies
    BbHp moster5Script{5};
    BbAim moster14Script{-22.0f, -16.0f};
    BbAim mosterTest1{0.0f, 0.0f};
    BbHp boss1Script{120};
    BbNum boss32center;
    BbAim boss51{-22.0f, -16.0f};

    // turret fire switches
    BbSwitch boss1paotong, boss1paotonggenzong, bossfpaotong, bossfpaotonggenzong,
        bossfpaotonggenzong2, j2bpaotong, j2paotong, j3bpaotong, paotong2b, paotongzhixian,
        paotongzhixian3, paotongzhixian4, paotongzhixian5, paotongzhixian6, ptS, ptshitou;
    BbSpeed paolp{10};
    struct {
        int outSpeed = 10;
        int monsterSpeed = 35;
    } paolp35;

    // enemy shots: class-level speed and last origin
    struct {
        int bulletSpeed = 20;
    } mbScript;
    BbShot mbScriptdemo{20};
    BbShot mbScriptdemofast{40};
    BbShot mbScriptdemo14{35};
    BbShot mbScriptdemo2{35};
    BbShot mbScriptdemo3{20};
    BbShot mbScriptdemoangle{2};

    // terrain
    BbSpeed zhangai{10};
    BbSpeed jiashi2{5};
    BbDrifter piaoL, piaoR;
    struct {
        bool des = false;
    } zacenai;
    BbNum zacenter;
    BbNum jiasu, jiasu2;

    // wingman pickups
    BbOutSpeed talvon, talvon_shuangpai, talvon_yueya;

    // ads and effects
    struct {
        int ADID = 0;
        bool OPAD = false;
    } UADS;
    BbNum Xza;
};

// The blackboard of a game built on a registry of this game's behaviours.
Blackboard& blackboard(Game& g);
const Blackboard& blackboard(const Game& g);

// Makes every game built on the registry hold a blackboard (each register function calls it).
void useBlackboard(Registry& r);

}  // namespace tv
