/*
 * Publishes the members of the shared record as a table of named, typed fields, and supplies that
 * record as a game's state. Each table row joins a field's description to a function that finds
 * the member in a given Blackboard. The descriptions are also copied, in the same order, into an
 * array of their own, so an index into fields() picks the matching accessor in valueAt(). That
 * shared order is what lets GameState turn a field's address into an index and then into a value.
 */
#include "game/blackboard.h"

#include <array>
#include <type_traits>

#include "engine/game.h"
#include "engine/registry.h"

namespace tv {

namespace {

// Derives the type tag from the member itself, so the tag tells a caller of valueAt() what the
// untyped pointer points to.
template <class M>
constexpr FieldType bbType() {
    if constexpr (std::is_same_v<M, int>) return FieldType::Int;
    else if constexpr (std::is_same_v<M, float>) return FieldType::Float;
    else {
        // Depends on M, so it fires only when a row names a member of another type, such as a
        // double, and stops the build there.
        static_assert(std::is_same_v<M, bool>, "blackboard fields are int, float or bool");
        return FieldType::Bool;
    }
}

// The accessor takes the record as an argument, so one constant table serves every Blackboard.
struct BbField {
    StateField field;
    void* (*access)(Blackboard&);
};

// Name, type and address come from the same tokens and cannot disagree: TV_BB(config, hp) yields
// "config", "hp", Int and &b.config.hp. Renaming a member therefore also renames the field seen
// from outside. The Blackboard{} inside decltype is never constructed.
#define TV_BB(owner, field)                                             \
    BbField {                                                           \
        {#owner, #field, bbType<decltype(Blackboard{}.owner.field)>()}, \
            [](Blackboard& b) -> void* { return &b.owner.field; }       \
    }
#define TV_BB_SWITCH(owner) TV_BB(owner, bullettrue)

// A row's position is its field index, so inserting or moving one shifts the indices after it. A
// member is reachable by name only through a row here.
const BbField kFields[] = {
    TV_BB(config, playerScore),
    TV_BB(config, playerSpeed),
    TV_BB(config, playerNum),
    TV_BB(config, hp),
    TV_BB(config, Timeload),
    TV_BB(config, playerApp),
    TV_BB(config, talvon),
    TV_BB(config, ctnu),
    TV_BB(config, supermode),
    TV_BB(config, superctn),
    TV_BB(config, dead),
    TV_BB(config, qmode),
    TV_BB(config, gameSpeed),
    TV_BB(config, HighS),
    TV_BB(stageconfig, boss11),
    TV_BB(stageconfig, boss12),
    TV_BB(stageconfig, boss2),
    TV_BB(stageconfig, boss22),
    TV_BB(stageconfig, boss3),
    TV_BB(stageconfig, boss32),
    TV_BB(stageconfig, boss4),
    TV_BB(stageconfig, boss42),
    TV_BB(stageconfig, boss5),
    TV_BB(stageconfig, boss52),
    TV_BB(stageconfig, boss53),
    TV_BB(stageconfig, boss54),
    TV_BB(stageconfig, return3),
    TV_BB(playerScript, x),
    TV_BB(playerScript, y),
    TV_BB(playerScript, Timer),
    TV_BB(playerScript, cancontrol),
    TV_BB(playerScript_two, x),
    TV_BB(playerScript_two, y),
    TV_BB(playerScript_two, Timer),
    TV_BB(playerScript_two, cancontrol),
    TV_BB(moster5Script, hp),
    TV_BB(moster14Script, mbx),
    TV_BB(moster14Script, mby),
    TV_BB(mosterTest1, mbx),
    TV_BB(mosterTest1, mby),
    TV_BB(boss1Script, hp),
    TV_BB(boss32center, num),
    TV_BB(boss51, mbx),
    TV_BB(boss51, mby),
    TV_BB_SWITCH(boss1paotong),
    TV_BB_SWITCH(boss1paotonggenzong),
    TV_BB_SWITCH(bossfpaotong),
    TV_BB_SWITCH(bossfpaotonggenzong),
    TV_BB_SWITCH(bossfpaotonggenzong2),
    TV_BB_SWITCH(j2bpaotong),
    TV_BB_SWITCH(j2paotong),
    TV_BB_SWITCH(j3bpaotong),
    TV_BB_SWITCH(paotong2b),
    TV_BB_SWITCH(paotongzhixian),
    TV_BB_SWITCH(paotongzhixian3),
    TV_BB_SWITCH(paotongzhixian4),
    TV_BB_SWITCH(paotongzhixian5),
    TV_BB_SWITCH(paotongzhixian6),
    TV_BB_SWITCH(ptS),
    TV_BB_SWITCH(ptshitou),
    TV_BB(paolp, monsterSpeed),
    TV_BB(paolp35, outSpeed),
    TV_BB(paolp35, monsterSpeed),
    TV_BB(mbScript, bulletSpeed),
    TV_BB(mbScriptdemo, bulletSpeed),
    TV_BB(mbScriptdemo, x),
    TV_BB(mbScriptdemo, y),
    TV_BB(mbScriptdemofast, bulletSpeed),
    TV_BB(mbScriptdemofast, x),
    TV_BB(mbScriptdemofast, y),
    TV_BB(mbScriptdemo14, bulletSpeed),
    TV_BB(mbScriptdemo14, x),
    TV_BB(mbScriptdemo14, y),
    TV_BB(mbScriptdemo2, bulletSpeed),
    TV_BB(mbScriptdemo2, x),
    TV_BB(mbScriptdemo2, y),
    TV_BB(mbScriptdemo3, bulletSpeed),
    TV_BB(mbScriptdemo3, x),
    TV_BB(mbScriptdemo3, y),
    TV_BB(mbScriptdemoangle, bulletSpeed),
    TV_BB(mbScriptdemoangle, x),
    TV_BB(mbScriptdemoangle, y),
    TV_BB(zhangai, monsterSpeed),
    TV_BB(jiashi2, monsterSpeed),
    TV_BB(piaoL, monsterSpeed),
    TV_BB(piaoL, PL),
    TV_BB(piaoR, monsterSpeed),
    TV_BB(piaoR, PL),
    TV_BB(zacenai, des),
    TV_BB(zacenter, num),
    TV_BB(jiasu, num),
    TV_BB(jiasu2, num),
    TV_BB(talvon, outSpeed),
    TV_BB(talvon_shuangpai, outSpeed),
    TV_BB(talvon_yueya, outSpeed),
    TV_BB(UADS, ADID),
    TV_BB(UADS, OPAD),
    TV_BB(Xza, num),
};

#undef TV_BB
#undef TV_BB_SWITCH

constexpr std::size_t kFieldCount = std::size(kFields);

// fields() returns a span, which needs StateFields lying side by side, without accessors between
// them. Built from kFields, so it must stay below that table.
const std::array<StateField, kFieldCount> kStateFields = [] {
    std::array<StateField, kFieldCount> a{};
    for (std::size_t i = 0; i < kFieldCount; ++i) a[i] = kFields[i].field;
    return a;
}();

}  // namespace

std::span<const StateField> Blackboard::fields() const { return kStateFields; }

void* Blackboard::valueAt(std::size_t index) {
    // The pointer leads into this record, so writing through it changes the live value; an index
    // past the table gives null.
    return index < kFieldCount ? kFields[index].access(*this) : nullptr;
}

// Every registration function of the game puts the blackboard on its registry, so a game that
// runs this game's behaviours holds one.
Blackboard& blackboard(Game& g) { return static_cast<Blackboard&>(g.state()); }
// The downcast is not checked at run time, so the game's state must really be a Blackboard.
const Blackboard& blackboard(const Game& g) { return static_cast<const Blackboard&>(g.state()); }

void useBlackboard(Registry& r) {
    // Registers a factory, not an object: each call makes a separate record with the default
    // member values.
    r.setState([] { return std::make_unique<Blackboard>(); });
}

}  // namespace tv
