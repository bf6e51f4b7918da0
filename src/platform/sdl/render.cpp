#include "platform/sdl/render.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "art/art.h"
#include "platform/sdl/texture_rect.h"

namespace tv::sdl {

namespace {

// World text elements are this many units tall at scale 1.
constexpr float kTextWorldHeight = 1.2f;
// Stretched GUI copies kept at most, and frames one is kept unused.
constexpr std::size_t kMaxStretchedCopies = 32;
constexpr std::uint64_t kKeepStretchedFrames = 120;
// The same for world texts drawn in a colour (a score changes often: its copies go soon).
constexpr std::size_t kMaxTintedTexts = 64;
constexpr std::uint64_t kKeepTintedFrames = 30;

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Moves the edges of a picture window that lie inside the picture half a texel inwards, so
// filtering does not pick up the neighbouring cell of a sheet.
void inset(float& a, float& b, int texels) {
    if (texels <= 0) return;
    const float h = 0.5f / static_cast<float>(texels);
    float& lo = a <= b ? a : b;
    float& hi = a <= b ? b : a;
    if (hi - lo <= 2 * h) return;
    if (lo > 0) lo += h;
    if (hi < 1) hi -= h;
}

void setMods(SDL_Texture* t, SDL_Color c) {
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
}

SDL_FRect toFRect(Rect r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

SDL_Color toSdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

void SpriteBatch::quad(SDL_Texture* texture, const SDL_FPoint (&c)[4], SDL_Color color, float u0,
                       float v0, float u1, float v1) {
    if (texture != texture_) {
        // a ground drawn in strips is a run of copies per strip: all of them may cover the
        // target together, so they wait for the clear's decision
        if (!vertices_.empty()) {
            if (clearPending_ && heldRuns_ < kMaxHeldRuns && copies(texture_)) hold();
            else flush();
        }
        texture_ = texture;
    }
    // SDL refuses a whole call if any texture coordinate lies outside 0..1
    u0 = std::clamp(u0, 0.0f, 1.0f);
    u1 = std::clamp(u1, 0.0f, 1.0f);
    v0 = std::clamp(v0, 0.0f, 1.0f);
    v1 = std::clamp(v1, 0.0f, 1.0f);
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({c[0], color, {u0, v0}});
    vertices_.push_back({c[1], color, {u1, v0}});
    vertices_.push_back({c[2], color, {u1, v1}});
    vertices_.push_back({c[3], color, {u0, v1}});
    // two triangles sharing an edge: the software renderer turns such pairs back into rectangles
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SpriteBatch::clearFirst() {
    clearPending_ = true;
    cleared_ = false;
    if (SDL_GetRendererOutputSize(renderer_, &targetW_, &targetH_) != 0) targetW_ = targetH_ = 0;
}

bool SpriteBatch::copies(SDL_Texture* t) {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    return t && SDL_GetTextureBlendMode(t, &blend) == 0 && blend == SDL_BLENDMODE_NONE;
}

void SpriteBatch::hold() {
    if (held_.size() <= heldRuns_) held_.emplace_back();
    Run& r = held_[heldRuns_++];
    r.texture = texture_;
    r.vertices.swap(vertices_);
    r.indices.swap(indices_);
    vertices_.clear();
    indices_.clear();
}

bool SpriteBatch::coversTarget() const {
    // the current run counts where it is a copy too; else it comes after the held ones
    const bool current = !vertices_.empty() && copies(texture_);
    std::size_t quads = current ? vertices_.size() / 4 : 0;
    for (std::size_t i = 0; i < heldRuns_; ++i) quads += held_[i].vertices.size() / 4;
    if (targetW_ <= 0 || targetH_ <= 0 || quads == 0 || quads > kMaxHeldRuns * 2) return false;
    // upright rectangles on whole pixels, as the sized copies are drawn; the screen cut at their
    // edges into cells, each cell inside one of them
    std::vector<int> xs{0, targetW_}, ys{0, targetH_};
    struct Box {
        int l, t, r, b;
    };
    std::vector<Box> boxes;
    std::vector<SDL_FPoint> corners;
    for (std::size_t i = 0; i < heldRuns_; ++i)
        for (const SDL_Vertex& v : held_[i].vertices) corners.push_back(v.position);
    if (current)
        for (const SDL_Vertex& v : vertices_) corners.push_back(v.position);
    for (std::size_t i = 0; i < corners.size(); i += 4) {
        const SDL_FPoint a = corners[i], c = corners[i + 2];
        if (corners[i + 1].x != c.x || corners[i + 1].y != a.y || corners[i + 3].x != a.x ||
            corners[i + 3].y != c.y)
            return false;
        if (!(std::fabs(a.x) < 1e6f && std::fabs(a.y) < 1e6f && std::fabs(c.x) < 1e6f &&
              std::fabs(c.y) < 1e6f) ||
            a.x != std::floor(a.x) || a.y != std::floor(a.y) || c.x != std::floor(c.x) ||
            c.y != std::floor(c.y) || !(a.x < c.x) || !(a.y < c.y))
            return false;
        const Box b{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(c.x),
                    static_cast<int>(c.y)};
        boxes.push_back(b);
        for (int x : {b.l, b.r})
            if (x > 0 && x < targetW_) xs.push_back(x);
        for (int y : {b.t, b.b})
            if (y > 0 && y < targetH_) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
            const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                return b.l <= xs[i] && xs[i + 1] <= b.r && b.t <= ys[j] && ys[j + 1] <= b.b;
            });
            if (!inside) return false;
        }
    return true;
}

void SpriteBatch::flush() {
    if (clearPending_) {
        clearPending_ = false;
        // a full-screen fill is a tenth of a frame's drawing at 1920x1080, for nothing when a
        // ground is copied over all of it next
        if (!coversTarget()) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
            cleared_ = true;
        }
        for (std::size_t i = 0; i < heldRuns_; ++i) {
            Run& r = held_[i];
            SDL_RenderGeometry(renderer_, r.texture, r.vertices.data(),
                               static_cast<int>(r.vertices.size()), r.indices.data(),
                               static_cast<int>(r.indices.size()));
            ++drawCalls_;
            r.vertices.clear();
            r.indices.clear();
        }
        heldRuns_ = 0;
    }
    if (!vertices_.empty() && texture_) {
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
    texture_ = nullptr;
}

void collectDrawItems(const Scene& scene, std::vector<DrawItem>& out) {
    out.clear();
    std::uint32_t index = 0;
    for (std::uint32_t slot : scene.order()) {
        const Entity* e = scene.at(slot);
        ++index;
        if (!e || (e->sprite.empty() && !(e->hasText && !e->text.empty())) ||
            !e->activeInHierarchy())
            continue;
        out.push_back({art::drawDepth(e->sprite, e->position().z), e->layer, index, e});
    }
    std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.z != b.z) return a.z < b.z;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.index < b.index;
    });
}

