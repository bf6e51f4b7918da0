// The stage's feedback, drawn over the world in the GUI pass: a dark band behind the HUD, the
// enemy a shot hits drawn white for two frames with a burst and a tick, debris where an enemy
// blows up, a short shake of the world when a boss or an elite blows up or the fighter is lost,
// score pop-ups where it died, a warning banner and alarm before a boss, the boss's health bar
// (read from its own hit points), a chime when a wingman joins and a stage-clear banner with the
// score. It only reads the world and the blackboard and plays on its own audio source: nothing a
// rule reads is written, so the game plays the same with or without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui.h"
#include "game/behaviour.h"

namespace tv {

class stageFeel final : public GameBehaviourOf<stageFeel> {
public:
    float warnSeconds = 2.5f;  // how long the boss warning shows
    static FieldList fields() { return {{"warnSeconds", &stageFeel::warnSeconds}}; }
    void update() override;
    void onGui(Gui& gui) override;

    // What it shows (for tests): world positions and texts.
    struct Burst {
        Vec2 at;
        float age = 0;
        bool big = false;  // an explosion (debris) rather than a hit
    };
    struct Popup {
        Vec2 at;
        int points = 0;
        float age = 0;
    };
    const std::vector<Burst>& bursts() const { return bursts_; }
    const std::vector<Popup>& popups() const { return popups_; }
    float warning() const { return warnLeft_; }
    bool cleared() const { return clearedAt_ >= 0; }
    // The boss bar's fill (0..1); negative with no boss in view.
    float bossFill() const { return bossMax_ > 0 ? float(bossHp_ + 1) / float(bossMax_ + 1) : -1; }
    bool reducedFlashing() const;
    // The world's shake this frame (world units; zero when still).
    Vec2 shake() const;

private:
    struct Seen {
        Vec2 at;
        int hp = 0;
        bool hostile = false;
        bool big = false;
        bool boss = false;
        std::uint64_t frame = 0;
        std::uint32_t id = 0;    // the entity's
        std::uint32_t slot = 0;  // its place in the scene
    };
    // What scan() needs of one entity, worked out when it first shows: its tag and behaviours
    // are set when it is made, so only its place, its hit points and where it is change.
    struct Known {
        std::uint32_t id = 0;  // 0: nothing known about the entity in this slot
        bool hostile = false, big = false, boss = false;
        std::string_view bossClass;
        const FieldInfo* hp = nullptr;  // of behaviour hpOwner, the first with one
        std::size_t hpOwner = 0;
        std::size_t seenAt = 0;  // its entry in seen_, while it has one
    };
    Known& known(const Entity& e, std::uint32_t slot) {
        if (slot < known_.size() && known_[slot].id == e.id()) return known_[slot];
        return learn(e, slot);
    }
    Known& learn(const Entity& e, std::uint32_t slot);
    // What scan() needs of a behaviour class, worked out once per class.
    struct ClassFacts {
        bool big = false, boss = false;
        const FieldInfo* hp = nullptr;  // its int "hp" field
    };
    const ClassFacts& facts(std::string_view className);
    struct Flash {
        std::uint32_t id = 0;
        std::uint64_t until = 0;  // the last frame it is drawn white
    };
    void scan();
    void startShake(float size);
    void drawBurst(Gui& gui, const Burst& b, float ppu, float cx, float cy) const;

    // By the address of the class's name, which the registry keeps for the whole run: an open
    // table (a power of two long, at most half full), as it is read for every behaviour every
    // frame.
    struct ClassSlot {
        const char* name = nullptr;
        ClassFacts facts;
    };
    std::vector<ClassSlot> classes_;
    std::size_t classCount_ = 0;
    std::vector<Seen> seen_;    // what each was last frame, in first-seen order (deterministic)
    std::vector<Known> known_;  // by the entity's slot
    std::vector<Burst> bursts_;
    std::vector<Popup> popups_;
    std::vector<Flash> flashes_;
    float shakeAt_ = -1;  // scene time of the last big blast
    float shakeSize_ = 0;
    int lastDead_ = -1;
    std::uint64_t frame_ = 0;
    int lastScore_ = -1;
    float warnLeft_ = 0;
    std::vector<std::uint32_t> warned_;     // bosses already seen coming
    std::vector<std::string> warnedKinds_;  // their classes: each kind is announced once
    std::uint32_t bossId_ = 0;
    int bossHp_ = 0, bossMax_ = 0;
    float lastHitSound_ = -1;
    int lastTalvon_ = -1;
    float clearedAt_ = -1;
    int clearedScore_ = 0;
    GuiSkin skin_;
};

}  // namespace tv
