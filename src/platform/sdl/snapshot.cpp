/*
 * Draws one frame of a game into a surface in memory and writes it out as a PNG. Opening builds a
 * chain in which the renderer draws into the surface and the painter draws through the renderer,
 * and it gives up if the image library, surface or renderer is not there. Saving then reuses that
 * chain for picture after picture, at full size or shrunk, and reports failure as text.
 */
#include "platform/sdl/snapshot.h"

#include <algorithm>

#include "platform/sdl/handles.h"
#include "platform/sdl/play.h"
#include "platform/sdl/render.h"

namespace tv::sdl {

struct Snapshotter::Impl {
    // declared in the order they are made; released in reverse
    TtfInit ttf;
    ImageInit image;
    SurfacePtr surface;
    RendererPtr renderer;
    std::unique_ptr<FramePainter> painter;
    int width = 0, height = 0;
};

Snapshotter::Snapshotter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Snapshotter::~Snapshotter() = default;

std::unique_ptr<Snapshotter> Snapshotter::open(int width, int height,
                                               std::function<void(const std::string&)> warn) {
    auto m = std::make_unique<Impl>();
    if (!m->image.ok()) {
        warn(std::string("no PNG pictures: ") + IMG_GetError());
        return nullptr;
    }
    // Without SDL_ttf the pictures are still made, so this only warns, while a missing PNG writer
    // above ends the opening.
    if (!m->ttf.ok()) warn(std::string("pictures without text: ") + TTF_GetError());
    m->surface.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (m->surface) m->renderer.reset(SDL_CreateSoftwareRenderer(m->surface.get()));
    if (!m->renderer) {
        warn(std::string("cannot draw pictures in memory: ") + SDL_GetError());
        return nullptr;
    }
    m->width = width;
    m->height = height;
    m->painter = std::make_unique<FramePainter>(m->renderer.get(), warn);
    return std::unique_ptr<Snapshotter>(new Snapshotter(std::move(m)));
}

std::string Snapshotter::save(const Game& game, const std::string& path, float scale) {
    Impl& m = *impl_;
    // no endFrame(): the background drawing it would start serves a window, not a picture; but
    // what this picture did not use goes, or hundreds of pictures keep hundreds of scores
    m.painter->draw(game, m.width, m.height);
    // A destructor does the trimming so that it runs on each of the returns below, failed saves
    // included.
    struct Trim {
        FramePainter& p;
        ~Trim() { p.endPicture(); }
    } trim{*m.painter};
    if (scale >= 1.0f || scale <= 0.0f) return savePng(m.renderer.get(), path);
    // The shrinking reads the surface's pixels directly, so drawing still queued in the renderer
    // has to reach them first.
    SDL_RenderFlush(m.renderer.get());
    // At scale 0.25 a 1280 x 720 picture becomes 320 x 180; a side never falls below 1 pixel.
    const int w = std::max(1, static_cast<int>(m.width * scale)),
              h = std::max(1, static_cast<int>(m.height * scale));
    SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!small || SDL_SoftStretchLinear(m.surface.get(), nullptr, small.get(), nullptr) != 0)
        return SDL_GetError();
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(small.get(), SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) return SDL_GetError();
    if (IMG_SavePNG(rgb.get(), path.c_str()) != 0) return IMG_GetError();
    return {};
}

}  // namespace tv::sdl