FrameStats WorldRenderer::draw(const Scene& scene, int pixelWidth, int pixelHeight,
                               const WorldLook& look, bool clear) {
    stats_ = {};
    batch_.resetStats();
    if (clear) batch_.clearFirst();
    const WorldView view{pixelWidth, pixelHeight, look.offset.x, look.offset.y};
    collectDrawItems(scene, items_);
    for (const DrawItem& it : items_) {
        const Entity& e = *it.entity;
        if (!e.sprite.empty()) {
            const SDL_Color color = toSdlColor(e.material.color);
            const SpriteTexture* white =
                look.flashes(e.id()) ? textures_.silhouette(e.sprite, whiteId_) : nullptr;
            // a hit: the sprite drawn as a white shape of its own outline, at its own opacity
            if (white) sprite(e, whiteId_, *white, {255, 255, 255, color.a}, view);
            else if (const SpriteTexture* t = textures_.get(e.sprite))
                sprite(e, e.sprite, *t, color, view);
            else if (const SpriteTexture* s = textures_.hidden() ? standIn(e.sprite) : nullptr)
                sprite(e, e.sprite, *s, color, view);  // its copies asked for by their size
        }
        if (e.hasText && !e.text.empty() && !textures_.hidden()) textElement(e, view);
    }
    batch_.flush();
    stats_.drawCalls += batch_.drawCalls();
    stats_.cleared = clear && batch_.cleared();
    return stats_;
}

