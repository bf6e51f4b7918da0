/*
 * Flattens a scene, a GUI pass and a frame's sounds into numbers and JSON. The quad builder and
 * the GUI writer share one TextureTable, so the same id gets the same number in both. Both sort
 * before writing, which lets the page draw in list order without depths of its own. AudioOut keeps
 * a set of looping entities between calls, so one object has to see the frames in turn.
 */
#include "platform/web/frame_out.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "art/art.h"

namespace tv::web {

using Json = nlohmann::json;

float WorldView::pixelsPerUnit() const { return view::pixelsPerUnit(pixelWidth, pixelHeight); }

// The next number is the count of names so far: the first id gets 0, the second new one 1, and a
// repeated id gets its old number back. Names are not removed, so a number stays valid for the
// table's life.
int TextureTable::index(std::string_view id) {
    auto it = byName_.find(std::string(id));
    if (it != byName_.end()) return it->second;
    const int i = static_cast<int>(names_.size());
    names_.emplace_back(id);
    byName_.emplace(names_.back(), i);
    return i;
}

namespace {

// World text elements are this many units tall at scale 1 (as on the desktop).
constexpr float kTextWorldHeight = 1.2f;

Json color(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// One drawable entity with its sort keys, taken once so that the comparison needn't work out the
// depth again. The entity pointer is borrowed from the scene and lasts for one buildQuads call.
struct Item {
    float z;
    int layer;
    std::uint32_t index;
    const Entity* entity;
};

}  // namespace

// Works in two passes: collect and sort the entities that have something to draw, then write a
// quad, a text or both for each. A sprite takes a texture number only once it is found to be on
// screen, so hidden ones don't make the page fetch pictures.
void buildQuads(const Scene& scene, const WorldView& shown, TextureTable& textures,
                std::vector<float>& quads, std::string& textsJson, const WorldLook& look) {
    // The shake is added to a copy, so quads and world texts move together and the caller's view
    // is unchanged.
    WorldView view = shown;
    view.shiftX += look.offset.x;
    view.shiftY += look.offset.y;
    quads.clear();
    std::vector<Item> items;
    std::uint32_t index = 0;
    for (std::uint32_t slot : scene.order()) {
        const Entity* e = scene.at(slot);
        // Counted before the skips, so it is the entity's place in the scene's order whatever is
        // hidden around it.
        ++index;
        if (!e || (e->sprite.empty() && !(e->hasText && !e->text.empty())) ||
            !e->activeInHierarchy())
            continue;
        items.push_back({art::drawDepth(e->sprite, e->position().z), e->layer, index, e});
    }
    // std::sort may reorder equal items, so the index settles ties; without it sprites of equal
    // depth and layer could swap from frame to frame.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.z != b.z) return a.z < b.z;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.index < b.index;
    });
    const float ppu = view.pixelsPerUnit();
    Json texts = Json::array();
    for (const Item& it : items) {
        const Entity& e = *it.entity;
        const Vec3 p = e.position();
        const float cx = view.toPixelX(p.x), cy = view.toPixelY(p.y);
        if (!e.sprite.empty() && e.material.color.a > 0) {
            if (const art::SpriteInfo* info = art::findSprite(e.sprite)) {
                const Quat q = e.rotation();
                const Vec3 s = e.lossyScale();
                // The axes are the sprite's full width and height as rotated vectors, then scaled
                // to pixels with y negated because pixels count downwards. At 50 pixels per unit a
                // sprite 2 wide and 1 high, turned 90 degrees anticlockwise, has the axes (0,
                // -100) and (-50, 0).
                const Vec3 ax = q.rotate({info->worldWidth * s.x, 0, 0});
                const Vec3 ay = q.rotate({0, info->worldHeight * s.y, 0});
                const float axX = ax.x * ppu, axY = -ax.y * ppu, ayX = ay.x * ppu,
                            ayY = -ay.y * ppu;
                // Half the size of the upright box around the turned sprite. The example above
                // gives hx = (0 + 50) / 2 = 25 and hy = (100 + 0) / 2 = 50.
                const float hx = (std::fabs(axX) + std::fabs(ayX)) * 0.5f;
                const float hy = (std::fabs(axY) + std::fabs(ayY)) * 0.5f;
                const bool visible =
                    cx + hx >= 0 && cx - hx <= static_cast<float>(view.pixelWidth) &&
                    cy + hy >= 0 && cy - hy <= static_cast<float>(view.pixelHeight);
                if (visible) {
                    const Material& m = e.material;
                    const float flash = look.flashes(e.id()) ? 1.0f : 0.0f;
                    // The order here is the layout described at kQuadFloats. The reader finds
                    // values by position, so a change here has to be made there and in the reader
                    // too.
                    const float q[kQuadFloats] = {static_cast<float>(textures.index(e.sprite)),
                                                  cx,
                                                  cy,
                                                  axX,
                                                  axY,
                                                  ayX,
                                                  ayY,
                                                  m.textureOffset.x,
                                                  m.textureOffset.y,
                                                  m.textureScale.x,
                                                  m.textureScale.y,
                                                  m.color.r,
                                                  m.color.g,
                                                  m.color.b,
                                                  m.color.a,
                                                  flash};
                    quads.insert(quads.end(), q, q + kQuadFloats);
                }
            }
        }
        if (e.hasText && !e.text.empty()) {
            // The absolute value keeps a mirrored text's size positive. With 50 pixels per unit
            // and a scale of 0.5 the size is 50 * 1.2 * 0.5 = 30 pixels; a text under one pixel is
            // left out.
            const float size = ppu * kTextWorldHeight * std::fabs(e.lossyScale().y);
            if (size >= 1)
                texts.push_back({{"t", e.text},
                                 {"x", cx},
                                 {"y", cy},
                                 {"s", size},
                                 {"c", color(e.material.color)}});
        }
    }
    // Invalid UTF-8 in a text is replaced here; the default handler would throw.
    textsJson = texts.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string guiJson(const std::vector<GuiElement>& elements, TextureTable& textures) {
    std::vector<std::size_t> order(elements.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // lower depth is in front: draw the deepest first, equal depths in the order of the pass
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return elements[a].depth > elements[b].depth;
    });
    Json out = Json::array();
    for (std::size_t i : order) {
        const GuiElement& e = elements[i];
        // Written as negated comparisons so that a NaN size is dropped as well as a zero or
        // negative one.
        if (!(e.rect.w > 0) || !(e.rect.h > 0) || e.color.a <= 0) continue;
        Json j{{"x", e.rect.x}, {"y", e.rect.y}, {"w", e.rect.w}, {"h", e.rect.h}};
        switch (e.kind) {
            case GuiElement::Kind::Texture:
                j["k"] = "texture";
                j["tex"] = textures.index(e.text);
                j["fit"] = e.scale == ScaleMode::ScaleToFit;
                j["c"] = color(e.color);
                break;
            case GuiElement::Kind::Label:
            case GuiElement::Kind::Button: {
                const bool button = e.kind == GuiElement::Kind::Button;
                j["k"] = button ? "button" : "label";
                j["t"] = e.shownText();
                const std::string* look = &e.style.normal;
                // Pressed wins over hover, and a state without a picture of its own falls through
                // to the next, ending at normal. The text colour below follows hover alone.
                if (button && e.pressed && !e.style.active.empty()) look = &e.style.active;
                else if (button && e.hover && !e.style.hover.empty()) look = &e.style.hover;
                if (!look->empty()) j["bg"] = textures.index(*look);
                j["c"] = color(e.color);
                j["tc"] = color(
                    mul(button && e.hover ? e.style.hoverTextColor : e.style.textColor, e.color));
                j["fs"] = e.fontSize;
                j["al"] = static_cast<int>(e.style.align);
                if (!e.font.empty()) j["font"] = e.font;
                break;
            }
        }
        out.push_back(std::move(j));
    }
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string AudioOut::json(const Scene& scene, const std::vector<AudioEvent>& events) {
    Json out = Json::array();
    // the entities that still exist, by id, for the loop flags and the gone-source check
    std::unordered_map<std::uint32_t, const Entity*> live;
    // The map is only needed to look up sources, so a frame without events or loops skips the walk
    // through the scene.
    if (!events.empty() || !looping_.empty())
        for (std::uint32_t slot : scene.order())
            if (const Entity* e = scene.at(slot)) live.emplace(e->id(), e);
    for (const AudioEvent& a : events) {
        Json j{{"a", audioActionName(a.action)}, {"e", a.entity}, {"clip", a.clip}, {"v", a.value}};
        if (a.action == AudioEvent::Action::Play) {
            auto it = live.find(a.entity);
            // The loop flag is read from the entity as it is now, not from the event. A source
            // already gone counts as not looping.
            const bool loop = it != live.end() && it->second->audio.loop;
            j["loop"] = loop;
            if (loop) looping_.insert(a.entity);
        } else if (a.action == AudioEvent::Action::Stop) {
            looping_.erase(a.entity);
        } else if (a.action == AudioEvent::Action::Loop) {
            if (a.value == 0) looping_.erase(a.entity);
        }
        out.push_back(std::move(j));
    }
    // Runs after the events, so a loop started this frame by an entity that is gone can't stay
    // behind. Erasing returns the next iterator, and as the id leaves the set its stop is sent
    // once.
    for (auto it = looping_.begin(); it != looping_.end();) {
        if (live.count(*it)) {
            ++it;
            continue;
        }
        out.push_back({{"a", "stop"}, {"e", *it}, {"clip", ""}, {"v", 0}});
        it = looping_.erase(it);
    }
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tv::web
