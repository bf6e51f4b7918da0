/*
 * Turns changes in the world between two frames into short-lived pictures and sounds. Each update
 * runs scan(), which ages the running effects, walks the scene and compares each enemy with the
 * record kept from the frame before: lower hit points mean a hit, a record not renewed while the
 * score rose means a kill. The boss warning, health bar and stage-clear state come from the same
 * pass. onGui() then draws from these lists and timers without advancing them.
 */
#include "effects/stageFeel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/fmath.h"
#include "engine/game.h"
#include "engine/options.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/view.h"
#include "game/blackboard.h"

namespace tv {

namespace {

constexpr float kHitSeconds = 0.12f;    // the white burst of a hit
constexpr float kDebrisSeconds = 0.8f;  // an explosion's debris
constexpr float kPopupSeconds = 1.0f;   // a score pop-up rises and fades
constexpr float kWarnAhead = 8.f;       // a boss is announced this far above the view
constexpr float kHitSoundGap = 0.08f;   // hits closer together than this make one sound
// A hit enemy is drawn white in the frame of the hit and the next.
constexpr std::uint64_t kFlashFrames = 2;
constexpr float kShakeSeconds = 0.4f;
// How far the world is thrown (world units, about 8 to 11 px at 540 px high), fading out.
constexpr float kBossShake = 0.7f;
constexpr float kEliteShake = 0.5f;
constexpr float kLossShake = 0.55f;

bool hostileTag(std::string_view t) {
    return t == "moster" || t == "moster11" || t == "moster12" || t == "moster13" ||
           t == "moster15" || t == "monster4" || t == "monster5" || t == "boss";
}

// Elites, bosses and the sweeping gunners.
bool bigClass(std::string_view n) {
    // These names share the prefixes tested below, so they are ruled out first:
    // "boss1paotonggenzong" would otherwise count as big through "boss".
    if (n.ends_with("check") || n == "boss3zidan" || n.starts_with("boss1paotong") ||
        n.starts_with("bossfpaotong") || n == "BOSS4PAO" || n == "boss2cofig" ||
        n == "boss32center")
        return false;
    return n.starts_with("jingyingbing") || n.starts_with("Sjingyingbing") ||
           n.starts_with("boss") || n.starts_with("BOSS") || n == "moster14Script" ||
           n == "mosterTest1";
}

// The ones that end a stage: each is announced before it comes in.
bool stageBoss(std::string_view n) {
    // Whole names only: a prefix test for BOSS4 would also take in BOSS4PAO.
    return n == "boss1" || n == "boss2Script" || n == "boss32" || n == "BOSS4" || n == "BOSS5" ||
           n == "bossfinal" || n == "boss1Script" || n == "jingyingbing1boss" ||
           n == "jingyingbing2boss" || n == "jingyingbing3boss" || n == "jingyingbing4boos" ||
           n == "moster14Script" || n == "mosterTest1";
}

bool inView(Vec2 p) {
    return std::abs(p.x) < 32.f && p.y > view::kCentreY - view::kHalfHeight &&
           p.y < view::kCentreY + view::kHalfHeight;
}

}  // namespace

bool stageFeel::reducedFlashing() const { return Options::read(settings()).reducedFlashing; }

Vec2 stageFeel::shake() const {
    const float age = sceneTime() - shakeAt_;
    // A negative shakeAt_ means no blast yet. The size falls in a straight line: 0.7 is down to
    // 0.35 after 0.2 s.
    if (shakeAt_ < 0 || age >= kShakeSeconds) return {};
    // two quick, unrelated wobbles that die away: a jolt, not a sway
    const float size = shakeSize_ * (1 - age / kShakeSeconds);
    return {size * fmath::sin(age * 97.f + 0.6f), size * 0.8f * fmath::cos(age * 71.f)};
}

// Finds a class by the address of its name, not its text, and fills the slot on first sight. The
// reference points into classes_, which a later call may reallocate, so finish with it before
// asking for another class.
const stageFeel::ClassFacts& stageFeel::facts(std::string_view n) {
    auto slotOf = [this](const char* name) {
        const std::size_t mask = classes_.size() - 1;
        // Multiplying and keeping the upper bits spreads nearby addresses over the table; on a
        // clash the probe walks on, and it ends because empty slots remain.
        std::size_t k = (reinterpret_cast<std::uintptr_t>(name) >> 4) * 0x9E3779B97F4A7C15u >> 40;
        while (classes_[k & mask].name && classes_[k & mask].name != name) ++k;
        return k & mask;
    };
    // Growth comes before the lookup, as the mask would wrap round on an empty table. 64 slots
    // hold 32 names; the next call doubles them to 128.
    if (2 * (classCount_ + 1) > classes_.size()) {
        std::vector<ClassSlot> old(std::max<std::size_t>(64, 2 * classes_.size()));
        old.swap(classes_);
        // The mask changed with the length, so stored names must be placed anew.
        for (const ClassSlot& c : old)
            if (c.name) classes_[slotOf(c.name)] = c;
    }
    ClassSlot& slot = classes_[slotOf(n.data())];
    if (!slot.name) {
        ++classCount_;
        slot.name = n.data();
        ClassFacts& f = slot.facts;
        f.big = bigClass(n);
        f.boss = stageBoss(n);
        const BehaviourClass* c = game().registry().find(n);
        const FieldInfo* hp = c ? c->field("hp") : nullptr;
        // scan() reads the value as an int, so a field of another type is passed over.
        if (hp && hp->type == FieldType::Int) f.hp = hp;
    }
    return slot.facts;
}

// Rebuilds a slot's record when the id on file is not this entity's, as when the slot has passed
// to another one. The resize can move known_, so no earlier Known reference may be used after this
// call.
stageFeel::Known& stageFeel::learn(const Entity& e, std::uint32_t slot) {
    if (slot >= known_.size()) known_.resize(slot + 1);
    Known& k = known_[slot];
    k = {};
    k.id = e.id();
    k.seenAt = seen_.size();  // none yet
    k.hostile = hostileTag(e.tag);
    for (std::size_t i = 0; i < e.behaviours.size(); ++i) {
        const std::string_view n = e.behaviours[i]->className();
        const ClassFacts& f = facts(n);
        if (f.big) k.big = true;
        if (f.boss) {
            k.boss = true;
            k.bossClass = n;
        }
        // The first behaviour with an int hp supplies the health; its index lets scan() reach the
        // object.
        if (!k.hp && f.hp) {
            k.hp = f.hp;
            k.hpOwner = i;
        }
    }
    return k;
}

void stageFeel::scan() {
    // Records stamped with this number were seen in this pass; those still one behind at the end
    // belong to entities that went.
    ++frame_;
    const float step = dt();
    for (Burst& b : bursts_) b.age += step;
    for (Popup& p : popups_) p.age += step;
    std::erase_if(bursts_,
                  [](const Burst& b) { return b.age > (b.big ? kDebrisSeconds : kHitSeconds); });
    std::erase_if(popups_, [](const Popup& p) { return p.age > kPopupSeconds; });
    // A hit in frame 10 sets until to 11, so the flash is dropped in frame 12.
    std::erase_if(flashes_, [this](const Flash& f) { return f.until < frame_; });
    warnLeft_ = std::max(0.f, warnLeft_ - step);

    const Blackboard& board = bb();
    const Scene& scene = entity().scene();
    bool bossSeen = false;
    for (std::uint32_t slot : scene.order()) {
        const Entity* e = scene.at(slot);
        // A skipped entity's record is not renewed, so it can count as gone below.
        if (!e || e->removing() || !e->activeInHierarchy()) continue;
        Known& k = known(*e, slot);
        if (!k.hostile && !k.big) continue;
        const bool hasHp = k.hp != nullptr;
        const int hp =
            hasHp ? *static_cast<const int*>(k.hp->access(*e->behaviours[k.hpOwner])) : 0;
        const Vec3 p = e->position();
        const Vec2 at{p.x, p.y};
        const std::uint32_t id = e->id();
        // The id check catches an index that now leads to another entity's record.
        const bool fresh = k.seenAt >= seen_.size() || seen_[k.seenAt].id != id;
        if (fresh) {
            k.seenAt = seen_.size();
            seen_.emplace_back();
        }
        Seen& s = seen_[k.seenAt];
        // Must run before s is overwritten below, while it still holds last frame's hit points; a
        // fresh entry has none to compare with.
        if (!fresh && hasHp && hp < s.hp && inView(at)) {
            bursts_.push_back({at, 0, false});  // a shot got through
            auto f = std::find_if(flashes_.begin(), flashes_.end(),
                                  [id](const Flash& x) { return x.id == id; });
            if (f == flashes_.end()) flashes_.push_back({id, frame_ + kFlashFrames - 1});
            else f->until = frame_ + kFlashFrames - 1;
            if (entity().hasAudio && sceneTime() - lastHitSound_ >= kHitSoundGap) {
                lastHitSound_ = sceneTime();
                entity().audio.playOneShot("hit", 0.8f);
            }
        }
        const bool boss = k.boss;
        s = {at, hp, k.hostile, k.big, boss, frame_, id, slot};
        if (boss && std::find(warned_.begin(), warned_.end(), id) == warned_.end() &&
            at.y < view::kCentreY + view::kHalfHeight + kWarnAhead) {
            // Noted by id even if its kind was announced before, so each boss passes here once.
            warned_.push_back(id);
            // one announcement per kind of boss (stage 1's three escort leaders come as one)
            const std::string kind(k.bossClass);
            if (std::find(warnedKinds_.begin(), warnedKinds_.end(), kind) == warnedKinds_.end()) {
                warnedKinds_.push_back(kind);
                warnLeft_ = warnSeconds;
                if (entity().hasAudio) entity().audio.playOneShot("alarm");
            }
        }
        // The bar follows the first boss in scene order that is in view.
        if (boss && hasHp && inView(at) && !bossSeen) {
            bossSeen = true;
            if (id != bossId_) {
                bossId_ = id;
                bossMax_ = 0;
            }
            // The largest value seen serves as full health, since hit points may be set late:
            // boss1 puts in 200 during its own first update.
            bossMax_ = std::max(bossMax_, hp);
            bossHp_ = hp;
        }
    }
    if (!bossSeen) {
        bossId_ = 0;
        bossMax_ = 0;
    }

    // what went since the last frame: those shot down in view leave debris and a pop-up
    const int score = board.config.playerScore;
    // lastScore_ starts at -1, so the first pass only sets the baseline and points already held
    // bring no pop-ups.
    const int gained = lastScore_ >= 0 ? score - lastScore_ : 0;
    lastScore_ = score;
    std::vector<const Seen*> gone;
    for (const Seen& s : seen_) {
        // The margin of one unit above the bottom edge keeps enemies that leave there from being
        // taken for kills.
        if (s.frame + 1 == frame_ && inView(s.at) &&
            s.at.y > view::kCentreY - view::kHalfHeight + 1)
            gone.push_back(&s);
    }
    // An enemy that vanishes without a gain in score gets no effect. The pointers in gone lead
    // into seen_, so this must finish before the erase below.
    if (gained > 0 && !gone.empty()) {
        // The total does not tell who gave what, so it is split evenly, rounding down: 100 points
        // over three kills show +33 each.
        const int each = std::max(1, gained / int(gone.size()));
        for (const Seen* s : gone) {
            popups_.push_back({s->at, each, 0});
            if (s->big || s->hp > 0 || s->hostile) bursts_.push_back({s->at, 0, true});
            if (s->big) startShake(s->boss ? kBossShake : kEliteShake);
        }
    }
    // the fighter lost
    if (lastDead_ >= 0 && board.config.dead > lastDead_) startShake(kLossShake);
    lastDead_ = board.config.dead;
    std::erase_if(seen_, [this](const Seen& s) { return s.frame != frame_; });
    // what is left was seen in this frame, so its slot still knows it
    for (std::size_t i = 0; i < seen_.size(); ++i) known_[seen_[i].slot].seenAt = i;

    // a wingman joined
    if (board.config.talvon > 0 && lastTalvon_ == 0 && entity().hasAudio)
        entity().audio.playOneShot("pickup", 1.f);
    // Starts at -1, so a wingman already there in the first pass makes no chime.
    lastTalvon_ = board.config.talvon;

    const auto& sc = board.stageconfig;
    // boss11 must reach 3, the others 1; BOSS4, for one, raises boss42 as it dies.
    const bool clear = sc.boss11 == 3 || sc.boss12 == 1 || sc.boss2 == 1 || sc.boss22 == 1 ||
                       sc.boss3 == 1 || sc.boss32 == 1 || sc.boss4 == 1 || sc.boss42 == 1 ||
                       sc.boss5 == 1 || sc.boss52 == 1 || sc.boss53 == 1;
    // Latched once, so the banner keeps the score of this moment.
    if (clear && clearedAt_ < 0) {
        clearedAt_ = sceneTime();
        clearedScore_ = score;
    }
}

void stageFeel::startShake(float size) {
    // Read before shakeAt_ restarts the clock. 0.01 s into a boss's shake the world is about 0.68
    // off sideways, so an elite's blast then starts at 0.68, not 0.5.
    const Vec2 now = shake();
    // a blast during a shake never makes it smaller
    shakeSize_ = std::max(size, std::max(std::abs(now.x), std::abs(now.y)));
    shakeAt_ = sceneTime();
}

void stageFeel::update() { scan(); }

void stageFeel::drawBurst(Gui& gui, const Burst& b, float ppu, float cx, float cy) const {
    const float px = cx + b.at.x * ppu, py = cy - b.at.y * ppu;
    if (!b.big) {
        // Grows from 1.8 to 3.6 world units while it fades to nothing.
        const float size = 1.8f * ppu * (1 + b.age / kHitSeconds);
        gui.color = {1, 1, 1, 1 - b.age / kHitSeconds};
        gui.drawTexture({px - size / 2, py - size / 2, size, size}, "burst");
        return;
    }
    const float t = b.age / kDebrisSeconds;
    if (b.age < 0.1f && !reducedFlashing()) {  // the blast's flash
        const float size = 6.f * ppu;
        gui.color = {1, 0.95f, 0.8f, 1 - b.age / 0.1f};
        gui.drawTexture({px - size / 2, py - size / 2, size, size}, "burst");
    }
    // eight pieces fly out and fall, fading
    const float seed = std::fmod(std::abs(b.at.x * 12.9898f + b.at.y * 78.233f), 6.2832f);
    for (int i = 0; i < 8; ++i) {
        // 0.785 is about an eighth of a turn, so eight pieces go all round. By i % 3 the speeds
        // are 6, 9 and 12 and the sizes 0.9, 0.75 and 0.6: smaller pieces fly faster.
        const float a = seed + float(i) * 0.785f;
        const float speed = (6.f + float(i % 3) * 3.f) * ppu;
        const float dx = fmath::cos(a) * speed * b.age;
        // Upward is positive here and turned over when drawn; the fall alone reaches 5.76 units at
        // 0.8 s.
        const float dy = fmath::sin(a) * speed * b.age - 9.f * ppu * b.age * b.age;
        const float size = (0.9f - 0.15f * float(i % 3)) * ppu;
        gui.color = {1, 0.75f, 0.45f, 1 - t};
        gui.drawTexture({px + dx - size / 2, py - dy - size / 2, size, size}, "debris");
    }
}

void stageFeel::onGui(Gui& gui) {
    const float w = float(gui.screenWidth()), h = float(gui.screenHeight());
    const float sx = w / 960.f, sy = h / 540.f;
    const float ppu = view::pixelsPerUnit(gui.screenWidth(), gui.screenHeight());
    const bool reduced = reducedFlashing();
    // the world's picture: the enemies just hit drawn white, and the shake; what is drawn here at
    // a place in the world moves with it, the HUD stays
    const Vec2 moved = reduced || dt() <= 0 ? Vec2{} : shake();  // still while paused
    if (!reduced) {
        for (const Flash& f : flashes_) gui.flashEntity(f.id);
        gui.shakeWorld(moved);
    }
    // Where the world's origin lands on screen. Screen y grows downward, so a point at height
    // kCentreY sits mid-screen when nothing shakes.
    const float cx = w / 2 + moved.x * ppu, cy = h / 2 + (view::kCentreY - moved.y) * ppu;
    const Color before = gui.color;
    const int depthBefore = gui.depth;
    const GuiSkin* skinBefore = gui.skin;

    // behind the HUD's labels (lower depths are drawn in front): a dark band so they read
    gui.depth = 50;
    gui.color = {1, 1, 1, 1};
    gui.drawTexture({0, 0, w, 100 * sy}, "hud_band");

    gui.depth = 40;
    for (const Burst& b : bursts_)
        if (b.big || !reduced) drawBurst(gui, b, ppu, cx, cy);

    skin_.font = "bold";
    skin_.label.align = TextAlign::MiddleCenter;
    gui.skin = &skin_;
    gui.depth = 30;
    for (const Popup& p : popups_) {
        skin_.label.fontSize = int(std::lround(22 * sx));
        skin_.label.textColor = {1, 0.9f, 0.35f, 1};
        gui.color = {1, 1, 1, 1 - p.age / kPopupSeconds};
        const float px = cx + p.at.x * ppu, py = cy - (p.at.y + 2.5f * p.age) * ppu;
        gui.label({px - 60 * sx, py - 15 * sy, 120 * sx, 30 * sy}, "+" + std::to_string(p.points));
    }

    if (bossMax_ > 0) {  // the boss's health, along the top edge above the HUD's text
        const Rect bar{240 * sx, 7 * sy, 480 * sx, 10 * sy};
        gui.depth = 20;
        gui.color = {0.1f, 0.05f, 0.1f, 0.8f};
        gui.drawTexture({bar.x - 3 * sx, bar.y - 3 * sy, bar.w + 6 * sx, bar.h + 6 * sy}, "bar");
        // Hit points can drop below zero: -5 of 200 gives -4/201, drawn as an empty bar.
        const float fill = std::clamp(bossFill(), 0.f, 1.f);
        gui.color = fill < 0.25f ? Color{1, 0.25f, 0.2f, 1} : Color{1, 0.55f, 0.15f, 1};
        gui.drawTexture({bar.x, bar.y, bar.w * fill, bar.h}, "bar");
    }

    gui.depth = 10;
    if (warnLeft_ > 0) {
        // Swings between 0.1 and 1; the factor below fades the banner out over its last half
        // second.
        const float blink = reduced ? 1.f : 0.55f + 0.45f * fmath::cos(warnLeft_ * 12.f);
        gui.color = {1, 1, 1, std::min(1.f, warnLeft_ * 2) * blink};
        gui.drawTexture({0, 200 * sy, w, 110 * sy}, "warning_band");
        skin_.label.fontSize = int(std::lround(56 * sx));
        skin_.label.textColor = {1, 0.3f, 0.25f, 1};
        gui.label({0, 205 * sy, w, 70 * sy}, "WARNING");
        skin_.label.fontSize = int(std::lround(24 * sx));
        skin_.label.textColor = {1, 0.85f, 0.75f, 1};
        gui.label({0, 268 * sy, w, 36 * sy}, "A BIG ONE IS COMING");
    }
    if (clearedAt_ >= 0) {
        // Fades in over a third of a second, then stays, as clearedAt_ is not reset.
        const float t = sceneTime() - clearedAt_;
        gui.color = {1, 1, 1, std::min(1.f, t * 3)};
        gui.drawTexture({0, 190 * sy, w, 140 * sy}, "warning_band");
        skin_.label.fontSize = int(std::lround(56 * sx));
        skin_.label.textColor = {1, 0.92f, 0.5f, 1};
        gui.label({0, 200 * sy, w, 70 * sy}, "STAGE CLEAR");
        skin_.label.fontSize = int(std::lround(30 * sx));
        skin_.label.textColor = {1, 1, 1, 1};
        gui.label({0, 270 * sy, w, 44 * sy}, "Score: " + std::to_string(clearedScore_));
    }
    // Restored so that whatever draws next does not inherit this colour, depth or skin.
    gui.color = before;
    gui.depth = depthBefore;
    gui.skin = skinBefore;
}

}  // namespace tv
