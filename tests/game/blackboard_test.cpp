// The blackboard: the values of a program start, one switch per turret class, and the game it
// belongs to.
#include "game/blackboard.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/game.h"
#include "game/register.h"

namespace tv {
namespace {

// Looks each value up by owner and field name, so the test covers the name lookup as well as the
// starting values.
TEST(BlackboardTest, StartsAtTheValuesOfAProgramStart) {
    Blackboard bb;
    struct Expect {
        const char* owner;
        const char* field;
        double value;
    };
    // Each value is a whole number, which int, float and bool all convert to double exactly; that
    // is why the comparison below can be exact.
    const Expect table[] = {
        {"config", "playerScore", 0},
        {"config", "playerSpeed", 30},
        {"config", "playerNum", 3},
        {"config", "hp", 0},
        {"config", "Timeload", 0},
        {"config", "playerApp", 0},
        {"config", "talvon", 0},
        {"config", "ctnu", 0},
        {"config", "supermode", 1},
        {"config", "superctn", 0},
        {"config", "dead", 0},
        {"config", "qmode", 0},
        {"config", "gameSpeed", 1},
        {"config", "HighS", 0},
        {"stageconfig", "boss11", 0},
        {"stageconfig", "boss54", 0},
        {"stageconfig", "return3", 0},
        {"playerScript", "cancontrol", 1},
        {"playerScript_two", "cancontrol", 1},
        {"moster5Script", "hp", 5},
        {"moster14Script", "mbx", -22},
        {"moster14Script", "mby", -16},
        {"mosterTest1", "mbx", 0},
        {"boss1Script", "hp", 120},
        {"boss32center", "num", 0},
        {"paotongzhixian", "bullettrue", 0},
        {"ptshitou", "bullettrue", 0},
        {"paolp", "monsterSpeed", 10},
        {"paolp35", "outSpeed", 10},
        {"zhangai", "monsterSpeed", 10},
        {"jiashi2", "monsterSpeed", 5},
        {"piaoL", "monsterSpeed", 10},
        {"piaoR", "monsterSpeed", 10},
        {"zacenai", "des", 0},
        {"zacenter", "num", 0},
        {"UADS", "ADID", 0},
        {"UADS", "OPAD", 0},
    };
    for (const Expect& e : table) {
        const StateField* f = bb.find(e.owner, e.field);
        // Stops the test at the first name that is not found, since the next line dereferences the
        // pointer.
        ASSERT_NE(f, nullptr) << e.owner << "." << e.field;
        const void* p = bb.value(*f);
        // Reads through the pointer by the field's declared type. Whatever is neither Int nor
        // Float is read as a bool, so a field of another type must not be added to the table
        // without a branch of its own here.
        double v = f->type == FieldType::Int     ? *static_cast<const int*>(p)
                   : f->type == FieldType::Float ? *static_cast<const float*>(p)
                                                 : *static_cast<const bool*>(p);
        EXPECT_EQ(v, e.value) << e.owner << "." << e.field;
    }
    // each turret class has its own switch
    bb.paotongzhixian.bullettrue = true;
    // Switching one class on must leave the similarly named one off, which would fail if the two
    // shared storage.
    EXPECT_FALSE(bb.paotongzhixian3.bullettrue);
}

// The first game's score is changed before the second game is built, so a record shared between
// games would show 50 in the second.
TEST(BlackboardTest, EveryGameOfThisGameHoldsAFreshOne) {
    Game a(gameRegistry(), {});
    blackboard(a).config.playerScore = 50;
    Game b(gameRegistry(), {});
    EXPECT_EQ(blackboard(b).config.playerScore, 0);
    // the named fields and the record are the same values
    const StateField* f = a.state().find("config", "playerScore");
    ASSERT_NE(f, nullptr);
    // Reads back by name the 50 that was written through the named member.
    EXPECT_EQ(*static_cast<const int*>(std::as_const(a.state()).value(*f)), 50);
}

}  // namespace
}  // namespace tv