void WorldRenderer::sprite(const Entity& e, std::string_view id, const SpriteTexture& t,
                           SDL_Color color, const WorldView& view) {
    const Material& m = e.material;
    if (color.a == 0) return;
    const Vec3 p = e.position();
    const Quat q = e.rotation();
    const Vec3 s = e.lossyScale();
    // the sprite's own axes in world units (any rotation, seen along z), then in pixels
    const Vec3 ax = q.rotate({t.worldWidth * s.x, 0, 0});
    const Vec3 ay = q.rotate({0, t.worldHeight * s.y, 0});
    const float ppu = view.pixelsPerUnit();
    const PixelPoint c = view.toPixel(p.x, p.y);
    const float axX = ax.x * ppu, axY = -ax.y * ppu;
    const float ayX = ay.x * ppu, ayY = -ay.y * ppu;
    const float hx = (std::fabs(axX) + std::fabs(ayX)) * 0.5f;
    const float hy = (std::fabs(axY) + std::fabs(ayY)) * 0.5f;
    if (c.x + hx < 0 || c.x - hx > static_cast<float>(view.pixelWidth) || c.y + hy < 0 ||
        c.y - hy > static_cast<float>(view.pixelHeight))
        return;
    const TexturePieces pieces = texturePieces(m.textureOffset, m.textureScale);
    // The software renderer draws an upright, unmirrored quad as a plain blit, and an unscaled
    // blit is many times faster than a scaled one: use a copy of the picture at the drawn size,
    // on whole pixels.
    if (textures_.pixelExact() && std::fabs(axY) < 1e-3f && std::fabs(ayX) < 1e-3f && axX > 0 &&
        ayY < 0) {
        const float cw = std::round(axX), ch = std::round(-ayY);
        const float x0 = std::round(c.x - cw * 0.5f), y0 = std::round(c.y - ch * 0.5f);
        if (ch > static_cast<float>(view.pixelHeight) && textures_.drawnInStrips(id) &&
            groundStrips(id, static_cast<int>(cw), static_cast<int>(ch), x0, y0, pieces, color,
                         view)) {
            if (!textures_.hidden()) ++stats_.sprites;
            return;
        }
        const SpriteTexture* st =
            textures_.sized(id, static_cast<int>(cw), static_cast<int>(ch), color);
        if (textures_.hidden()) return;  // under a cover: only asked for
        if (st) {
            const SDL_Color shade = st->tintBaked ? SDL_Color{255, 255, 255, 255} : color;
            // SDL turns texture coordinates into whole texels by truncation; a quarter texel
            // more keeps every edge on the texel it means
            const float du = 0.25f / static_cast<float>(st->width),
                        dv = 0.25f / static_cast<float>(st->height);
            for (std::size_t i = 0; i < pieces.count; ++i) {
                const TexturePiece& pc = pieces.piece[i];
                const float l = x0 + std::round(pc.x0 * cw), r = x0 + std::round(pc.x1 * cw);
                const float t = y0 + std::round(pc.y0 * ch), b = y0 + std::round(pc.y1 * ch);
                if (r <= l || b <= t) continue;
                const SDL_FPoint corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
                batch_.quad(st->texture.get(), corners, shade, pc.u0 + du, pc.v0 + dv, pc.u1 + du,
                            pc.v1 + dv);
            }
            ++stats_.sprites;
            return;
        }
    }
    if (textures_.pixelExact() && pieces.count == 1 &&
        turnedSprite(id, t, pieces.piece[0], color, c, axX, axY, ayX, ayY))
        return;
    if (textures_.hidden()) return;
    for (std::size_t i = 0; i < pieces.count; ++i) {
        const TexturePiece& pc = pieces.piece[i];
        auto at = [&](float fx, float fy) {
            const float a = fx - 0.5f, b = 0.5f - fy;
            return SDL_FPoint{c.x + axX * a + ayX * b, c.y + axY * a + ayY * b};
        };
        const SDL_FPoint corners[4] = {at(pc.x0, pc.y0), at(pc.x1, pc.y0), at(pc.x1, pc.y1),
                                       at(pc.x0, pc.y1)};
        float u0 = pc.u0, u1 = pc.u1, v0 = pc.v0, v1 = pc.v1;
        inset(u0, u1, t.width);
        inset(v0, v1, t.height);
        batch_.quad(t.texture.get(), corners, color, u0, v0, u1, v1);
    }
    ++stats_.sprites;
}

