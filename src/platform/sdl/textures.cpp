#include "platform/sdl/textures.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace tv::sdl {

namespace {

constexpr std::size_t kMaxSizesPerSprite = 8;
constexpr std::size_t kMaxTurnsPerSprite = 720;
constexpr std::uint64_t kKeepFrames = 120;
constexpr long kMaxResampledPixels = 4096L * 4096L;

struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

Premul load(std::uint32_t p) {
    const float a = static_cast<float>(p & 0xFF) / 255.0f;
    return {static_cast<float>(p >> 24) / 255.0f * a,
            static_cast<float>((p >> 16) & 0xFF) / 255.0f * a,
            static_cast<float>((p >> 8) & 0xFF) / 255.0f * a, a};
}

std::uint32_t store(Premul c) {
    if (c.a <= 0) return 0;
    auto ch = [&](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v / c.a, 0.0f, 1.0f) * 255.0f));
    };
    const std::uint32_t a =
        static_cast<std::uint32_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f));
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | a;
}

}  // namespace

Picture resample(const Picture& p, int cellW, int cellH) {
    Picture out;
    const int cx = std::max(1, p.cellsX), cy = std::max(1, p.cellsY);
    const int srcW = p.width / cx, srcH = p.height / cy;
    if (cellW <= 0 || cellH <= 0 || srcW <= 0 || srcH <= 0) return out;
    out.width = cellW * cx;
    out.height = cellH * cy;
    out.worldWidth = p.worldWidth;
    out.worldHeight = p.worldHeight;
    out.cellsX = cx;
    out.cellsY = cy;
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    const float fx = static_cast<float>(srcW) / static_cast<float>(cellW);
    const float fy = static_cast<float>(srcH) / static_cast<float>(cellH);
    // a few bilinear samples per target pixel, enough to cover its footprint when shrinking
    const int nx = std::clamp(static_cast<int>(std::ceil(fx)), 1, 6);
    const int ny = std::clamp(static_cast<int>(std::ceil(fy)), 1, 6);

    // every source pixel premultiplied once, not once per sample that reads it
    std::vector<Premul> src(p.rgba.size());
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = load(p.rgba[i]);

    // One row of output cells' pixel rows [y0, y1) of the whole picture.
    auto rows = [&](int y0, int y1) {
        for (int oy = y0; oy < y1; ++oy) {
            const int cj = oy / cellH, y = oy % cellH;
            for (int ci = 0; ci < cx; ++ci) {
                const int ox = ci * srcW, oyy = cj * srcH;
                auto texel = [&](int tx, int ty) -> const Premul& {
                    tx = std::clamp(tx, 0, srcW - 1);
                    ty = std::clamp(ty, 0, srcH - 1);
                    return src[static_cast<std::size_t>(oyy + ty) *
                                   static_cast<std::size_t>(p.width) +
                               static_cast<std::size_t>(ox + tx)];
                };
                auto bilinear = [&](float bx, float by) {
                    bx -= 0.5f;
                    by -= 0.5f;
                    const int x0 = static_cast<int>(std::floor(bx)),
                              y0b = static_cast<int>(std::floor(by));
                    const float tx = bx - static_cast<float>(x0), ty = by - static_cast<float>(y0b);
                    const Premul &a = texel(x0, y0b), &b = texel(x0 + 1, y0b),
                                 &c = texel(x0, y0b + 1), &d = texel(x0 + 1, y0b + 1);
                    auto mix = [&](float pa, float pb, float pc, float pd) {
                        return (pa * (1 - tx) + pb * tx) * (1 - ty) +
                               (pc * (1 - tx) + pd * tx) * ty;
                    };
                    return Premul{mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g),
                                  mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
                };
                for (int x = 0; x < cellW; ++x) {
                    Premul sum;
                    for (int sy = 0; sy < ny; ++sy)
                        for (int sx = 0; sx < nx; ++sx) {
                            const float px =
                                (static_cast<float>(x) +
                                 (static_cast<float>(sx) + 0.5f) / static_cast<float>(nx)) *
                                fx;
                            const float py =
                                (static_cast<float>(y) +
                                 (static_cast<float>(sy) + 0.5f) / static_cast<float>(ny)) *
                                fy;
                            const Premul smp = bilinear(px, py);
                            sum.r += smp.r;
                            sum.g += smp.g;
                            sum.b += smp.b;
                            sum.a += smp.a;
                        }
                    const float k = 1.0f / static_cast<float>(nx * ny);
                    out.rgba[static_cast<std::size_t>(oy) * static_cast<std::size_t>(out.width) +
                             static_cast<std::size_t>(ci * cellW + x)] =
                        store({sum.r * k, sum.g * k, sum.b * k, sum.a * k});
                }
            }
        }
    };

    // A big picture (a full-screen ground) is shared out over a few threads: rows are
    // independent, so the result is the same bits either way.
    const long work = static_cast<long>(out.width) * out.height * nx * ny;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = work < 250'000 ? 1 : static_cast<int>(std::min(4u, cores));
    if (threads <= 1) {
        rows(0, out.height);
        return out;
    }
    std::vector<std::thread> pool;
    const int per = (out.height + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int y0 = std::min(out.height, t * per), y1 = std::min(out.height, (t + 1) * per);
        if (y0 < y1) pool.emplace_back(rows, y0, y1);
    }
    rows(0, std::min(out.height, per));
    for (std::thread& t : pool) t.join();
    return out;
}

