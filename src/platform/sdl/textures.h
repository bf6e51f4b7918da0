// Sprite textures by id, drawn once from the art on first use (or read from the disk cache) and
// kept for the program run; after the first frame the pictures not yet in the disk cache are drawn
// on a background thread, so later scenes and later runs find them there. What a frame hidden
// under a full cover asks for (a stage's first frame) is made on worker threads for the frames
// that show it, so a stage start does not hold a frame back. Under
// the software renderer it also keeps copies resampled to the size they are drawn at, because SDL
// blits unscaled pictures many times faster than it scales them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/sdl/assets.h"
#include "platform/sdl/handles.h"

namespace tv::sdl {

class PictureJob;
class PictureWorkers;

struct SpriteTexture {
    TexturePtr texture;
    int width = 0, height = 0;              // pixels of the whole picture
    float worldWidth = 0, worldHeight = 0;  // natural size of one cell
    int cellsX = 1, cellsY = 1;
    bool tintBaked = false;    // the colour asked for is in the pixels: draw it untinted
    std::uint64_t serial = 0;  // a new number for every picture uploaded (an id's is replaced)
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
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // nullptr for an id the art does not know (said once through `warn`).
    const SpriteTexture* get(std::string_view id);
    // Whether every pixel of the sprite is fully opaque (drawn over the screen, it hides it all).
    bool solid(std::string_view id);

    // While on, what is asked for is drawn under a cover that hides it: nothing is made on this
    // thread. Pictures and copies not made yet are made on worker threads and nullptr comes back
    // for them; the first frame that shows them waits for what is not done by then.
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool hidden() const { return hidden_; }
    // Pictures and copies asked for under a cover and not collected yet.
    int beingMade() const;
    // Whether what this frame asked for under a cover is not all made yet: pictures or copies
    // still on the workers, or strips of a ground left for the next frames.
    bool coveredWorkLeft() const;
    // Registers a picture under an id (made by the platform itself, or by tests); replaces any.
    const SpriteTexture* add(const std::string& id, const Picture& picture);
    // The sprite as a white shape of its own outline (every pixel white at its own opacity), for
    // a hit's flash; made on first use and kept under an id of its own, set in `whiteId`, which
    // sized() and turned() take like any sprite's. nullptr where the sprite has no picture.
    const SpriteTexture* silhouette(std::string_view id, std::string& whiteId);

