/*
 * Chooses one frame of input by scoring candidate moves against the near future. decide sorts the
 * scene's entities into fighter, threats, pickups and targets, and estimates velocities from the
 * positions kept by the previous call. Without a fighter it looks for a menu button; with one it
 * takes the cheapest of 49 stick positions. It expects one call per logic step, because the
 * velocities, the menu delay and the boldness all rest on state carried between calls.
 */
#include "platform/headless/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/registry.h"
#include "game/blackboard.h"

namespace tv {

namespace {

// Classes whose volumes never hurt the fighter.
bool harmless(const Entity& e) {
    // Names are compared exactly, and one listed behaviour exempts the whole entity. An entity
    // with an enabled collider and no listed class counts as a threat, unless decide has already
    // skipped it by tag.
    static constexpr std::string_view kSafe[] = {"bulletScript",
                                                 "bulletScript2",
                                                 "bombScript",
                                                 "playerScriptbullet_yueya",
                                                 "talvon",
                                                 "talvon_shuangpai",
                                                 "talvon_yueya",
                                                 "jiasu",
                                                 "jiasu2",
                                                 "tiaozhengsudu",
                                                 "tiaozhengsuduALL",
                                                 "bankScript",
                                                 "EndScript",
                                                 "staffover",
                                                 "plf",
                                                 "prf",
                                                 "piaoL",
                                                 "piaoR",
                                                 "yunkezuan",
                                                 "yunkezuanhei",
                                                 "staffcube",
                                                 "lookplayer",
                                                 "caption",
                                                 "tips",
                                                 "stagevalue",
                                                 "tipsvalue",
                                                 "tipsvalue3",
                                                 "tipsvalue30",
                                                 "tipsvalue999",
                                                 "misicCheck",
                                                 "MX",
                                                 "bg3",
                                                 "Xza",
                                                 "acm",
                                                 "tietudonghua",
                                                 "jingyingbing3check",
                                                 "jingyingbing4check",
                                                 "jingyingbing5check"};
    for (const auto& b : e.behaviours)
        for (std::string_view s : kSafe)
            if (b->className() == s) return true;
    return false;
}

// These three classes are also in kSafe, so decide has to ask this before harmless; the other way
// round, pickups would be skipped and never become a goal.
bool isPickup(const Entity& e) {
    for (const auto& b : e.behaviours) {
        const std::string_view n = b->className();
        if (n == "talvon" || n == "talvon_shuangpai" || n == "talvon_yueya") return true;
    }
    return false;
}

// The tag alone is not enough: decide passes over other entities tagged "player" without treating
// them as the fighter or as threats.
bool isFighter(const Entity& e) {
    if (e.tag != "player") return false;
    for (const auto& b : e.behaviours) {
        const std::string_view n = b->className();
        if (n == "playerScript" || n == "playerScript_two" || n == "playersuperScript") return true;
    }
    return false;
}

// Radius of a circle that stands in for the collider, so that one distance test serves every
// shape. A circle grows with the larger axis scale; otherwise half the diagonal is used, which
// covers a box at any rotation: 3 by 4 at scale 1 gives 2.5.
float extent(const Entity& e) {
    const Vec3 s = e.lossyScale();
    const float k = std::max(std::fabs(s.x), std::fabs(s.y));
    if (e.collider.kind == Collider::Kind::Circle) return e.collider.radius * k;
    return 0.5f * std::hypot(e.collider.size.x * s.x, e.collider.size.y * s.y);
}

struct Threat {
    Vec2 p, v;
    float r;
};

}  // namespace

std::string Autopilot::decide(const Game& g, Input& in) {
    in = Input{};
    in.fire1 = 1;  // a finger always on the screen
    in.keysHeld = {"j"};
    const Scene& s = g.scene();
    if (s.buildNumber() != scene_ || g.clock.sceneTime() == 0) {
        if (s.buildNumber() != scene_) {
            // A new scene restarts the settling delay and allows one button press again.
            scene_ = s.buildNumber();
            sceneFrame_ = 0;
            pressed_.clear();
        }
    }
    ++sceneFrame_;
    // The velocity estimate divides by this, so a zero step falls back to 1/60 s.
    const float dt = g.clock.dt() > 0 ? g.clock.dt() : 1.0f / 60.0f;

    const Entity* fighter = nullptr;
    std::vector<Threat> threats;
    std::vector<Vec2> pickups;
    std::vector<Vec2> targets;
    nextPos_.clear();
    for (std::uint32_t slot : s.order()) {
        const Entity* e = s.at(slot);
        if (!e || e->removing() || !e->activeInHierarchy()) continue;
        const Vec3 p3 = e->position();
        const Vec2 p{p3.x, p3.y};
        // Stored before the filters below, so an entity whose collider is switched on later
        // already has a previous position to take its velocity from.
        nextPos_[e->id()] = p;
        if (!fighter && isFighter(*e)) {
            fighter = e;
            continue;
        }
        if (e->collider.kind == Collider::Kind::None || !e->collider.enabled) continue;
        if (e->tag == "player" || e->tag == "bullet" || e->tag == "bullet2") continue;
        if (isPickup(*e)) {
            pickups.push_back(p);
            continue;
        }
        if (harmless(*e)) continue;
        // An entity seen for the first time has no earlier position and is taken as standing still
        // for this frame.
        Vec2 v{0, 0};
        if (auto it = lastPos_.find(e->id()); it != lastPos_.end())
            v = Vec2{(p.x - it->second.x) / dt, (p.y - it->second.y) / dt};
        // At 1/60 s this limit is a jump of about 3.3 units in one frame; extrapolating a larger
        // one would put the threat somewhere it is not heading.
        if (std::fabs(v.x) > 200 || std::fabs(v.y) > 200) v = {0, 0};  // teleported
        threats.push_back({p, v, extent(*e)});
        // A threat inside this window is a target as well: its distance repels the fighter in the
        // cost below while its x attracts it.
        if (p.y > -10 && p.y < 17 && std::fabs(p.x) < 22) targets.push_back(p);
    }
    // The map was rebuilt from this frame's live entities, so the swap also forgets those that are
    // gone.
    lastPos_.swap(nextPos_);
    threats_ = static_cast<int>(threats.size());
    flying_ = fighter != nullptr;

    if (!fighter) {
        // Menus: press the way forward once per scene, after the screen has settled.
        if (sceneFrame_ < 90 || !pressed_.empty()) return {};
        static constexpr std::string_view kOrder[] = {"Super Mode Continue", "Press to Start",
                                                      "Continue"};
        // The wanted text is the outer loop, so its rank in kOrder decides, not the order in which
        // the GUI lists its buttons.
        for (std::string_view want : kOrder)
            for (const GuiElement& el : g.gui.elements())
                if (el.kind == GuiElement::Kind::Button && el.text == want) {
                    pressed_ = el.text;
                    pressedAt_ = sceneFrame_;
                    return pressed_;
                }
        return {};
    }

    // A safe corner that hits nothing is no way to play: the longer the score stands still, the
    // harder it pushes under its target.
    if (blackboard(g).config.playerScore != lastScore_) {
        lastScore_ = blackboard(g).config.playerScore;
        idleFrames_ = 0;
    } else {
        ++idleFrames_;
    }
    // Grows by 1 for every 240 frames without a score change and stops at 4 after 720 frames, so
    // the pull towards the target stays bounded against the penalty for being hit.
    const float boldness = 1 + std::min(3.0f, static_cast<float>(idleFrames_) / 240.0f);

    const Vec3 f3 = fighter->position();
    const Vec2 f{f3.x, f3.y};
    const float myR = std::max(0.3f, extent(*fighter));
    // At least 1, since with a speed of zero every candidate move would lead to the same spot.
    const float speed = static_cast<float>(std::max(1, blackboard(g).config.playerSpeed));
    // preferred spot: under the nearest target, low on the screen
    Vec2 goal{0, -11};
    // Sideways distance counts five times as much as height: a target 2 across and 10 up scores 4
    // and beats one 5 across at the same height, which scores 5. Only x is taken over, so the
    // fighter stays low; with no target the goal is the middle.
    float bestD = 1e9f;
    for (const Vec2& t : targets) {
        const float d = std::fabs(t.x - f.x) + 0.2f * std::fabs(t.y - f.y);
        if (d < bestD) bestD = d, goal.x = t.x;
    }
    // A pickup within reach of the playfield replaces the target goal in both axes; of several,
    // the last in scene order wins.
    for (const Vec2& p : pickups)
        if (p.y < 12 && p.y > -15) goal = p;

    // Partial axis values let it line up under a target instead of overshooting by a whole
    // look-ahead step; only threats that could reach it within the look-ahead are weighed.
    static constexpr std::array<float, 7> kAxis = {-1.0f, -0.4f, -0.12f, 0.0f, 0.12f, 0.4f, 1.0f};
    static constexpr float kLook[] = {0.05f, 0.12f, 0.2f, 0.3f, 0.45f};
    std::vector<Threat> near;
    for (const Threat& th : threats) {
        // A coarse box test that keeps the 49 moves times 5 look-ahead times affordable. At speed
        // 20, a still threat of radius 1 is kept within 9 + 1 + 3 = 13 units on each axis.
        const float reach =
            speed * 0.45f + th.r + 3 + 0.45f * (std::fabs(th.v.x) + std::fabs(th.v.y));
        if (std::fabs(th.p.x - f.x) < reach && std::fabs(th.p.y - f.y) < reach) near.push_back(th);
    }
    float bestCost = 1e30f;
    float bestH = 0, bestV = 0;
    for (float h : kAxis)
        for (float v : kAxis) {
            float cost = 0.01f * (std::fabs(h) + std::fabs(v));  // ties: the calmer move
            for (float t : kLook) {
                // hold the move for part of the look-ahead, then stand still
                const float moveT = std::min(t, 0.2f);
                // Full speed applies to each axis separately. At speed 20, h = 0.4 moves 1.6 units
                // once the 0.2 s hold is over, while threats keep moving up to t.
                Vec2 q{f.x + h * speed * moveT, f.y + v * speed * moveT};
                q.x = std::clamp(q.x, -22.0f, 22.0f);
                q.y = std::clamp(q.y, -16.0f, 14.0f);
                for (const Threat& th : near) {
                    const float dx = th.p.x + th.v.x * t - q.x;
                    const float dy = th.p.y + th.v.y * t - q.y;
                    const float reach = th.r + myR + 0.6f;
                    const float d2 = dx * dx + dy * dy;
                    // The penalty begins at twice the contact distance; comparing squares spares
                    // the root for everything farther off.
                    if (d2 < reach * reach * 4) {
                        const float d = std::sqrt(d2);
                        // Runs from 0 at twice the contact distance through 1 at contact to 2 at
                        // the centre. Squared and weighted, a move just inside contact costs about
                        // 4000 at 0.05 s but 800 at 0.45 s, so the nearest danger in time is
                        // avoided first.
                        const float closeness = std::max(0.0f, 2 * reach - d) / reach;
                        cost += closeness * closeness * (d < reach ? 400.0f : 20.0f) / (t + 0.05f);
                    }
                }
                // The goal is weighed once per move, at 0.2 s, when the held part is complete. The
                // exact float comparison works because t is copied from this same array.
                if (t == kLook[2]) {
                    cost +=
                        0.6f * boldness * std::fabs(q.x - goal.x) + 0.4f * std::fabs(q.y - goal.y);
                    if (std::fabs(q.x) > 20) cost += 5;
                    if (q.y > 4) cost += 3 * (q.y - 4);
                    // the edges and corners leave no way out of a spread: keep some room
                    cost += 1.5f * std::max(0.0f, std::fabs(q.x) - 16) +
                            2 * std::max(0.0f, -13.5f - q.y);
                }
            }
            // A later move has to be better by a clear margin, so rounding noise between equal
            // moves cannot change the choice; the one tried first stays.
            if (cost < bestCost - 1e-4f) bestCost = cost, bestH = h, bestV = v;
        }
    in.horizontal = bestH;
    in.vertical = bestV;
    // No button is pressed while a fighter is flying.
    return {};
}

}  // namespace tv