bool WorldRenderer::groundStrips(std::string_view id, int cellW, int cellH, float x0, float y0,
                                 const TexturePieces& pieces, SDL_Color color,
                                 const WorldView& view) {
    const float w = static_cast<float>(cellW), h = static_cast<float>(cellH);
    const float du = 0.25f / w, dv = 0.25f / h;
    // Each piece as SDL would blit it from the whole copy: its source rectangle is the texture
    // coordinates truncated to texels. Only one blitted unscaled maps screen rows to rows of the
    // copy one to one, so that strips of the copy show the same pixels.
    struct Part {
        int left, top, x, y, w, h;  // on the screen; in the whole copy
    };
    std::array<Part, kMaxPieces> parts{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < pieces.count; ++i) {
        const TexturePiece& pc = pieces.piece[i];
        const float l = x0 + std::round(pc.x0 * w), r = x0 + std::round(pc.x1 * w);
        const float t = y0 + std::round(pc.y0 * h), b = y0 + std::round(pc.y1 * h);
        if (r <= l || b <= t) continue;
        const float u0 = std::clamp(pc.u0 + du, 0.0f, 1.0f),
                    u1 = std::clamp(pc.u1 + du, 0.0f, 1.0f);
        const float v0 = std::clamp(pc.v0 + dv, 0.0f, 1.0f),
                    v1 = std::clamp(pc.v1 + dv, 0.0f, 1.0f);
        Part p{static_cast<int>(l),
               static_cast<int>(t),
               static_cast<int>(u0 * w),
               static_cast<int>(v0 * h),
               0,
               0};
        p.w = static_cast<int>(u1 * w - static_cast<float>(p.x));
        p.h = static_cast<int>(v1 * h - static_cast<float>(p.y));
        if (p.w != static_cast<int>(r - l) || p.h != static_cast<int>(b - t)) return false;
        // rows and columns off the screen are not drawn at all
        if (p.left >= view.pixelWidth || p.left + p.w <= 0) continue;
        const int from = std::max(p.top, 0), to = std::min(p.top + p.h, view.pixelHeight);
        if (from >= to) continue;
        p.y += from - p.top;
        p.h = to - from;
        p.top = from;
        parts[n++] = p;
    }
    constexpr int kRows = TextureCache::kStripRows;
    if (textures_.hidden()) {
        // under a cover nothing is drawn: the strips it hides are made, one a frame
        for (std::size_t i = 0; i < n; ++i)
            for (int k = parts[i].y / kRows; k * kRows < parts[i].y + parts[i].h; ++k)
                textures_.strip(id, cellW, cellH, color, k, true);
        return true;
    }
    // every strip needed now, before anything is drawn: one missing leaves the whole copy to it
    int lo = cellH, hi = -1;
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = parts[i].y / kRows; k * kRows < parts[i].y + parts[i].h; ++k)
            if (!textures_.strip(id, cellW, cellH, color, k)) return false;
        lo = std::min(lo, parts[i].y / kRows);
        hi = std::max(hi, (parts[i].y + parts[i].h - 1) / kRows);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Part& p = parts[i];
        for (int k = p.y / kRows; k * kRows < p.y + p.h; ++k) {
            const SpriteTexture* st = textures_.strip(id, cellW, cellH, color, k);
            const int a = std::max(p.y, k * kRows), b = std::min(p.y + p.h, (k + 1) * kRows);
            const float sw = static_cast<float>(st->width), sh = static_cast<float>(st->height);
            const float top = static_cast<float>(p.top + a - p.y),
                        bottom = static_cast<float>(p.top + b - p.y);
            const float left = static_cast<float>(p.left), right = static_cast<float>(p.left + p.w);
            const SDL_FPoint corners[4] = {
                {left, top}, {right, top}, {right, bottom}, {left, bottom}};
            // a quarter texel in, so that SDL's truncation lands on the texel meant
            const float ru = (static_cast<float>(p.x) + 0.25f) / sw,
                        rv = (static_cast<float>(a - k * kRows) + 0.25f) / sh;
            batch_.quad(st->texture.get(), corners,
                        st->tintBaked ? SDL_Color{255, 255, 255, 255} : color, ru, rv,
                        ru + static_cast<float>(p.w) / sw, rv + static_cast<float>(b - a) / sh);
        }
    }
    // the strips next to those on the screen, one a frame, so that a scroll never waits for one
    if (hi >= lo) {
        textures_.strip(id, cellW, cellH, color, lo - 1, true);
        textures_.strip(id, cellW, cellH, color, hi + 1, true);
    }
    return true;
}

