// Sprite textures by id, drawn once from the art on first use (or read from the disk cache) and
// kept for the program run; after the first frame the pictures not yet in the disk cache are drawn
// on a background thread, so later scenes and later runs find them there. Under
// the software renderer it also keeps copies resampled to the size they are drawn at, because SDL
// blits unscaled pictures many times faster than it scales them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/sdl/assets.h"
#include "platform/sdl/handles.h"

namespace tv::sdl {

struct SpriteTexture {
    TexturePtr texture;
    int width = 0, height = 0;              // pixels of the whole picture
    float worldWidth = 0, worldHeight = 0;  // natural size of one cell
    int cellsX = 1, cellsY = 1;
};

// The picture resampled so that each of its cells is cellW x cellH pixels; cells are filtered
// on their own, so no cell bleeds into its neighbour.
Picture resample(const Picture& p, int cellW, int cellH);

// One cell of the picture at cellW x cellH pixels, turned by `degrees` (counter-clockwise as seen
// on the screen) inside the smallest picture that holds it, the turned cell centred.
Picture turnCell(const Picture& p, int cell, float cellW, float cellH, int degrees);

class TextureCache {
public:
    using Warn = std::function<void(const std::string&)>;
    TextureCache(SDL_Renderer* renderer, Warn warn);

    // nullptr for an id the art does not know (said once through `warn`).
    const SpriteTexture* get(std::string_view id);
    // Registers a picture under an id (made by the platform itself, or by tests); replaces any.
    const SpriteTexture* add(const std::string& id, const Picture& picture);

    // Under the software renderer: the picture with cells of exactly cellW x cellH pixels
    // (nullptr where that is not worth it or not possible; draw get()'s texture scaled then).
    // `tinted`: drawn with a colour other than opaque white. Tinted and plain draws get textures of
    // their own, because SDL re-plans a picture's blits whenever its tint switches on or off.
    const SpriteTexture* sized(std::string_view id, int cellW, int cellH, bool tinted = false);
    // Under the software renderer: one cell turned by whole degrees, to be blitted upright
    // (SDL's software triangles are slow). nullptr where not possible; draw triangles then.
    const SpriteTexture* turned(std::string_view id, int cell, float cellW, float cellH,
                                int degrees, bool tinted = false);
    bool pixelExact() const { return pixelExact_; }
    // On by default under the software renderer; tests and the benchmark compare both ways.
    void setPixelExact(bool on) { pixelExact_ = on; }
    // Ends a drawn frame: resampled copies not used for a while are let go. The second one (the
    // first frame is on the screen by then) starts the background drawing.
    void endFrame();

private:
    bool upload(SpriteTexture& t, const Picture& p, std::string_view id);
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    struct Sized {
        SpriteTexture tex;
        std::uint64_t lastUsed = 0;
    };
    struct Entry {
        SpriteTexture tex;
        Picture picture;  // kept for resampling (software renderer only)
        std::map<std::tuple<int, int, bool>, Sized> sizes;            // w, h, tinted
        std::map<std::tuple<int, int, int, int, bool>, Sized> turns;  // cell, w, h, degrees, tinted
    };
    SDL_Renderer* renderer_;
    Warn warn_;
    bool pixelExact_ = false;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> cache_;
};

}  // namespace tv::sdl