Picture turnCell(const Picture& p, int cell, float cellW, float cellH, int degrees) {
    Picture out;
    const int cx = std::max(1, p.cellsX), cy = std::max(1, p.cellsY);
    const int srcW = p.width / cx, srcH = p.height / cy;
    if (!(cellW > 0) || !(cellH > 0) || srcW <= 0 || srcH <= 0 || cell < 0 || cell >= cx * cy)
        return out;
    const float rad = static_cast<float>(degrees) * 0.017453292f;
    const float c = std::cos(rad), s = std::sin(rad);
    out.width = std::max(
        1, static_cast<int>(std::ceil(std::fabs(cellW * c) + std::fabs(cellH * s) - 1e-3f)));
    out.height = std::max(
        1, static_cast<int>(std::ceil(std::fabs(cellW * s) + std::fabs(cellH * c) - 1e-3f)));
    out.worldWidth = p.worldWidth;
    out.worldHeight = p.worldHeight;
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    const int ox = (cell % cx) * srcW, oy = (cell / cx) * srcH;
    const float fx = static_cast<float>(srcW) / cellW, fy = static_cast<float>(srcH) / cellH;
    const int n = std::clamp(static_cast<int>(std::ceil(std::max(fx, fy))), 2, 4);
    auto texel = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= srcW || y >= srcH) return Premul{};
        return load(p.rgba[static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(ox + x)]);
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Premul sum;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    // from the target pixel back to the upright cell (screen y points down)
                    const float dx = static_cast<float>(x) +
                                     (static_cast<float>(sx) + 0.5f) / static_cast<float>(n) -
                                     static_cast<float>(out.width) * 0.5f;
                    const float dy = static_cast<float>(y) +
                                     (static_cast<float>(sy) + 0.5f) / static_cast<float>(n) -
                                     static_cast<float>(out.height) * 0.5f;
                    const float u = (dx * c - dy * s + cellW * 0.5f) * fx;
                    const float v = (dx * s + dy * c + cellH * 0.5f) * fy;
                    const Premul t =
                        texel(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
                    sum.r += t.r;
                    sum.g += t.g;
                    sum.b += t.b;
                    sum.a += t.a;
                }
            const float k = 1.0f / static_cast<float>(n * n);
            out.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                     static_cast<std::size_t>(x)] =
                store({sum.r * k, sum.g * k, sum.b * k, sum.a * k});
        }
    return out;
}

TextureCache::TextureCache(SDL_Renderer* renderer, Warn warn)
    : renderer_(renderer), warn_(std::move(warn)) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        pixelExact_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

const SpriteTexture* TextureCache::get(std::string_view id) {
    if (auto it = cache_.find(id); it != cache_.end())
        return it->second.tex.texture ? &it->second.tex : nullptr;
    Entry& e = cache_[std::string(id)];
    Picture p = makePicture(id);
    if (p.width <= 0 && (id == "black" || id == "white")) {
        // plain colours for screen fades, whatever the art calls its own
        p.width = p.height = 4;
        p.rgba.assign(16, id == "black" ? 0x000000FFu : 0xFFFFFFFFu);
        p.worldWidth = p.worldHeight = 1;
    }
    if (p.width <= 0) {
        if (warn_) warn_("no picture for sprite \"" + std::string(id) + "\"; it is not drawn");
        return nullptr;
    }
    if (!upload(e.tex, p, id)) return nullptr;
    if (pixelExact_) e.picture = std::move(p);
    return &e.tex;
}

