#include "platform/sdl/textures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "platform/sdl/art_times.h"
#include "platform/sdl/picture_workers.h"

namespace tv::sdl {

namespace {

constexpr std::size_t kMaxSizesPerSprite = 8;
constexpr std::size_t kMaxTurnsPerSprite = 720;
// A tint is baked once it has been asked for in this many frames running, and a sprite keeps at
// most this many baked copies (the rest are drawn with SDL's colour).
constexpr std::uint64_t kSteadyFrames = 3;
constexpr std::size_t kMaxBakedTints = 12;
constexpr std::uint64_t kKeepFrames = 120;
constexpr std::uint64_t kStripKeepFrames = 10;
constexpr long kMaxResampledPixels = 4096L * 4096L;
// Resampled copies are made in bands of about this many pixels (a megabyte).
constexpr int kBandPixels = 1 << 18;

struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

Premul load(std::uint32_t p) {
    const float a = static_cast<float>(p & 0xFF) / 255.0f;
    return {static_cast<float>(p >> 24) / 255.0f * a,
            static_cast<float>((p >> 16) & 0xFF) / 255.0f * a,
            static_cast<float>((p >> 8) & 0xFF) / 255.0f * a, a};
}

// std::lround() of a level in 0..255 (halves away from zero), without a call into libm for every
// channel of every pixel resampled: the whole part and the rest are exact for such a float.
std::uint32_t roundLevel(float v) {
    const auto whole = static_cast<std::uint32_t>(v);
    return whole + (v - static_cast<float>(whole) >= 0.5f);
}

std::uint32_t store(Premul c) {
    if (c.a <= 0) return 0;
    if (c.a == 1.0f) {
        // opaque (every ground pixel): a division by 1 would change nothing
        auto ch = [](float v) { return roundLevel(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
        return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | 0xFFu;
    }
    auto ch = [&](float v) { return roundLevel(std::clamp(v / c.a, 0.0f, 1.0f) * 255.0f); };
    const std::uint32_t a = roundLevel(std::clamp(c.a, 0.0f, 1.0f) * 255.0f);
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | a;
}

std::uint32_t packed(SDL_Color c) {
    return std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a;
}

bool white(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// The colour a sprite is drawn with, multiplied into its pixels as SDL's colour would be.
void bakeTint(Picture& p, SDL_Color t) {
    auto mul = [](std::uint32_t v, std::uint32_t k) { return (v * k + 127) / 255; };
    for (std::uint32_t& px : p.rgba)
        px = mul(px >> 24, t.r) << 24 | mul((px >> 16) & 0xFF, t.g) << 16 |
             mul((px >> 8) & 0xFF, t.b) << 8 | mul(px & 0xFF, t.a);
}

}  // namespace

namespace {

// Rows [y0, y1) of resample()'s result (its width times their count of pixels at `out`), from the
// picture's pixels premultiplied once (`src`). Rows do not depend on each other, so a big picture
// can be made in bands, and each band shared out over a few threads, with the same bits either
// way.
// `src` holds the premultiplied rows from `srcRow0` on, at least those the band reads.
void resampleRows(const Picture& p, const Premul* src, int srcRow0, int cellW, int cellH, int y0,
                  int y1, std::uint32_t* out) {
    const int cx = std::max(1, p.cellsX);
    const int srcW = p.width / cx, srcH = p.height / std::max(1, p.cellsY);
    const int outW = cellW * cx;
    const float fx = static_cast<float>(srcW) / static_cast<float>(cellW);
    const float fy = static_cast<float>(srcH) / static_cast<float>(cellH);
    // a few bilinear samples per target pixel, enough to cover its footprint when shrinking
    const int nx = std::clamp(static_cast<int>(std::ceil(fx)), 1, 6);
    const int ny = std::clamp(static_cast<int>(std::ceil(fy)), 1, 6);
    // Where each target column (row) samples the picture: the texels either side of each of its
    // samples and the weight between them, the same for every row (column), so worked out once.
    struct Tap {
        int lo, hi;
        float t;
    };
    auto taps = [](int n, int count, float f, int size) {
        std::vector<Tap> out(static_cast<std::size_t>(count) * static_cast<std::size_t>(n));
        for (int i = 0; i < count; ++i)
            for (int s = 0; s < n; ++s) {
                const float c = (static_cast<float>(i) +
                                 (static_cast<float>(s) + 0.5f) / static_cast<float>(n)) *
                                    f -
                                0.5f;
                const int c0 = static_cast<int>(std::floor(c));
                out[static_cast<std::size_t>(i * n + s)] = {std::clamp(c0, 0, size - 1),
                                                            std::clamp(c0 + 1, 0, size - 1),
                                                            c - static_cast<float>(c0)};
            }
        return out;
    };
    const std::vector<Tap> columns = taps(nx, cellW, fx, srcW), lines = taps(ny, cellH, fy, srcH);
    const float k = 1.0f / static_cast<float>(nx * ny);
    auto rows = [&](int r0, int r1) {
        for (int oy = r0; oy < r1; ++oy) {
            const int cj = oy / cellH, y = oy % cellH;
            for (int ci = 0; ci < cx; ++ci) {
                const int ox = ci * srcW, oyy = cj * srcH;
                auto line = [&](int ty) {
                    return src +
                           static_cast<std::size_t>(oyy + ty - srcRow0) *
                               static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(ox);
                };
                std::uint32_t* to =
                    out + static_cast<std::size_t>(oy - y0) * static_cast<std::size_t>(outW) +
                    static_cast<std::size_t>(ci * cellW);
                for (int x = 0; x < cellW; ++x) {
                    Premul sum;
                    for (int sy = 0; sy < ny; ++sy) {
                        const Tap& v = lines[static_cast<std::size_t>(y * ny + sy)];
                        const Premul* above = line(v.lo);
                        const Premul* below = line(v.hi);
                        const float ty = v.t;
                        for (int sx = 0; sx < nx; ++sx) {
                            const Tap& u = columns[static_cast<std::size_t>(x * nx + sx)];
                            const float tx = u.t;
                            const Premul &a = above[u.lo], &b = above[u.hi], &c = below[u.lo],
                                         &d = below[u.hi];
                            // bilinear, in the same order of operations as ever (same bits)
                            auto mix = [&](float pa, float pb, float pc, float pd) {
                                return (pa * (1 - tx) + pb * tx) * (1 - ty) +
                                       (pc * (1 - tx) + pd * tx) * ty;
                            };
                            sum.r += mix(a.r, b.r, c.r, d.r);
                            sum.g += mix(a.g, b.g, c.g, d.g);
                            sum.b += mix(a.b, b.b, c.b, d.b);
                            sum.a += mix(a.a, b.a, c.a, d.a);
                        }
                    }
                    to[x] = store({sum.r * k, sum.g * k, sum.b * k, sum.a * k});
                }
            }
        }
    };
    const long work = static_cast<long>(outW) * (y1 - y0) * nx * ny;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = work < 250'000 ? 1 : static_cast<int>(std::min(4u, cores));
    if (threads <= 1) {
        rows(y0, y1);
        return;
    }
    std::vector<std::thread> pool;
    const int per = (y1 - y0 + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int a = std::min(y1, y0 + t * per), b = std::min(y1, y0 + (t + 1) * per);
        if (a < b) pool.emplace_back(rows, a, b);
    }
    rows(y0, std::min(y1, y0 + per));
    for (std::thread& t : pool) t.join();
}

// Rows [row0, row1) of the picture (all of it by default), every pixel premultiplied once, not
// once per sample that reads it.
std::vector<Premul> premultiplied(const Picture& p, int row0 = 0, int row1 = -1) {
    if (row1 < 0) row1 = p.height;
    const std::size_t w = static_cast<std::size_t>(p.width);
    std::vector<Premul> src(w * static_cast<std::size_t>(std::max(0, row1 - row0)));
    const std::uint32_t* from = p.rgba.data() + static_cast<std::size_t>(row0) * w;
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = load(from[i]);
    return src;
}

// The source rows that rows [y0, y1) of a one-cell picture resampled to cellH rows read, with a
// row to spare on each side for the rounding of the sample positions.
std::pair<int, int> sourceRows(const Picture& p, int cellH, int y0, int y1) {
    const float fy = static_cast<float>(p.height) / static_cast<float>(cellH);
    const int lo = static_cast<int>(std::floor(static_cast<float>(y0) * fy)) - 2;
    const int hi = static_cast<int>(std::floor(static_cast<float>(y1) * fy)) + 3;
    return {std::clamp(lo, 0, p.height), std::clamp(hi, 0, p.height)};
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
    resampleRows(p, premultiplied(p).data(), 0, cellW, cellH, 0, out.height, out.rgba.data());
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
    // a window's own format (X11 at depth 24: RGB888) takes an opaque copy with a plain memcpy
    if (SDL_Window* w = renderer_ ? SDL_RenderGetWindow(renderer_) : nullptr)
        if (SDL_GetWindowPixelFormat(w) == SDL_PIXELFORMAT_RGB888)
            opaqueFormat_ = SDL_PIXELFORMAT_RGB888;
    // the first frame is about to make its pictures
    setPicturesBeingMade(true);
    lastEnd_ = std::chrono::steady_clock::now();
}

TextureCache::~TextureCache() { setPicturesBeingMade(false); }

PictureWorkers& TextureCache::workers() {
    if (!workers_) workers_ = std::make_unique<PictureWorkers>(PictureWorkers::defaultThreads());
    return *workers_;
}

int TextureCache::beingMade() const {
    int n = 0;
    for (const auto& [id, e] : cache_)
        n += (e.making != nullptr) + static_cast<int>(e.resampling.size() + e.turning.size());
    return n;
}

const SpriteTexture* TextureCache::get(std::string_view id) {
    if (auto it = cache_.find(id); it != cache_.end()) {
        Entry& e = it->second;
        if (e.making) {
            if (hidden_ && !e.making->done()) return nullptr;
            collect(e, id);
        }
        return e.tex.texture ? &e.tex : nullptr;
    }
    Entry& e = cache_[std::string(id)];
    if (made_++ == 0) setPicturesBeingMade(true);
    if (hidden_) {
        e.making = workers().run([key = std::string(id)] { return makePicture(key); });
        return nullptr;
    }
    return install(e, id, makePicture(id));
}

bool TextureCache::coveredWorkLeft() const {
    return stripsLeft_ || (workers_ && workers_->pending() > 0);
}

bool TextureCache::solid(std::string_view id) { return get(id) && cache_.find(id)->second.solid; }

void TextureCache::collect(Entry& e, std::string_view id) {
    const std::shared_ptr<PictureJob> job = std::move(e.making);
    {
        const ArtTimer timer(ArtWork::Wait);
        job->wait();
    }
    // a copy: copies being made from it on the workers may read it still
    install(e, id, job->wait());
}

const SpriteTexture* TextureCache::install(Entry& e, std::string_view id, Picture p) {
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
    e.solid = std::all_of(p.rgba.begin(), p.rgba.end(),
                          [](std::uint32_t px) { return (px & 0xFF) == 0xFF; });
    if (pixelExact_) e.picture = std::move(p);
    return &e.tex;
}

bool TextureCache::makeTexture(SpriteTexture& t, int width, int height, std::string_view id,
                               Uint32 format) {
    t.texture.reset(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height));
    if (t.texture) return true;
    if (warn_) warn_("cannot make a texture for sprite \"" + std::string(id) + "\": " + sdlError());
    return false;
}

bool TextureCache::upload(SpriteTexture& t, const Picture& p, std::string_view id, Uint32 format) {
    // ARGB8888 is what every renderer takes and what SDL's software blitters are fastest with;
    // RGB888 has the same layout with the alpha byte unused
    const ArtTimer timer(ArtWork::Upload);
    std::vector<std::uint32_t> argb(p.rgba.size());
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = p.rgba[i] >> 8 | p.rgba[i] << 24;
    if (!makeTexture(t, p.width, p.height, id, format)) return false;
    SDL_UpdateTexture(t.texture.get(), nullptr, argb.data(), p.width * 4);
    SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
    // A flat picture (a fade's cover) looks the same stretched either way, and SDL's software
    // renderer stretches a blended picture linearly through a buffer of the drawn size, made and
    // freed on every draw: 8 MB a frame for a full-screen fade at 1920x1080.
    if (std::adjacent_find(p.rgba.begin(), p.rgba.end(), std::not_equal_to<>()) == p.rgba.end())
        SDL_SetTextureScaleMode(t.texture.get(), SDL_ScaleModeNearest);
    t.width = p.width;
    t.height = p.height;
    t.worldWidth = p.worldWidth;
    t.worldHeight = p.worldHeight;
    t.cellsX = std::max(1, p.cellsX);
    t.cellsY = std::max(1, p.cellsY);
    t.serial = ++uploads_;
    return true;
}

bool TextureCache::uploadResampled(SpriteTexture& t, const Picture& p, int cellW, int cellH,
                                   const SDL_Color* bake, std::string_view id, Uint32 format,
                                   int row0, int rows) {
    const int cx = std::max(1, p.cellsX), cy = std::max(1, p.cellsY);
    const int width = cellW * cx, height = rows > 0 ? rows : cellH * cy;
    t.texture.reset(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height));
    if (!t.texture) {
        if (warn_)
            warn_("cannot make a texture for sprite \"" + std::string(id) + "\": " + sdlError());
        return false;
    }
    // Made and uploaded a band of rows at a time: a full-screen ground at 1920x1080 is 24 MB in
    // the texture, and a whole copy beside it (twice, in the art's order and then in SDL's) would
    // add as much again for a moment. A strip of a one-cell picture premultiplies only the source
    // rows it reads.
    const auto [src0, src1] =
        rows > 0 && cy == 1 ? sourceRows(p, cellH, row0, row0 + rows) : std::pair{0, p.height};
    std::vector<Premul> src;
    {
        const ArtTimer timer(ArtWork::Resample);
        src = premultiplied(p, src0, src1);
    }
    const int bandRows = std::clamp(kBandPixels / width, 1, height);
    Picture band;
    for (int y0 = 0; y0 < height; y0 += bandRows) {
        const int n = std::min(bandRows, height - y0);
        band.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(n));
        {
            const ArtTimer timer(ArtWork::Resample);
            resampleRows(p, src.data(), src0, cellW, cellH, row0 + y0, row0 + y0 + n,
                         band.rgba.data());
            if (bake) bakeTint(band, *bake);
        }
        const ArtTimer timer(ArtWork::Upload);
        for (std::uint32_t& px : band.rgba) px = px >> 8 | px << 24;
        const SDL_Rect r{0, y0, width, n};
        SDL_UpdateTexture(t.texture.get(), &r, band.rgba.data(), width * 4);
    }
    SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
    t.width = width;
    t.height = height;
    t.worldWidth = p.worldWidth;
    t.worldHeight = p.worldHeight;
    t.cellsX = cx;
    t.cellsY = rows > 0 ? 1 : cy;
    return true;
}

bool TextureCache::uploadMade(SpriteTexture& t, Picture made, const SDL_Color* bake,
                              std::string_view id, Uint32 format) {
    if (!makeTexture(t, made.width, made.height, id, format)) return false;
    const ArtTimer timer(ArtWork::Upload);
    if (bake) bakeTint(made, *bake);
    for (std::uint32_t& px : made.rgba) px = px >> 8 | px << 24;
    SDL_UpdateTexture(t.texture.get(), nullptr, made.rgba.data(), made.width * 4);
    SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
    t.width = made.width;
    t.height = made.height;
    t.worldWidth = made.worldWidth;
    t.worldHeight = made.worldHeight;
    t.cellsX = made.cellsX;
    t.cellsY = made.cellsY;
    return true;
}

const SpriteTexture* TextureCache::add(const std::string& id, const Picture& p) {
    Entry& e = cache_[id];
    e = Entry{};
    if (p.width <= 0 || p.height <= 0 ||
        p.rgba.size() < static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
        return nullptr;
    if (!upload(e.tex, p, id)) return nullptr;
    e.solid = std::all_of(p.rgba.begin(), p.rgba.end(),
                          [](std::uint32_t px) { return (px & 0xFF) == 0xFF; });
    if (pixelExact_) e.picture = p;
    return &e.tex;
}

const Picture* TextureCache::picture(std::string_view id) const {
    const auto it = cache_.find(id);
    return it != cache_.end() && it->second.picture.width > 0 ? &it->second.picture : nullptr;
}

const SpriteTexture* TextureCache::silhouette(std::string_view id, std::string& whiteId) {
    whiteId.assign(id);
    whiteId += "#white";  // no art id has a '#'
    if (auto it = cache_.find(whiteId); it != cache_.end())
        return it->second.tex.texture ? &it->second.tex : nullptr;
    if (hidden_) return nullptr;  // made where it is seen
    Picture p;
    if (get(id)) {
        const Entry& base = cache_.find(id)->second;
        p = base.picture.width > 0 ? base.picture : makePicture(id);
    }
    for (std::uint32_t& px : p.rgba) px |= 0xFFFFFF00u;
    p.opaque = false;  // drawn over what it flashes, never copied row by row
    if (const SpriteTexture* t = add(whiteId, p)) return t;
    cache_[whiteId] = Entry{};  // asked once: the sprite is drawn as it is
    return nullptr;
}

template <typename Key>
std::uint32_t TextureCache::tintMode(std::map<Key, Seen>& seen, const Key& key, SDL_Color tint,
                                     std::size_t baked) {
    if (white(tint)) return kPlain;
    if (tint.a == 0) return kModulated;  // not drawn at all
    auto [it, fresh] = seen.try_emplace(key, frame_, frame_);
    if (!fresh) {
        if (it->second.second + 1 < frame_) it->second.first = frame_;  // the run was broken
        it->second.second = frame_;
    }
    if (frame_ - it->second.first + 1 < kSteadyFrames || baked >= kMaxBakedTints) return kModulated;
    seen.erase(it);
    return packed(tint);
}

TextureCache::Sized* TextureCache::sizeFor(Entry& e, int cellW, int cellH, SDL_Color tint) {
    SizeKey key{cellW, cellH, white(tint) ? kPlain : packed(tint)};
    auto it = e.sizes.find(key);
    if (it == e.sizes.end() && !white(tint)) {
        std::get<2>(key) = tintMode(e.sizeTints, key, tint, e.baked);
        it = e.sizes.find(key);
    }
    if (it == e.sizes.end()) {
        // a sprite whose drawn size keeps changing (a growing blast) is drawn scaled instead
        if (e.sizes.size() >= 2 * kMaxSizesPerSprite + kMaxBakedTints) return nullptr;
        Sized s;
        s.mode = std::get<2>(key);
        // an opaque ground drawn without see-through is a straight copy, no blending
        s.copy = e.picture.opaque && (s.mode == kPlain || (s.mode != kModulated && tint.a == 255));
        s.tex.tintBaked = s.mode != kPlain && s.mode != kModulated;
        e.baked += s.tex.tintBaked;
        it = e.sizes.emplace(key, std::move(s)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

bool TextureCache::makeSized(Sized& s, const Entry& e, int cellW, int cellH, std::string_view id,
                             SpriteTexture& into, int row0, int rows, Picture made) {
    const SDL_Color bake{static_cast<Uint8>(s.mode >> 24), static_cast<Uint8>(s.mode >> 16),
                         static_cast<Uint8>(s.mode >> 8), static_cast<Uint8>(s.mode)};
    const SDL_Color* baked = s.tex.tintBaked ? &bake : nullptr;
    const Uint32 format = s.copy ? opaqueFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888};
    if (made.width > 0
            ? !uploadMade(into, std::move(made), baked, id, format)
            : !uploadResampled(into, e.picture, cellW, cellH, baked, id, format, row0, rows))
        return false;
    if (s.copy) SDL_SetTextureBlendMode(into.texture.get(), SDL_BLENDMODE_NONE);
    into.tintBaked = s.tex.tintBaked;
    return true;
}

const SpriteTexture* TextureCache::sized(std::string_view id, int cellW, int cellH,
                                         SDL_Color tint) {
    if (!pixelExact_ || cellW <= 0 || cellH <= 0) return nullptr;
    if (hidden_) {
        prepareSized(id, cellW, cellH, tint);
        return nullptr;
    }
    if (!get(id)) return nullptr;
    Entry& e = cache_.find(id)->second;
    if (e.picture.width <= 0) return nullptr;
    const int cx = e.tex.cellsX, cy = e.tex.cellsY;
    // already the right size: the original will do for plain draws of see-through pictures
    if (white(tint) && !e.picture.opaque && cellW * cx == e.tex.width && cellH * cy == e.tex.height)
        return &e.tex;
    if (static_cast<long>(cellW) * cx * cellH * cy > kMaxResampledPixels) return nullptr;
    Sized* s = sizeFor(e, cellW, cellH, tint);
    if (!s) return nullptr;
    if (!s->tex.texture) {
        Picture made;
        if (auto p = e.resampling.find({cellW, cellH}); p != e.resampling.end()) {
            {
                const ArtTimer timer(ArtWork::Wait);
                made = p->second.job->take();
            }
            e.resampling.erase(p);
        }
        if (!makeSized(*s, e, cellW, cellH, id, s->tex, 0, 0, std::move(made))) return nullptr;
    }
    return &s->tex;
}

bool TextureCache::drawnInStrips(std::string_view id) {
    if (!pixelExact_ || !strips_ || !get(id)) return false;
    const Entry& e = cache_.find(id)->second;
    return e.picture.width > 0 && e.picture.opaque && e.tex.cellsX == 1 && e.tex.cellsY == 1;
}

const SpriteTexture* TextureCache::strip(std::string_view id, int cellW, int cellH, SDL_Color tint,
                                         int index, bool ahead) {
    if (cellW <= 0 || cellH <= 0 || index < 0 || index * kStripRows >= cellH ||
        static_cast<long>(cellW) * cellH > kMaxResampledPixels || !drawnInStrips(id))
        return nullptr;
    Entry& e = cache_.find(id)->second;
    Sized* s = sizeFor(e, cellW, cellH, tint);
    if (!s) return nullptr;
    auto it = s->strips.find(index);
    if (it == s->strips.end()) {
        if (ahead && stripsAhead_ > 0) {
            stripsLeft_ = stripsLeft_ || hidden_;
            return nullptr;
        }
        Strip st;
        const int row0 = index * kStripRows;
        if (!makeSized(*s, e, cellW, cellH, id, st.tex, row0, std::min(kStripRows, cellH - row0)))
            return nullptr;
        stripsAhead_ += ahead;
        it = s->strips.emplace(index, std::move(st)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.tex;
}

namespace {

// Whether sized() makes a copy of this picture at cells of cellW x cellH: not of an opaque ground
// (whose copy is made where it is drawn), not beyond the size limit, not for a plain draw at the
// picture's own size.
bool worthResampling(const Picture& p, int cellW, int cellH, bool plain) {
    const int cx = std::max(1, p.cellsX), cy = std::max(1, p.cellsY);
    if (p.width <= 0 || p.opaque) return false;
    if (plain && cellW * cx == p.width && cellH * cy == p.height) return false;
    return static_cast<long>(cellW) * cx * cellH * cy <= kMaxResampledPixels;
}

}  // namespace

template <typename Key>
void TextureCache::keepTintRun(std::map<Key, Seen>& seen, const Key& key, SDL_Color tint,
                               std::size_t baked) {
    // the run of a tint under a cover counts as if it were seen; a copy that would be baked in
    // this frame is baked in the first one that shows it
    const auto before = seen.find(key);
    const Seen run = before != seen.end() ? before->second : Seen{frame_, frame_};
    if (tintMode(seen, key, tint, baked) != kModulated && !white(tint))
        seen[key] = {run.first, frame_};
}

void TextureCache::prepareSized(std::string_view id, int cellW, int cellH, SDL_Color tint) {
    get(id);  // a new picture is queued
    const auto it = cache_.find(id);
    if (it == cache_.end()) return;
    Entry& e = it->second;
    const bool plain = white(tint);
    if (!e.making && !worthResampling(e.picture, cellW, cellH, plain)) return;
    const SizeKey key{cellW, cellH, plain ? kPlain : packed(tint)};
    if (!plain && !e.sizes.count(key)) keepTintRun(e.sizeTints, key, tint, e.baked);
    const auto made = e.sizes.lower_bound(SizeKey{cellW, cellH, 0});
    if (made != e.sizes.end() && std::get<0>(made->first) == cellW &&
        std::get<1>(made->first) == cellH)
        return;  // a copy of this size is there (its tint is made from it where it is seen)
    Pending& pending = e.resampling[{cellW, cellH}];
    pending.asked = frame_;
    if (pending.job) return;
    std::shared_ptr<PictureJob> base = e.making;
    auto known = base ? nullptr : std::make_shared<const Picture>(e.picture);
    pending.job = workers().run([base, known, cellW, cellH, plain]() -> Picture {
        const Picture& p = base ? base->wait() : *known;
        if (!worthResampling(p, cellW, cellH, plain)) return {};
        const ArtTimer timer(ArtWork::Resample);
        return resample(p, cellW, cellH);
    });
}

void TextureCache::prepareTurned(std::string_view id, int cell, float cellW, float cellH,
                                 int degrees, SDL_Color tint) {
    if (cellW * cellH > 1024.0f * 1024.0f) return;
    get(id);
    const auto it = cache_.find(id);
    if (it == cache_.end()) return;
    Entry& e = it->second;
    if (!e.making && e.picture.width <= 0) return;
    // the same turn turned() will look for
    const int step = turnStep(cellW, cellH);
    degrees = ((degrees % 360) + 360) % 360;
    degrees = (degrees + step / 2) / step * step % 360;
    const int w4 = static_cast<int>(std::lround(cellW * 4)),
              h4 = static_cast<int>(std::lround(cellH * 4));
    const TurnKey key{cell, w4, h4, degrees, white(tint) ? kPlain : packed(tint)};
    if (!white(tint) && !e.turns.count(key)) keepTintRun(e.turnTints, key, tint, e.baked);
    const auto made = e.turns.lower_bound(TurnKey{cell, w4, h4, degrees, 0});
    if (made != e.turns.end() && std::get<0>(made->first) == cell &&
        std::get<1>(made->first) == w4 && std::get<2>(made->first) == h4 &&
        std::get<3>(made->first) == degrees)
        return;
    Pending& pending = e.turning[Turn{cell, w4, h4, degrees}];
    pending.asked = frame_;
    if (pending.job) return;
    std::shared_ptr<PictureJob> base = e.making;
    auto known = base ? nullptr : std::make_shared<const Picture>(e.picture);
    pending.job = workers().run([base, known, cell, cellW, cellH, degrees]() -> Picture {
        const Picture& p = base ? base->wait() : *known;
        if (p.width <= 0) return {};
        const ArtTimer timer(ArtWork::Turn);
        return turnCell(p, cell, cellW, cellH, degrees);
    });
}

void TextureCache::dropUnasked() {
    // copies asked for under a cover and not wanted by the frames since
    auto unasked = [&](auto& kv) {
        if (kv.second.asked + 1 >= frame_) return false;
        kv.second.job->letGo();
        return true;
    };
    for (auto& [id, e] : cache_) {
        std::erase_if(e.resampling, unasked);
        std::erase_if(e.turning, unasked);
    }
}

int TextureCache::turnStep(float cellW, float cellH) {
    // an edge at radius r moves r * step / 2 radians when the angle is rounded to the step
    const float r = 0.5f * std::hypot(cellW, cellH);
    if (!(r > 0)) return 1;
    return std::clamp(static_cast<int>(57.29578f / r), 1, 8);
}

const SpriteTexture* TextureCache::turned(std::string_view id, int cell, float cellW, float cellH,
                                          int degrees, SDL_Color tint) {
    if (!pixelExact_ || !(cellW >= 1) || !(cellH >= 1)) return nullptr;
    if (hidden_) {
        prepareTurned(id, cell, cellW, cellH, degrees, tint);
        return nullptr;
    }
    if (!get(id)) return nullptr;
    Entry& e = cache_.find(id)->second;
    if (e.picture.width <= 0 || cellW * cellH > 1024.0f * 1024.0f) return nullptr;
    const int step = turnStep(cellW, cellH);
    degrees = ((degrees % 360) + 360) % 360;
    degrees = (degrees + step / 2) / step * step % 360;
    TurnKey key{cell, static_cast<int>(std::lround(cellW * 4)),
                static_cast<int>(std::lround(cellH * 4)), degrees,
                white(tint) ? kPlain : packed(tint)};
    auto it = e.turns.find(key);
    if (it == e.turns.end() && !white(tint)) {
        std::get<4>(key) = tintMode(e.turnTints, key, tint, e.baked);
        it = e.turns.find(key);
    }
    if (it == e.turns.end()) {
        if (e.turns.size() >= kMaxTurnsPerSprite) return nullptr;
        const std::uint32_t mode = std::get<4>(key);
        Picture pic;
        const Turn turn{cell, std::get<1>(key), std::get<2>(key), degrees};
        if (auto p = e.turning.find(turn); p != e.turning.end()) {
            {
                const ArtTimer timer(ArtWork::Wait);
                pic = p->second.job->take();
            }
            e.turning.erase(p);
        }
        if (pic.width <= 0) {
            const ArtTimer timer(ArtWork::Turn);
            pic = turnCell(e.picture, cell, cellW, cellH, degrees);
        }
        if (mode != kPlain && mode != kModulated) bakeTint(pic, tint);
        Sized s;
        if (!upload(s.tex, pic, id)) return nullptr;
        s.tex.tintBaked = mode != kPlain && mode != kModulated;
        e.baked += s.tex.tintBaked;
        it = e.turns.emplace(key, std::move(s)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.tex;
}

void TextureCache::endPicture() {
    dropUnasked();
    stripsAhead_ = 0;
    stripsLeft_ = false;
    for (auto& [id, e] : cache_) {
        std::erase_if(e.sizes, [&](const auto& kv) { return kv.second.lastUsed != frame_; });
        // the next picture is many frames on, with other rows of a ground in view
        for (auto& [key, s] : e.sizes) s.strips.clear();
        std::erase_if(e.turns, [&](const auto& kv) { return kv.second.lastUsed != frame_; });
    }
    ++frame_;
}

void TextureCache::endFrame() {
    if (artTimesWanted()) {
        // with the time since the last frame ended, to tell a late frame from a busy one
        const auto now = std::chrono::steady_clock::now();
        const double since = std::chrono::duration<double, std::milli>(now - lastEnd_).count();
        lastEnd_ = now;
        const std::string times = takeArtTimes();
        // (the first frame's time counts from when the cache was made, the scene's load included)
        if (!times.empty() || since > 25)
            std::fprintf(stderr, "talvon: art: frame %llu (%.1f ms): %s\n",
                         static_cast<unsigned long long>(frame_), since,
                         times.empty() ? "nothing made" : times.c_str());
    }
    // pictures still being made on the workers count too (a tune waits for them)
    setPicturesBeingMade(made_ > 0 || (workers_ && workers_->pending() > 0));
    made_ = 0;
    dropUnasked();
    if (frame_ == 1) {
        // a frame has been shown: the rest of the art can be drawn ahead, off this thread
        queueInBackground(pictureIds(), {});
        startBackgroundWork();
    }
    stripsAhead_ = 0;
    stripsLeft_ = false;
    // strips of a ground scrolled out of view go at once (a few frames late, for a shake or a
    // frame not drawn): the memory they free is the point of them
    for (auto& [id, e] : cache_)
        for (auto& [key, s] : e.sizes)
            std::erase_if(s.strips, [&](const auto& kv) {
                return frame_ - kv.second.lastUsed > kStripKeepFrames;
            });
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto& [id, e] : cache_) {
        auto stale = [&](const auto& kv) {
            if (frame_ - kv.second.lastUsed <= kKeepFrames) return false;
            e.baked -= kv.second.tex.tintBaked;
            return true;
        };
        std::erase_if(e.sizes, stale);
        std::erase_if(e.turns, stale);
        auto gone = [&](const auto& kv) { return kv.second.second + 1 < frame_; };
        std::erase_if(e.sizeTints, gone);
        std::erase_if(e.turnTints, gone);
    }
}

}  // namespace tv::sdl
