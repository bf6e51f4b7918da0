// Drawing a frame: the world's sprites and text elements through the orthographic camera, batched
// into one SDL_RenderGeometry call per run of one texture, then the GUI pass's elements on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/game.h"
#include "engine/gui.h"
#include "engine/scene.h"
#include "platform/sdl/camera.h"
#include "platform/sdl/text.h"
#include "platform/sdl/texture_rect.h"
#include "platform/sdl/textures.h"

namespace tv::sdl {

// Collects textured quads and sends each run of one texture to the renderer in one call.
class SpriteBatch {
public:
    explicit SpriteBatch(SDL_Renderer* r) : renderer_(r) {}
    // Corners in pixels: top-left, top-right, bottom-right, bottom-left; uv in 0..1 of the texture.
    void quad(SDL_Texture* texture, const SDL_FPoint (&corners)[4], SDL_Color color, float u0,
              float v0, float u1, float v1);
    void flush();
    int drawCalls() const { return drawCalls_; }
    void resetStats() { drawCalls_ = 0; }
    // The target is cleared to black at the first flush, unless what that flush draws overwrites
    // every pixel of it anyway (an opaque ground copied over the screen).
    void clearFirst();
    // Whether the last clearFirst() cleared.
    bool cleared() const { return cleared_; }

private:
    // The quads waiting (the runs held and the current one) are copies (no blending) that
    // together cover the whole target.
    bool coversTarget() const;
    static bool copies(SDL_Texture* t);  // drawn without blending
    void hold();                         // the current run waits for the clear's decision
    struct Run {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    static constexpr std::size_t kMaxHeldRuns = 16;
    std::vector<Run> held_;
    std::size_t heldRuns_ = 0;

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    bool clearPending_ = false, cleared_ = false;
    int targetW_ = 0, targetH_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
};

// 0..1 colour channels to 0..255, clamped.
SDL_Color toSdlColor(Color c);

// Under the software renderer, copies of text pictures with their colour in the pixels: SDL
// blits a picture with a colour several times slower than one without, and a score or a label
// keeps its colour for many frames.
class TintedTexts {
public:
    explicit TintedTexts(SDL_Renderer* r) : renderer_(r) {}
    // The part `tt` of the text `key` names (font, size, layout and string) with `color` in its
    // pixels, once the same was asked for in the frame before; nullptr: draw it with SDL's colour
    // (the first frame, a colour that keeps changing, a white text).
    SDL_Texture* get(const std::string& key, const TextTexture& tt, SDL_Color color);
    // After a frame is shown: copies unused for a while are let go.
    void endFrame();
    // After a picture drawn in memory: the copies it did not use go.
    void endPicture();
    // Copies held now.
    std::size_t count() const;

private:
    struct Copy {
        TexturePtr texture;  // made once asked for in two frames running
        std::uint64_t lastUsed = 0;
    };
    // text, colour, and the part of the block: x, y, width, height
    using Key = std::tuple<std::string, std::uint32_t, int, int, int, int>;
    SDL_Renderer* renderer_;
    std::map<Key, Copy> copies_;
    std::uint64_t frame_ = 1;
};

struct FrameStats {
    int sprites = 0, texts = 0, drawCalls = 0;
    bool cleared = false;  // the target was cleared before the world was drawn
};

// Everything visible in draw order: z, then layer, then creation order.
struct DrawItem {
    float z;
    int layer;
    std::uint32_t index;
    const Entity* entity;
};
void collectDrawItems(const Scene& scene, std::vector<DrawItem>& out);

class WorldRenderer {
public:
    WorldRenderer(SDL_Renderer* r, TextureCache& textures, TextCache& text)
        : renderer_(r), textures_(textures), text_(text), batch_(r), tinted_(r) {}
    // `look`: the GUI pass's wishes for the world's picture (a shake, entities drawn white).
    // `clear`: the target is black under the world (cleared unless the world covers all of it).
    FrameStats draw(const Scene& scene, int pixelWidth, int pixelHeight, const WorldLook& look = {},
                    bool clear = false);
    // After a frame is shown: tinted copies unused for a while are let go.
    void endFrame();
    // After a picture drawn in memory: the copies it did not use go.
    void endPicture();
    // Tinted copies of world texts held now.
    std::size_t tintedTexts() const { return tinted_.count(); }

private:
    // `id`: the picture drawn (the entity's sprite, or its white silhouette).
    void sprite(const Entity& e, std::string_view id, const SpriteTexture& t, SDL_Color color,
                const WorldView& view);
    // A ground taller than the screen, upright and unscaled: drawn from strips of its copy at the
    // drawn size, the rows on the screen and the next ones made ahead. False where it cannot be
    // (draw the whole copy then).
    bool groundStrips(std::string_view id, int cellW, int cellH, float x0, float y0,
                      const TexturePieces& pieces, SDL_Color color, const WorldView& view);
    bool turnedSprite(std::string_view id, const SpriteTexture& t, const TexturePiece& piece,
                      SDL_Color color, PixelPoint centre, float axX, float axY, float ayX,
                      float ayY);
    void textElement(const Entity& e, const WorldView& view);
    const SpriteTexture* standIn(std::string_view id);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextCache& text_;
    SpriteBatch batch_;
    std::vector<DrawItem> items_;
    std::string whiteId_;
    SpriteTexture standIn_;
    FrameStats stats_;
    TintedTexts tinted_;
    std::string key_;
};

// The default size of GUI text when a style leaves it at 0.
inline constexpr int kDefaultGuiFontSize = 16;

// GUI elements in the order they are drawn: by depth, deepest first (lower depth is in front);
// equal depths keep the order of the pass.
std::vector<std::size_t> guiDrawOrder(const std::vector<GuiElement>& elements);

// A GUI text's alignment in its rectangle: column -1 left, 0 centre, 1 right; row -1 upper,
// 0 middle, 1 lower.
struct TextAnchor {
    int column, row;
};
TextAnchor textAnchor(const GuiElement& e);
// Where a text block of w x h pixels stands in the element's rectangle, by its alignment.
SDL_FPoint textOrigin(const GuiElement& e, float w, float h);

// Where a picture of w x h goes in `r`: the whole rectangle, or the largest centred fit.
Rect fitRect(Rect r, ScaleMode mode, int width, int height);

class GuiRenderer {
public:
    GuiRenderer(SDL_Renderer* r, TextureCache& textures, TextCache& text)
        : renderer_(r), textures_(textures), text_(text) {}
    void draw(const std::vector<GuiElement>& elements);
    // After a frame is shown: stretched copies unused for a while are let go.
    void endFrame();
    // After a picture drawn in memory: the copies it did not use go.
    void endPicture();
    // Stretched copies held now.
    std::size_t stretchedCopies() const;
    // Tinted copies of label and button texts held now.
    std::size_t tintedTexts() const { return tinted_.count(); }
    // In the given draw order, the first `hidden` elements only have their pictures asked for.
    void draw(const std::vector<GuiElement>& elements, const std::vector<std::size_t>& order,
              std::size_t hidden);
    // The place in draw order of the front-most element that covers the whole screen with a fully
    // opaque picture at full opacity (what is drawn before it is not seen); -1 for none.
    std::ptrdiff_t cover(const std::vector<GuiElement>& elements,
                         const std::vector<std::size_t>& order);

private:
    void background(const std::string& id, Rect r, Color tint);
    void text(const GuiElement& e, Color textColor);
    // Under the software renderer, a picture stretched over the same whole-pixel rectangle as in
    // the frame before, made once (nullptr: draw it scaled).
    SDL_Texture* stretched(const std::string& id, const SpriteTexture& t, const SDL_Rect& at);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextCache& text_;
    int screenW_ = 0, screenH_ = 0;
    struct Stretched {
        std::uint64_t source = 0;  // the serial of the picture it was made from
        TexturePtr copy;           // made once asked for in two frames running
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, int>, Stretched> stretched_;
    std::uint64_t frame_ = 1;
    TintedTexts tinted_{renderer_};
    std::string key_;
};

// Everything that draws a game's frames on one renderer: the picture and text caches and the two
// passes over them (the window and the in-memory pictures share it).
class FramePainter {
public:
    FramePainter(SDL_Renderer* r, const TextureCache::Warn& warn)
        : renderer_(r),
          textures_(r, warn),
          text_(r, warn),
          world_(r, textures_, text_),
          gui_(r, textures_, text_) {}
    // Clears to black, draws the scene through the world camera, then the last GUI pass on top.
    void draw(const Game& game, int pixelWidth, int pixelHeight);
    // After a frame is shown: copies and texts unused for a while are let go.
    void endFrame();
    // The same for a picture drawn in memory (Snapshotter): caches keep only what it used.
    void endPicture();
    // On by default; tests compare frames drawn both ways.
    void setHideCovered(bool on) { hideCovered_ = on; }
    const TextureCache& textures() const { return textures_; }
    // Whether the last frame drawn was all under a cover and its pictures are not all made yet:
    // a window holds the game's steps then, so the cover lifts only once they are ready.
    bool coverWaitsForArt() const { return coverWaits_; }

private:
    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache text_;
    WorldRenderer world_;
    GuiRenderer gui_;
    bool hideCovered_ = true;
    bool coverWaits_ = false;
};

}  // namespace tv::sdl