bool TextureCache::upload(SpriteTexture& t, const Picture& p, std::string_view id) {
    // ARGB8888 is what every renderer takes and what SDL's software blitters are fastest with
    std::vector<std::uint32_t> argb(p.rgba.size());
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = p.rgba[i] >> 8 | p.rgba[i] << 24;
    t.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      p.width, p.height));
    if (!t.texture) {
        if (warn_)
            warn_("cannot make a texture for sprite \"" + std::string(id) + "\": " + sdlError());
        return false;
    }
    SDL_UpdateTexture(t.texture.get(), nullptr, argb.data(), p.width * 4);
    SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
    t.width = p.width;
    t.height = p.height;
    t.worldWidth = p.worldWidth;
    t.worldHeight = p.worldHeight;
    t.cellsX = std::max(1, p.cellsX);
    t.cellsY = std::max(1, p.cellsY);
    return true;
}

const SpriteTexture* TextureCache::add(const std::string& id, const Picture& p) {
    Entry& e = cache_[id];
    e = Entry{};
    if (p.width <= 0 || p.height <= 0 ||
        p.rgba.size() < static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
        return nullptr;
    if (!upload(e.tex, p, id)) return nullptr;
    if (pixelExact_) e.picture = p;
    return &e.tex;
}

const SpriteTexture* TextureCache::sized(std::string_view id, int cellW, int cellH, bool tinted) {
    if (!pixelExact_ || cellW <= 0 || cellH <= 0) return nullptr;
    if (!get(id)) return nullptr;
    Entry& e = cache_.find(id)->second;
    if (e.picture.width <= 0) return nullptr;
    const int cx = e.tex.cellsX, cy = e.tex.cellsY;
    // already the right size: the original will do for plain draws of see-through pictures
    if (!tinted && !e.picture.opaque && cellW * cx == e.tex.width && cellH * cy == e.tex.height)
        return &e.tex;
    if (static_cast<long>(cellW) * cx * cellH * cy > kMaxResampledPixels) return nullptr;
    const std::tuple<int, int, bool> key{cellW, cellH, tinted};
    auto it = e.sizes.find(key);
    if (it == e.sizes.end()) {
        // a sprite whose drawn size keeps changing (a growing blast) is drawn scaled instead
        if (e.sizes.size() >= 2 * kMaxSizesPerSprite) return nullptr;
        Sized s;
        if (!upload(s.tex, resample(e.picture, cellW, cellH), id)) return nullptr;
        // an opaque ground drawn untinted is a straight copy, no blending
        if (!tinted && e.picture.opaque)
            SDL_SetTextureBlendMode(s.tex.texture.get(), SDL_BLENDMODE_NONE);
        it = e.sizes.emplace(key, std::move(s)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.tex;
}

const SpriteTexture* TextureCache::turned(std::string_view id, int cell, float cellW, float cellH,
                                          int degrees, bool tinted) {
    if (!pixelExact_ || !(cellW >= 1) || !(cellH >= 1)) return nullptr;
    if (!get(id)) return nullptr;
    Entry& e = cache_.find(id)->second;
    if (e.picture.width <= 0 || cellW * cellH > 1024.0f * 1024.0f) return nullptr;
    degrees = ((degrees % 360) + 360) % 360;
    const std::tuple<int, int, int, int, bool> key{cell, static_cast<int>(std::lround(cellW * 4)),
                                                   static_cast<int>(std::lround(cellH * 4)),
                                                   degrees, tinted};
    auto it = e.turns.find(key);
    if (it == e.turns.end()) {
        if (e.turns.size() >= kMaxTurnsPerSprite) return nullptr;
        Sized s;
        if (!upload(s.tex, turnCell(e.picture, cell, cellW, cellH, degrees), id)) return nullptr;
        it = e.turns.emplace(key, std::move(s)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.tex;
}

void TextureCache::endFrame() {
    if (frame_ == 1) {
        // a frame has been shown: the rest of the art can be drawn ahead, off this thread
        queueInBackground(pictureIds(), {});
        startBackgroundWork();
    }
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto& [id, e] : cache_) {
        std::erase_if(e.sizes,
                      [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
        std::erase_if(e.turns,
                      [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
    }
}

}  // namespace tv::sdl