bool WorldRenderer::turnedSprite(std::string_view id, const SpriteTexture& t,
                                 const TexturePiece& pc, SDL_Color color, PixelPoint c, float axX,
                                 float axY, float ayX, float ayY) {
    // a turned, unmirrored, unsheared quad showing exactly one cell of its picture
    const float cw = std::hypot(axX, axY), ch = std::hypot(ayX, ayY);
    if (!(cw >= 1) || !(ch >= 1)) return false;
    if (std::fabs(axX * ayX + axY * ayY) > 1e-3f * cw * ch || axX * ayY - axY * ayX >= 0)
        return false;
    const float fu = pc.u0 * static_cast<float>(t.cellsX),
                fv = pc.v0 * static_cast<float>(t.cellsY);
    const float col = std::round(fu), row = std::round(fv);
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    if (!near(fu, col) || !near(fv, row) ||
        !near((pc.u1 - pc.u0) * static_cast<float>(t.cellsX), 1) ||
        !near((pc.v1 - pc.v0) * static_cast<float>(t.cellsY), 1))
        return false;
    const int cell = static_cast<int>(row) * t.cellsX + static_cast<int>(col);
    const int degrees = static_cast<int>(std::lround(std::atan2(-axY, axX) * 57.29578f));
    const SpriteTexture* r = textures_.turned(id, cell, cw, ch, degrees, color);
    if (!r) return false;
    if (r->tintBaked) color = {255, 255, 255, 255};
    const float w = static_cast<float>(r->width), h = static_cast<float>(r->height);
    const float l = std::round(c.x - w * 0.5f), top = std::round(c.y - h * 0.5f);
    const SDL_FPoint corners[4] = {{l, top}, {l + w, top}, {l + w, top + h}, {l, top + h}};
    const float du = 0.25f / w, dv = 0.25f / h;
    batch_.quad(r->texture.get(), corners, color, du, dv, 1 + du, 1 + dv);
    ++stats_.sprites;
    return true;
}

const SpriteTexture* WorldRenderer::standIn(std::string_view id) {
    // a picture not made yet has its art's sizes: enough to ask for its copies
    const art::SpriteInfo* info = art::findSprite(id);
    if (!info) return nullptr;
    standIn_ = {};
    standIn_.worldWidth = info->worldWidth;
    standIn_.worldHeight = info->worldHeight;
    standIn_.cellsX = std::max(1, info->cellsX);
    standIn_.cellsY = std::max(1, info->cellsY);
    standIn_.width = standIn_.cellsX;
    standIn_.height = standIn_.cellsY;
    return &standIn_;
}

void WorldRenderer::textElement(const Entity& e, const WorldView& view) {
    // a text at no opacity changes no pixel (a HUD's hidden lines): its blit with a colour was a
    // fifth of a frame at 1920x1080
    const SDL_Color color = toSdlColor(e.material.color);
    if (color.a == 0) return;
    const Vec3 p = e.position();
    const float size = view.pixelsPerUnit() * kTextWorldHeight * std::fabs(e.lossyScale().y);
    const int px = static_cast<int>(std::lround(size));
    if (px < 1) return;
    TextBlock* block = text_.block("", px, e.text, 0, 0);
    if (!block) return;
    const PixelPoint c = view.toPixel(p.x, p.y);
    const float left = c.x - static_cast<float>(block->width()) * 0.5f,
                top = c.y - static_cast<float>(block->height()) * 0.5f;
    if (!(std::fabs(left) < 1e9f && std::fabs(top) < 1e9f)) return;
    // only what the screen shows of it is drawn (a long line reaches far out of it)
    const int bx = static_cast<int>(std::floor(left)), by = static_cast<int>(std::floor(top));
    const TextTexture tt =
        text_.texture(*block, {-bx - 1, -by - 1, view.pixelWidth + 2, view.pixelHeight + 2});
    if (!tt.texture) return;
    batch_.flush();
    const SDL_FRect dst{left + static_cast<float>(tt.x), top + static_cast<float>(tt.y),
                        static_cast<float>(tt.width), static_cast<float>(tt.height)};
    key_.assign(e.text);
    key_ += '\0';
    key_ += std::to_string(px);
    SDL_Texture* tinted = textures_.pixelExact() ? tinted_.get(key_, tt, color) : nullptr;
    if (tinted) {
        SDL_RenderCopyF(renderer_, tinted, nullptr, &dst);
    } else {
        setMods(tt.texture, color);
        SDL_RenderCopyF(renderer_, tt.texture, nullptr, &dst);
    }
    ++stats_.texts;
    ++stats_.drawCalls;
}

