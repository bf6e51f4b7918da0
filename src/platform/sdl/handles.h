// Owning handles for every SDL object the desktop platform creates, so nothing leaks on any path.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

namespace tv::sdl {

struct WindowDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
};
// A texture handle has to go before its renderer's handle: SDL_DestroyRenderer frees the
// renderer's textures itself, so a later SDL_DestroyTexture would get a dead pointer.
struct TextureDeleter {
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
};
// A font has to be closed while SDL_ttf is still up, so a FontPtr must not outlive the last
// TtfInit.
struct FontDeleter {
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
struct ChunkDeleter {
    void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
};
struct ControllerDeleter {
    void operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }
};
// Takes void*, so one deleter serves SDL-allocated memory of any type; it runs no destructor.
struct SdlFreeDeleter {
    void operator()(void* p) const { SDL_free(p); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using ControllerPtr = std::unique_ptr<SDL_GameController, ControllerDeleter>;

// Initialises SDL subsystems for its lifetime. Check ok() (SDL_GetError() says why not).
class SdlInit {
public:
    explicit SdlInit(Uint32 flags) : ok_(SDL_InitSubSystem(flags) == 0), flags_(flags) {}
    // SDL_WasInit(0) gives the mask of subsystems still up. With one SdlInit for video and another
    // for audio, the first to go leaves a bit set and skips SDL_Quit; the second leaves 0 and runs
    // it.
    ~SdlInit() {
        if (ok_) SDL_QuitSubSystem(flags_);
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
    SdlInit(const SdlInit&) = delete;
    SdlInit& operator=(const SdlInit&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
    Uint32 flags_;
};

// SDL_ttf for its lifetime (reference counted by SDL_ttf itself).
class TtfInit {
public:
    TtfInit() : ok_(TTF_Init() == 0) {}
    ~TtfInit() {
        if (ok_) TTF_Quit();
    }
    TtfInit(const TtfInit&) = delete;
    TtfInit& operator=(const TtfInit&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// SDL_image's PNG support for its lifetime.
class ImageInit {
public:
    // IMG_Init returns the formats now ready, not 0 for success as TTF_Init does, so the PNG bit
    // itself is tested.
    ImageInit() : ok_((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0) {}
    ~ImageInit() {
        if (ok_) IMG_Quit();
    }
    ImageInit(const ImageInit&) = delete;
    ImageInit& operator=(const ImageInit&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// Copies the text, since a later SDL error overwrites the buffer SDL_GetError points to.
inline std::string sdlError() { return SDL_GetError(); }

}  // namespace tv::sdl
