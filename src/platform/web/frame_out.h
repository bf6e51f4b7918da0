// What the page needs to show one frame: the world's sprites as a flat list of quads (for WebGL
// or Canvas 2D), and the GUI pass, world texts and audio events as JSON text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio.h"
#include "engine/gui.h"
#include "engine/scene.h"
#include "engine/view.h"

namespace tv::web {

// The world camera of engine/view.h, as on the desktop; on a narrow (portrait) screen the width
// shrinks it so the fighter's whole area stays in view.
struct WorldView {
    static constexpr float kHalfHeight = view::kHalfHeight;
    static constexpr float kMinHalfWidth = view::kMinHalfWidth;
    int pixelWidth = 960, pixelHeight = 540;
    // World units the world is drawn moved by (a shake of the presentation).
    float shiftX = 0, shiftY = 0;
    float pixelsPerUnit() const;
    float toPixelX(float x) const {
        return static_cast<float>(pixelWidth) * 0.5f + (x + shiftX) * pixelsPerUnit();
    }
    float toPixelY(float y) const {
        return static_cast<float>(pixelHeight) * 0.5f -
               (y + shiftY - view::kCentreY) * pixelsPerUnit();
    }
};

// Texture ids by small number, in the order the frames first named them; the page asks for each
// picture once, by number.
class TextureTable {
public:
    int index(std::string_view id);
    const std::string& name(int i) const { return names_[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(names_.size()); }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> byName_;
};

// Floats per quad: texture, centre x y, width axis x y, height axis x y (pixels, y down), texture
// window offset u v and scale u v (v from the bottom, wrapping), colour r g b a, and 1 where the
// sprite is drawn as a white shape of its outline (a hit's flash), else 0.
inline constexpr int kQuadFloats = 16;

// Appends the visible sprites in draw order (z, then layer, then creation) and returns the world
// texts as a JSON array. `look`: the GUI pass's shake and flashed entities (the view's shift is
// added to `view`'s own).
void buildQuads(const Scene& scene, const WorldView& view, TextureTable& textures,
                std::vector<float>& quads, std::string& textsJson, const WorldLook& look = {});

// The GUI pass's elements in the order they are drawn (deepest first), as a JSON array.
std::string guiJson(const std::vector<GuiElement>& elements, TextureTable& textures);

// Turns the frame's audio events into JSON for the page. A "play" carries the source's loop flag;
// looping sources whose entity is gone (removed, or its scene ended) get a "stop".
class AudioOut {
public:
    std::string json(const Scene& scene, const std::vector<AudioEvent>& events);

private:
    std::unordered_set<std::uint32_t> looping_;
};

}  // namespace tv::web