SDL_Texture* TintedTexts::get(const std::string& key, const TextTexture& tt, SDL_Color color) {
    const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    if (white || color.a == 0 || tt.width <= 0 || tt.height <= 0) return nullptr;
    const std::uint32_t packed = std::uint32_t(color.r) << 24 | std::uint32_t(color.g) << 16 |
                                 std::uint32_t(color.b) << 8 | color.a;
    auto [it, fresh] = copies_.try_emplace(Key{key, packed, tt.x, tt.y, tt.width, tt.height});
    Copy& c = it->second;
    const bool running = !fresh && c.lastUsed + 1 >= frame_;
    c.lastUsed = frame_;
    if (c.texture) return c.texture.get();
    // a colour that keeps changing (a fade) is drawn with SDL's colour
    if (!running || copies_.size() > kMaxTintedTexts) return nullptr;
    // the colour put into the pixels once, by SDL's own colour blit onto a clear picture
    TexturePtr copy(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      tt.width, tt.height));
    if (!copy) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    bool made = SDL_SetRenderTarget(renderer_, copy.get()) == 0;
    if (made) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(tt.texture, SDL_BLENDMODE_NONE);
        setMods(tt.texture, color);
        made = SDL_RenderCopy(renderer_, tt.texture, nullptr, nullptr) == 0;
        SDL_SetTextureBlendMode(tt.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(renderer_, target);
    if (clip.w > 0 && clip.h > 0) SDL_RenderSetClipRect(renderer_, &clip);
    if (!made || SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND) != 0) return nullptr;
    c.texture = std::move(copy);
    return c.texture.get();
}

void TintedTexts::endFrame() {
    ++frame_;
    std::erase_if(copies_, [&](const auto& kv) {
        const Copy& c = kv.second;
        return c.lastUsed + (c.texture ? kKeepTintedFrames : 1) < frame_;
    });
}

void TintedTexts::endPicture() {
    std::erase_if(copies_, [&](const auto& kv) { return kv.second.lastUsed != frame_; });
    ++frame_;
}

std::size_t TintedTexts::count() const {
    return static_cast<std::size_t>(
        std::count_if(copies_.begin(), copies_.end(),
                      [](const auto& kv) { return kv.second.texture != nullptr; }));
}

void WorldRenderer::endFrame() { tinted_.endFrame(); }

void WorldRenderer::endPicture() { tinted_.endPicture(); }

std::vector<std::size_t> guiDrawOrder(const std::vector<GuiElement>& elements) {
    std::vector<std::size_t> order(elements.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return elements[a].depth > elements[b].depth;
    });
    return order;
}

Rect fitRect(Rect r, ScaleMode mode, int width, int height) {
    if (mode == ScaleMode::StretchToFill || width <= 0 || height <= 0 || r.w <= 0 || r.h <= 0)
        return r;
    const float k = std::min(r.w / static_cast<float>(width), r.h / static_cast<float>(height));
    const float w = static_cast<float>(width) * k, h = static_cast<float>(height) * k;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

std::ptrdiff_t GuiRenderer::cover(const std::vector<GuiElement>& elements,
                                  const std::vector<std::size_t>& order) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return -1;
    for (std::size_t n = order.size(); n-- > 0;) {
        const GuiElement& e = elements[order[n]];
        if (e.kind != GuiElement::Kind::Texture || toSdlColor(e.color).a != 255) continue;
        if (!textures_.solid(e.text)) continue;
        const SpriteTexture* t = textures_.get(e.text);
        const Rect r = fitRect(e.rect, e.scale, t->width, t->height);
        if (r.x <= 0 && r.y <= 0 && r.x + r.w >= static_cast<float>(w) &&
            r.y + r.h >= static_cast<float>(h))
            return static_cast<std::ptrdiff_t>(n);
    }
    return -1;
}

void GuiRenderer::draw(const std::vector<GuiElement>& elements) {
    draw(elements, guiDrawOrder(elements), 0);
}

void GuiRenderer::draw(const std::vector<GuiElement>& elements,
                       const std::vector<std::size_t>& order, std::size_t hidden) {
    if (SDL_GetRendererOutputSize(renderer_, &screenW_, &screenH_) != 0) screenW_ = screenH_ = 0;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const GuiElement& e = elements[order[n]];
        if (!(e.rect.w > 0) || !(e.rect.h > 0) || e.color.a <= 0) continue;
        if (n < hidden) {
            // under the cover: its pictures are only asked for
            const std::string& look = e.kind == GuiElement::Kind::Texture ? e.text : e.style.normal;
            if (!look.empty()) textures_.get(look);
            continue;
        }
        switch (e.kind) {
            case GuiElement::Kind::Texture: {
                const SpriteTexture* t = textures_.get(e.text);
                if (!t) break;
                const SDL_FRect dst = toFRect(fitRect(e.rect, e.scale, t->width, t->height));
                if (std::fabs(dst.x) < 1e6f && std::fabs(dst.y) < 1e6f && dst.w < 1e6f &&
                    dst.h < 1e6f) {
                    // the whole pixels the renderer makes of the rectangle (it truncates)
                    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y),
                                      static_cast<int>(dst.w), static_cast<int>(dst.h)};
                    if (SDL_Texture* copy = stretched(e.text, *t, at)) {
                        setMods(copy, toSdlColor(e.color));
                        SDL_RenderCopy(renderer_, copy, nullptr, &at);
                        break;
                    }
                }
                setMods(t->texture.get(), toSdlColor(e.color));
                SDL_RenderCopyF(renderer_, t->texture.get(), nullptr, &dst);
                setMods(t->texture.get(), {255, 255, 255, 255});
                break;
            }
            case GuiElement::Kind::Label:
                if (!e.style.normal.empty()) background(e.style.normal, e.rect, e.color);
                text(e, mul(e.style.textColor, e.color));
                break;
            case GuiElement::Kind::Button: {
                const std::string* look = &e.style.normal;
                if (e.pressed && !e.style.active.empty()) look = &e.style.active;
                else if (e.hover && !e.style.hover.empty()) look = &e.style.hover;
                if (!look->empty()) background(*look, e.rect, e.color);
                text(e, mul(e.hover ? e.style.hoverTextColor : e.style.textColor, e.color));
                break;
            }
        }
    }
}

