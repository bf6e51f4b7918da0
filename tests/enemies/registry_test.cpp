// Every enemy class loads from scene files under its own name, with its public fields in
// declaration order (what the scene data and the simulator's dump see).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/register.h"

namespace tv {
namespace {

// One row for each class: the name it is looked up by and the complete list of its public fields.
struct ClassCase {
    const char* cls;
    std::vector<std::string> fields;
};

class EnemyClasses : public ::testing::TestWithParam<ClassCase> {};

// A missing class stops the test at once, because its field list is read next. Whole lists are
// compared, so a field that is added, dropped, renamed or moved fails just as a missing one does.
// Changing a class's public fields therefore means changing its row here too.
TEST_P(EnemyClasses, RegisteredWithItsFieldsInOrder) {
    const BehaviourClass* c = gameRegistry().find(GetParam().cls);
    ASSERT_NE(c, nullptr) << GetParam().cls << " is not registered";
    std::vector<std::string> names;
    for (const FieldInfo& f : c->fields) names.push_back(f.name);
    EXPECT_EQ(names, GetParam().fields);
}

using F = std::vector<std::string>;
// Field lists shared by classes with the same layout. Editing one changes what is expected of
// every row that uses it, so a class that gains a field of its own needs its own list.
const F kSpeed{"monsterSpeed"};
const F kSpeedBullet{"monsterSpeed", "bullet"};
// Differs from kPlainTurret only by "num", which sits before "fireRate".
const F kBurstTurret{"monsterSpeed", "bullet", "num", "fireRate"};
const F kPlainTurret{"monsterSpeed", "bullet", "fireRate"};
const F kWeaver{"monsterSpeed", "monsterLr", "left", "baozha", "fireRate"};
// This list and the next hold the same four names and differ only in where "check" stands. They
// can't be merged, since the comparison depends on order.
const F kAimedCheckFirst{"check", "deltax", "deltay", "angle"};
const F kAimedCheckLast{"deltax", "deltay", "angle", "check"};

// An empty list is a real expectation: mbScript must be registered and show no fields. "fireRate"
// is not always last, as moster14Script and mosterTest1 declare "bulletpre" and "excursion" after
// it. The class name becomes the test name, so each class may appear only once and its name must
// suit a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyClasses,
    ::testing::Values(
        ClassCase{"monster2Script", kSpeed}, ClassCase{"monster3Script", kSpeed},
        ClassCase{"monster22Script", kSpeed}, ClassCase{"monster4Script", kSpeed},
        ClassCase{"moster11Script", kSpeedBullet},
        ClassCase{"moster12Script", {"monsterSpeed", "bullet", "hp", "reast", "fireRate"}},
        ClassCase{"moster13Script",
                  {"monsterSpeed", "bullet", "hp", "reast", "baozha", "fireRate"}},
        ClassCase{"moster15Script", {"monsterSpeed", "bullet", "hp", "fireRate"}},
        ClassCase{"moster5Script", kSpeedBullet}, ClassCase{"zabingzuanyun", kSpeedBullet},
        ClassCase{"dian", {"monsterSpeed", "bullet", "hp", "reast", "baozha", "fireRate"}},
        ClassCase{"sifangguaipao", {"monsterSpeed", "bullet", "hp", "reast", "baozha", "fireRate"}},
        ClassCase{"staffcube", {"monsterSpeed", "hp", "reast", "fireRate"}},
        ClassCase{"Monster21Script", kWeaver}, ClassCase{"mosterBulltepreS", kWeaver},
        ClassCase{"zabing1L", kSpeedBullet}, ClassCase{"zabing1R", kSpeedBullet},
        ClassCase{"zabing4",
                  {"monsterSpeed", "bullet", "hp", "reast", "baozha", "i", "screen", "fireRate"}},
        ClassCase{"sifangguai", {"monsterSpeed", "rotate"}},
        ClassCase{"moster14Script",
                  {"monsterSpeed", "bullet", "hp", "reast", "baozha", "fireRate", "bulletpre",
                   "excursion"}},
        ClassCase{"mosterTest1",
                  {"monsterSpeed", "bullet", "hp", "reast", "fireRate", "bulletpre", "excursion"}},
        ClassCase{"mbScript", {}}, ClassCase{"mbFastScript", {"bulletSpeed"}},
        ClassCase{"mbScriptdemo", kAimedCheckFirst},
        ClassCase{"mbScriptdemofast", kAimedCheckFirst},
        ClassCase{"mbScriptdemo3", kAimedCheckLast}, ClassCase{"mbScriptdemo14", kAimedCheckLast},
        ClassCase{"mbScriptdemo2", kAimedCheckLast},
        ClassCase{"mbScriptdemoangle", {"angleU", "angleR"}},
        ClassCase{"boss1paotong", kBurstTurret}, ClassCase{"boss1paotonggenzong", kBurstTurret},
        ClassCase{"bossfpaotong", kBurstTurret}, ClassCase{"bossfpaotonggenzong", kBurstTurret},
        ClassCase{"bossfpaotonggenzong2", kBurstTurret}, ClassCase{"j2bpaotong", kBurstTurret},
        ClassCase{"j2paotong", kBurstTurret}, ClassCase{"j3bpaotong", kBurstTurret},
        ClassCase{"paotongzhixian3", kBurstTurret}, ClassCase{"paotongzhixian4", kBurstTurret},
        ClassCase{"paotongzhixian5", kBurstTurret}, ClassCase{"paotongzhixian6", kBurstTurret},
        ClassCase{"paotong2b", kPlainTurret},
        ClassCase{"paotongzhixian", {"monsterSpeed", "bullet", "hp", "tempBullet", "fireRate"}},
        ClassCase{"ptS", kPlainTurret}, ClassCase{"ptshitou", kPlainTurret},
        ClassCase{"paolp", {"bullet", "hp", "reast", "baozha", "fireRate"}},
        ClassCase{"paolp35", {"bullet", "hp", "reast", "baozha", "screen", "dis", "fireRate"}}),
    [](const auto& info) { return std::string(info.param.cls); });

}  // namespace
}  // namespace tv