    // Under the software renderer: the picture with cells of exactly cellW x cellH pixels
    // (nullptr where that is not worth it or not possible; draw get()'s texture scaled then).
    // `tint`: the colour it is drawn with. A tint that stays the same for a few frames is baked
    // into a copy of its own (tintBaked), because SDL's blits with a colour are several times
    // slower than plain ones; a tint that keeps changing (a fade) is drawn with SDL's colour.
    // Opaque copies drawn untinted are in the window's own pixel format, so they are copied row by
    // row.
    const SpriteTexture* sized(std::string_view id, int cellW, int cellH,
                               SDL_Color tint = {255, 255, 255, 255});
    // Under the software renderer, for a big opaque one-cell picture (a stage's ground, taller
    // than the screen): rows [index * kStripRows, +kStripRows) of what sized() would give, the
    // same pixels, kept only while they are drawn or about to be (a few frames), so only about a
    // screen's worth of the copy is ever held. `ahead`: wanted soon rather than now; at most one
    // such strip is made a frame (nullptr when it is not this frame's turn). nullptr where the
    // picture is not drawn in strips.
    static constexpr int kStripRows = 128;
    const SpriteTexture* strip(std::string_view id, int cellW, int cellH, SDL_Color tint, int index,
                               bool ahead = false);
    // Whether strip() serves this picture (on by default; tests compare both ways).
    bool drawnInStrips(std::string_view id);
    void setStrips(bool on) { strips_ = on; }
    // Under the software renderer: one cell turned by `degrees`, to be blitted upright (SDL's
    // software triangles are slow); small cells are turned in coarser steps, which move no edge
    // by more than half a pixel. Tints as for sized(). nullptr where not possible; draw
    // triangles then.
    const SpriteTexture* turned(std::string_view id, int cell, float cellW, float cellH,
                                int degrees, SDL_Color tint = {255, 255, 255, 255});
    // Whole degrees between the turns kept of a cell of cellW x cellH pixels.
    static int turnStep(float cellW, float cellH);
    // The picture a texture was made from, kept under the software renderer (nullptr elsewhere).
    const Picture* picture(std::string_view id) const;
    bool pixelExact() const { return pixelExact_; }
    // On by default under the software renderer; tests and the benchmark compare both ways.
    void setPixelExact(bool on) { pixelExact_ = on; }
    // Ends a drawn frame: resampled copies not used for a while are let go. The second one (the
    // first frame is on the screen by then) starts the background drawing.
    void endFrame();
    // Ends a picture drawn in memory: the sizes and turns it did not use go, and no background
    // drawing starts (a long demo takes hundreds of pictures of ever new turns); strips of a
    // ground go too, the next picture showing other rows of it.
    void endPicture();

private:
    // A static texture of width x height for the sprite `id`; false (said through `warn`) if SDL
    // cannot make one.
    bool makeTexture(SpriteTexture& t, int width, int height, std::string_view id, Uint32 format);
    struct Entry;
    bool upload(SpriteTexture& t, const Picture& p, std::string_view id,
                Uint32 format = SDL_PIXELFORMAT_ARGB8888);
    // The picture made for an entry (here or on a worker) into its texture.
    const SpriteTexture* install(Entry& e, std::string_view id, Picture p);
    // Waits for an entry's picture being made on a worker and installs it.
    void collect(Entry& e, std::string_view id);
    PictureWorkers& workers();
    // A copy made already by sized() (baked with `bake`, if given) into a new texture.
    bool uploadMade(SpriteTexture& t, Picture made, const SDL_Color* bake, std::string_view id,
                    Uint32 format);
    // Under a cover: the picture and this copy made on workers; the tint's run goes on.
    void prepareSized(std::string_view id, int cellW, int cellH, SDL_Color tint);
    void prepareTurned(std::string_view id, int cell, float cellW, float cellH, int degrees,
                       SDL_Color tint);
    // The picture resampled to cells of cellW x cellH (and `bake`'s tint in its pixels, if given)
    // straight into a new texture.
    // Rows [row0, row0 + rows) of it only where rows > 0 (a strip of a ground).
    bool uploadResampled(SpriteTexture& t, const Picture& p, int cellW, int cellH,
                         const SDL_Color* bake, std::string_view id, Uint32 format, int row0 = 0,
                         int rows = 0);
    // How a tint is drawn: 0xFFFFFFFF plain, kModulated with SDL's colour, else baked (its RGBA).
    static constexpr std::uint32_t kPlain = 0xFFFFFFFFu, kModulated = 0;
    using Seen = std::pair<std::uint64_t, std::uint64_t>;  // first and last frame of a run
    template <typename Key>
    std::uint32_t tintMode(std::map<Key, Seen>& seen, const Key& key, SDL_Color tint,
                           std::size_t baked);
    template <typename Key>
    void keepTintRun(std::map<Key, Seen>& seen, const Key& key, SDL_Color tint, std::size_t baked);
    void dropUnasked();
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    struct Strip {
        SpriteTexture tex;
        std::uint64_t lastUsed = 0;
    };
    // A copy asked for under a cover, being made on a worker.
    struct Pending {
        std::shared_ptr<PictureJob> job;
        std::uint64_t asked = 0;  // the last frame that asked for it
    };
    struct Sized {
        SpriteTexture tex;  // the whole copy; no texture where only strips of it are kept
        std::map<int, Strip> strips;
        std::uint32_t mode = kPlain;  // its tint mode
        bool copy = false;            // opaque and drawn untinted: copied row by row
        std::uint64_t lastUsed = 0;
    };
    using SizeKey = std::tuple<int, int, std::uint32_t>;            // w, h, tint mode
    using TurnKey = std::tuple<int, int, int, int, std::uint32_t>;  // cell, w, h, degrees, tint
    using CellSize = std::pair<int, int>;
    using Turn = std::tuple<int, int, int, int>;  // cell, w, h, degrees
    struct Entry {
        SpriteTexture tex;
        Picture picture;  // kept for resampling (software renderer only)
        bool solid = false;
        std::shared_ptr<PictureJob> making;  // the picture, being made on a worker
        std::map<CellSize, Pending> resampling;
        std::map<Turn, Pending> turning;
        std::map<SizeKey, Sized> sizes;
        std::map<TurnKey, Sized> turns;
        // tints asked for but not baked yet: the first frame of the current unbroken run
        std::map<SizeKey, Seen> sizeTints;
        std::map<TurnKey, Seen> turnTints;
        std::size_t baked = 0;  // copies with a tint in their pixels
    };
    // The copy at cellW x cellH for `tint`, found or registered (its texture not made yet); nullptr
    // where the sprite has too many sizes to keep.
    Sized* sizeFor(Entry& e, int cellW, int cellH, SDL_Color tint);
    // Its texture (or rows [row0, row0 + rows) of it) into `into`: from `made` where a worker
    // made the copy already.
    bool makeSized(Sized& s, const Entry& e, int cellW, int cellH, std::string_view id,
                   SpriteTexture& into, int row0, int rows, Picture made = {});

    SDL_Renderer* renderer_;
    Warn warn_;
    bool strips_ = true;
    int stripsAhead_ = 0;      // strips made ahead of need this frame
    bool stripsLeft_ = false;  // a strip asked for under the cover was left for a later frame
    bool pixelExact_ = false;
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_ARGB8888;  // the window's, where it has no alpha
    std::uint64_t frame_ = 0;
    std::uint64_t uploads_ = 0;
    int made_ = 0;  // pictures made this frame
    bool hidden_ = false;
    std::chrono::steady_clock::time_point lastEnd_;  // for the art times' log
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> cache_;
    std::unique_ptr<PictureWorkers> workers_;  // last: ends (and joins) before the cache goes
};

}  // namespace tv::sdl