SDL_Texture* GuiRenderer::stretched(const std::string& id, const SpriteTexture& t,
                                    const SDL_Rect& at) {
    if (!textures_.pixelExact() || at.w <= 0 || at.h <= 0 || (at.w == t.width && at.h == t.height))
        return nullptr;
    // SDL stretches a rectangle the screen clips in another way
    if (at.x < 0 || at.y < 0 || at.x + at.w > screenW_ || at.y + at.h > screenH_) return nullptr;
    SDL_ScaleMode mode{};
    if (SDL_GetTextureScaleMode(t.texture.get(), &mode) != 0 || mode == SDL_ScaleModeNearest)
        return nullptr;
    Stretched& s = stretched_[{id, at.w, at.h}];
    if (s.source != t.serial) {  // new, or the picture was replaced
        s = {t.serial, nullptr, frame_};
        return nullptr;
    }
    const bool running = s.lastUsed + 1 >= frame_;
    s.lastUsed = frame_;
    if (s.copy) return s.copy.get();
    // a rectangle that keeps changing (a pulse) is drawn scaled
    if (!running || stretched_.size() > kMaxStretchedCopies) return nullptr;
    const Picture* p = textures_.picture(id);
    if (!p || p->width != t.width || p->height != t.height) return nullptr;
    // SDL stretches a blended picture linearly into a buffer of the drawn size, then blits that
    // with the draw's colour; the same stretch of the same pixels, made once, blits the same bits
    std::vector<std::uint32_t> argb(p->rgba.size());
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = p->rgba[i] >> 8 | p->rgba[i] << 24;
    const SurfacePtr small(SDL_CreateRGBSurfaceWithFormatFrom(
        argb.data(), p->width, p->height, 32, p->width * 4, SDL_PIXELFORMAT_ARGB8888));
    const SurfacePtr big(
        SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!small || !big || SDL_SoftStretchLinear(small.get(), nullptr, big.get(), nullptr) != 0)
        return nullptr;
    TexturePtr copy(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      at.w, at.h));
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t.texture.get(), &blend);
    if (!copy || SDL_UpdateTexture(copy.get(), nullptr, big->pixels, big->pitch) != 0 ||
        SDL_SetTextureBlendMode(copy.get(), blend) != 0)
        return nullptr;
    s.copy = std::move(copy);
    return s.copy.get();
}

void GuiRenderer::endFrame() {
    tinted_.endFrame();
    ++frame_;
    std::erase_if(stretched_, [&](const auto& kv) {
        const Stretched& s = kv.second;
        return s.lastUsed + (s.copy ? kKeepStretchedFrames : 1) < frame_;
    });
}

void GuiRenderer::endPicture() {
    tinted_.endPicture();
    std::erase_if(stretched_, [&](const auto& kv) { return kv.second.lastUsed != frame_; });
    ++frame_;
}

std::size_t GuiRenderer::stretchedCopies() const {
    return static_cast<std::size_t>(
        std::count_if(stretched_.begin(), stretched_.end(),
                      [](const auto& kv) { return kv.second.copy != nullptr; }));
}

// Backgrounds are 9-sliced: the corners keep their size, the edges and the middle stretch.
void GuiRenderer::background(const std::string& id, Rect r, Color tint) {
    const SpriteTexture* t = textures_.get(id);
    if (!t) return;
    SDL_Texture* tex = t->texture.get();
    setMods(tex, toSdlColor(tint));
    const int b = std::max(1, std::min(t->width, t->height) / 4);
    const float d = std::min({static_cast<float>(b), r.w * 0.5f, r.h * 0.5f});
    const int sx[4] = {0, b, t->width - b, t->width};
    const int sy[4] = {0, b, t->height - b, t->height};
    const float dx[4] = {r.x, r.x + d, r.x + r.w - d, r.x + r.w};
    const float dy[4] = {r.y, r.y + d, r.y + r.h - d, r.y + r.h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        }
    setMods(tex, {255, 255, 255, 255});
}

TextAnchor textAnchor(const GuiElement& e) {
    const int a = static_cast<int>(e.style.align);
    return {a % 3 - 1, a / 3 - 1};
}

SDL_FPoint textOrigin(const GuiElement& e, float w, float h) {
    const TextAnchor al = textAnchor(e);
    const float x = al.column < 0    ? e.rect.x
                    : al.column == 0 ? e.rect.x + (e.rect.w - w) * 0.5f
                                     : e.rect.x + e.rect.w - w;
    const float y = al.row < 0    ? e.rect.y
                    : al.row == 0 ? e.rect.y + (e.rect.h - h) * 0.5f
                                  : e.rect.y + e.rect.h - h;
    return {x, y};
}

void GuiRenderer::text(const GuiElement& e, Color textColor) {
    const std::string& shown = e.shownText();
    if (shown.empty() || textColor.a <= 0) return;
    const int size = e.fontSize > 0 ? e.fontSize : kDefaultGuiFontSize;
    TextBlock* block =
        text_.block(e.font, size, shown, static_cast<int>(e.rect.w), textAnchor(e).column);
    if (!block) return;
    const auto [x, y] =
        textOrigin(e, static_cast<float>(block->width()), static_cast<float>(block->height()));
    const SDL_Rect clip{
        static_cast<int>(std::floor(e.rect.x)), static_cast<int>(std::floor(e.rect.y)),
        static_cast<int>(std::ceil(e.rect.w)), static_cast<int>(std::ceil(e.rect.h))};
    // what shows of the block: its rectangle on the screen
    const SDL_Rect screen{0, 0, screenW_, screenH_};
    SDL_Rect shows{};
    if (!SDL_IntersectRect(&clip, &screen, &shows)) return;
    const float left = std::round(x), top = std::round(y);
    if (!(std::fabs(left) < 1e9f && std::fabs(top) < 1e9f)) return;
    const int bx = static_cast<int>(left), by = static_cast<int>(top);
    const TextTexture tt = text_.texture(*block, {shows.x - bx, shows.y - by, shows.w, shows.h});
    if (!tt.texture) return;
    const SDL_Color color = toSdlColor(textColor);
    SDL_Texture* tinted = nullptr;
    if (textures_.pixelExact()) {
        key_.assign(shown);
        for (const std::string& part :
             {e.font, std::to_string(size), std::to_string(static_cast<int>(e.rect.w)),
              std::to_string(textAnchor(e).column)}) {
            key_ += '\0';
            key_ += part;
        }
        tinted = tinted_.get(key_, tt, color);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    if (!tinted) setMods(tt.texture, color);
    const SDL_FRect dst{left + static_cast<float>(tt.x), top + static_cast<float>(tt.y),
                        static_cast<float>(tt.width), static_cast<float>(tt.height)};
    SDL_RenderCopyF(renderer_, tinted ? tinted : tt.texture, nullptr, &dst);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void FramePainter::draw(const Game& game, int pixelWidth, int pixelHeight) {
    const std::vector<GuiElement>& elements = game.gui.elements();
    const std::vector<std::size_t> order = guiDrawOrder(elements);
    // Behind a GUI picture that hides the whole screen (a stage's fade-in at full black) nothing
    // is seen: what is there is only asked for, so its pictures are made on worker threads while
    // this frame is shown, not before it.
    const std::ptrdiff_t cover = hideCovered_ ? gui_.cover(elements, order) : -1;
    textures_.setHidden(cover >= 0);
    world_.draw(game.scene(), pixelWidth, pixelHeight, game.gui.worldLook(), true);
    gui_.draw(elements, order, cover >= 0 ? static_cast<std::size_t>(cover) : 0);
    coverWaits_ = cover >= 0 && textures_.coveredWorkLeft();
    textures_.setHidden(false);
}

void FramePainter::endPicture() {
    world_.endPicture();
    gui_.endPicture();
    text_.endPicture();
    textures_.endPicture();
}

void FramePainter::endFrame() {
    world_.endFrame();
    gui_.endFrame();
    text_.endFrame();
    textures_.endFrame();
}

}  // namespace tv::sdl
