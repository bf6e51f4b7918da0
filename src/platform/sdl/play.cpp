#include "platform/sdl/play.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "engine/game.h"
#include "game/register.h"
#include "platform/headless/attract.h"
#include "platform/headless/headless.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/input_map.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/render.h"

namespace tv::sdl {

namespace {

constexpr int kDefaultWidth = 960, kDefaultHeight = 540;
constexpr int kMinWidth = 320, kMinHeight = 180, kMaxSide = 16384;
constexpr const char* kTitle = "Talvon Fighter";

bool fileExists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

// A free file name for an F12 picture in the data folder.
std::string screenshotName(const std::string& folder) {
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = folder + "screenshot-" + stamp;
    std::string p = base + ".png";
    for (int n = 2; fileExists(p); ++n) p = base + "-" + std::to_string(n) + ".png";
    return p;
}

void setIfChanged(Settings& s, const char* key, int v) {
    if (!s.hasKey(key) || s.getInt(key, v + 1) != v) s.setInt(key, v);
}

// Everything of one run that SDL owns, in the order it must be made (and the reverse of the
// order it is released).
struct Session {
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<FramePainter> painter;
    bool vsync = false;
    int pixelW = kDefaultWidth, pixelH = kDefaultHeight;
    int displayHz = 0;

    void measure(InputMapper& input) {
        SDL_GetRendererOutputSize(renderer.get(), &pixelW, &pixelH);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window.get(), &ww, &wh);
        input.setScreen(pixelW, pixelH, ww, wh);
        SDL_DisplayMode mode;
        displayHz = SDL_GetWindowDisplayMode(window.get(), &mode) == 0 ? mode.refresh_rate : 0;
    }

    void draw(const Game& game) { painter->draw(game, pixelW, pixelH); }
};

// Whether an event is the player doing something (which ends or postpones the attract mode).
// The picture and fullscreen keys are not: they may be wanted of the attract mode itself.
bool isPlayerInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            return hotkeyFor(e.key) == Hotkey::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_CONTROLLERBUTTONDOWN:
            return true;
        case SDL_MOUSEMOTION:
            return e.motion.xrel != 0 || e.motion.yrel != 0;
        case SDL_CONTROLLERAXISMOTION:
            return e.caxis.value > 16000 || e.caxis.value < -16000;
        default:
            return false;
    }
}

// Whether the machine has a graphics device at all. Without one, OpenGL is Mesa rasterising on
// the CPU, and merely starting it costs ~80 ms and ~70 MB that SDL's software renderer does not.
bool haveGpu() {
#ifdef __linux__
    struct stat st {};
    if (::stat("/dev/nvidia0", &st) == 0) return true;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        (void)e;
        return true;
    }
    return false;
#else
    return true;
#endif
}

// Whether an OpenGL renderer is one of Mesa's CPU rasterisers (llvmpipe, softpipe, swrast).
bool drawsOnTheCpu(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    if (!text) return false;
    const std::string gl = reinterpret_cast<const char*>(text);
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
           gl.find("Software Rasterizer") != std::string::npos ||
           gl.find("swrast") != std::string::npos;
}

bool isFullscreen(SDL_Window* w) {
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace

std::string dataFolder() {
    std::unique_ptr<char, SdlFreeDeleter> p(SDL_GetPrefPath("talvon", "talvon-fighter"));
    return p ? std::string(p.get()) : std::string();
}

std::string savePng(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return SDL_GetError();
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    if (!s) return SDL_GetError();
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0)
        return SDL_GetError();
    if (IMG_SavePNG(s.get(), path.c_str()) != 0) return IMG_GetError();
    return {};
}

int runPlay(const PlayOptions& o, std::ostream& out, std::ostream& err) {
    auto warn = [&err](const std::string& s) { err << "talvon: " << s << "\n"; };

    // A picture wanted without any display: draw offscreen.
    const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (noDisplay && !o.screenshot.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // a software renderer's frame goes to the window as it is, not through another renderer
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);

    SdlInit video(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!video.ok()) {
        if (!noDisplay) err << "talvon: cannot open a window: " << SDL_GetError() << "\n";
        return kNoDisplay;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL falls back to drawing offscreen when it finds no display; a player would see nothing
    const bool askedFor = std::getenv("SDL_VIDEODRIVER") || !o.screenshot.empty();
    if ((driver == "offscreen" || driver == "dummy") && !askedFor) return kNoDisplay;
    // Nobody watches an offscreen run: no real-time pacing, one step per frame.
    const bool unpaced = o.unpaced || driver == "offscreen" || driver == "dummy";
    SdlInit controllers(SDL_INIT_GAMECONTROLLER);
    if (!controllers.ok()) warn(std::string("no game controllers: ") + SDL_GetError());
    TtfInit ttf;
    if (!ttf.ok()) warn(std::string("no text: ") + TTF_GetError());
    ImageInit image;
    if (!image.ok()) warn(std::string("no PNG screenshots: ") + IMG_GetError());
    std::unique_ptr<Mixer> mixer = Mixer::open(warn);

    const std::string data = dataFolder();
    std::unique_ptr<SettingsStorage> storage;
    if (!o.settingsFile.empty()) storage = std::make_unique<FileSettingsStorage>(o.settingsFile);
    else if (!data.empty()) storage = std::make_unique<FileSettingsStorage>(data + "settings.json");
    else {
        warn("no data folder; settings are kept for this run only");
        storage = std::make_unique<MemorySettingsStorage>();
    }

    NoAds ads;  // the desktop build has no video advertising
    Services services;
    services.ads = &ads;
    services.log = [&err](std::string_view line) { err << "talvon: log: " << line << "\n"; };
    services.openUrl = [&warn](std::string_view url) {
        // a desktop has no store app: the store's web page shows the same listing
        std::string u(url);
        constexpr std::string_view kMarket = "market://details?id=";
        if (url.substr(0, kMarket.size()) == kMarket)
            u = "https://play.google.com/store/apps/details?id=" +
                std::string(url.substr(kMarket.size()));
        if (SDL_OpenURL(u.c_str()) != 0) warn("cannot open " + u + ": " + SDL_GetError());
    };
    GameOptions gameOptions;
    gameOptions.recordEvents = !o.dumpFile.empty();
    Game game(gameRegistry(), BuildList::bundled(), services, std::move(storage), gameOptions);

    std::ofstream dump;
    if (!o.dumpFile.empty()) {
        dump.open(o.dumpFile, std::ios::binary | std::ios::trunc);
        if (!dump) {
            err << "talvon: cannot write " << o.dumpFile << "\n";
            return 2;
        }
    }

    // window: the remembered windowed size and fullscreen state
    Settings& st = game.settings;
    int winW = st.getInt("window.width", kDefaultWidth),
        winH = st.getInt("window.height", kDefaultHeight);
    if (winW < kMinWidth || winW > kMaxSide || winH < kMinHeight || winH > kMaxSide) {
        winW = kDefaultWidth;
        winH = kDefaultHeight;
    }
    const bool startFullscreen = st.getInt("window.fullscreen", 0) != 0;

    Session s;
    s.window.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW,
                                    winH,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                        (startFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (!s.window) {
        err << "talvon: cannot open a window: " << SDL_GetError() << "\n";
        return kNoDisplay;
    }
    SDL_SetWindowMinimumSize(s.window.get(), kMinWidth, kMinHeight);
    const Uint32 vsyncFlag = unpaced ? 0 : SDL_RENDERER_PRESENTVSYNC;
    const bool driverChosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    if (driverChosen || haveGpu())
        s.renderer.reset(
            SDL_CreateRenderer(s.window.get(), -1, SDL_RENDERER_ACCELERATED | vsyncFlag));
    if (s.renderer && !driverChosen && drawsOnTheCpu(s.renderer.get())) {
        // an OpenGL driver that rasterises on the CPU holds ~100 MB more and draws our sprites
        // slower than SDL's own software renderer
        s.renderer.reset();
        s.renderer.reset(SDL_CreateRenderer(s.window.get(), -1, SDL_RENDERER_SOFTWARE | vsyncFlag));
    }
    if (!s.renderer)
        s.renderer.reset(SDL_CreateRenderer(s.window.get(), -1, SDL_RENDERER_SOFTWARE | vsyncFlag));
    if (!s.renderer) {
        err << "talvon: cannot draw in the window: " << SDL_GetError() << "\n";
        return kNoDisplay;
    }
    if (unpaced) SDL_RenderSetVSync(s.renderer.get(), 0);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer.get(), &info);
    s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    s.painter = std::make_unique<FramePainter>(s.renderer.get(), warn);
    InputMapper input;
    s.measure(input);
    if (mixer) mixer->preload();

    {
        char* end = nullptr;
        const long n = std::strtol(o.scene.c_str(), &end, 10);
        Result<void> loaded = !o.scene.empty() && !*end ? game.loadScene(static_cast<int>(n))
                                                        : game.loadSceneFile(o.scene);
        if (!loaded) {
            err << "talvon: " << loaded.error() << "\n";
            return 2;
        }
    }
    out << "talvon: scene " << o.scene << " in a " << s.pixelW << "x" << s.pixelH << " window ("
        << info.name << " renderer, "
        << (unpaced   ? "unpaced"
            : s.vsync ? "vsync"
                      : "timer")
        << ", " << (mixer ? "sound" : "no sound") << ")" << std::endl;

    std::vector<GameEvent> events;
    std::uint64_t steps = 0, dumpedAt = 0;
    auto writeDump = [&] {
        if (!dump.is_open()) return;
        for (GameEvent& e : game.takeEvents()) events.push_back(std::move(e));
        dump << dumpLine(game, events, {}) << '\n';
        dump.flush();
        events.clear();
        dumpedAt = steps;
    };

    auto toggleFullscreen = [&] {
        const bool fs = !isFullscreen(s.window.get());
        SDL_SetWindowFullscreen(s.window.get(), fs ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        setIfChanged(st, "window.fullscreen", fs ? 1 : 0);
    };
    auto rememberSize = [&] {
        if (isFullscreen(s.window.get()) ||
            (SDL_GetWindowFlags(s.window.get()) & SDL_WINDOW_MAXIMIZED))
            return;
        int w = 0, h = 0;
        SDL_GetWindowSize(s.window.get(), &w, &h);
        if (w >= kMinWidth && h >= kMinHeight) {
            setIfChanged(st, "window.width", w);
            setIfChanged(st, "window.height", h);
        }
    };
    rememberSize();
    setIfChanged(st, "window.fullscreen", isFullscreen(s.window.get()) ? 1 : 0);

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    FramePacer pacer;
    double last = now();
    double deadline = last;
    bool running = true;
    bool shotWanted = false;
    AttractOptions attractOptions;
    attractOptions.idleSeconds = o.attractAfter > 0 ? o.attractAfter : 1e300;
    AttractMode attract(attractOptions);
    double lastDrawn = last;
    const float step = static_cast<float>(FramePacer::kStep);

    while (running) {
        SDL_Event ev;
        bool playerInput = false;
        while (SDL_PollEvent(&ev)) {
            playerInput = playerInput || isPlayerInput(ev);
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        s.measure(input);
                        rememberSize();
                    } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // paused the way "h" pauses, unless the game already stands still
                        input.focusLost(game.clock.timeScale != 0);
                        game.flushSettings();
                    } else {
                        input.handle(ev);
                    }
                    break;
                default:
                    switch (input.handle(ev)) {
                        case Hotkey::ToggleFullscreen:
                            toggleFullscreen();
                            break;
                        case Hotkey::Screenshot:
                            shotWanted = true;
                            break;
                        case Hotkey::None:
                            break;
                    }
            }
        }

        const double t = now();
        const int due = unpaced ? 1 : pacer.advance(t - last);
        last = t;
        const bool wasAttract = attract.active();
        if (attract.update(game, t - lastDrawn, playerInput)) {
            if (!wasAttract)
                out << "talvon: attract mode: the autopilot plays while nobody does" << std::endl;
        } else if (wasAttract) {
            out << "talvon: attract mode ends" << std::endl;
        }
        lastDrawn = t;
        // the title stands still behind the attract mode and keeps its music
        for (int i = 0; attract.active() && i < due && running; ++i) {
            attract.step(step, s.pixelW, s.pixelH);
            if (o.frames && ++steps >= o.frames) running = false;
        }
        for (int i = 0; !attract.active() && i < due && running; ++i) {
            input.fill(game.input);
            game.logic(step);
            ++steps;
            std::vector<AudioEvent> sounds = game.audio.take();
            if (mixer) mixer->apply(sounds, game.scene());
            if (dump.is_open()) {
                for (GameEvent& e : game.takeEvents()) events.push_back(std::move(e));
                if (o.dumpEvery && steps % o.dumpEvery == 0) writeDump();
            }
            if (o.frames && steps >= o.frames) running = false;
        }
        // one GUI pass per drawn frame (the attract game has one per step)
        const GuiPointer pointer = input.takePointer();
        if (!attract.active()) game.guiPass(s.pixelW, s.pixelH, pointer);
        if (mixer) mixer->update(game.scene());
        const Game& shown = attract.active() ? *attract.game() : game;
        s.draw(shown);
        s.painter->endFrame();
        if (shotWanted) {
            shotWanted = false;
            if (data.empty()) warn("no data folder for the screenshot");
            else {
                const std::string path = screenshotName(data);
                const std::string e = savePng(s.renderer.get(), path);
                if (e.empty()) out << "talvon: screenshot saved to " << path << std::endl;
                else warn("screenshot not saved to " + path + ": " + e);
            }
        }
        SDL_RenderPresent(s.renderer.get());

        if (!unpaced) {
            // without vsync (or with a display faster than the game wants) a timer paces frames
            const int target = game.clock.targetFrameRate;
            const bool timer = !s.vsync || (target > 0 && s.displayHz > target + 1);
            if (timer) {
                const double period = frameSeconds(target);
                deadline += period;
                double left = deadline - now();
                if (left < -period) deadline = now();  // after a stall, start afresh
                if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
                while ((left = deadline - now()) > 0) {
                }
            }
        }
    }

    if (dump.is_open() && dumpedAt != steps) writeDump();
    if (!o.screenshot.empty()) {
        // the state of the last frame, drawn once more and read back before it is shown
        s.draw(attract.active() ? *attract.game() : game);
        const std::string e = savePng(s.renderer.get(), o.screenshot);
        if (!e.empty()) {
            err << "talvon: screenshot not saved to " << o.screenshot << ": " << e << "\n";
            return 2;
        }
        SDL_RenderPresent(s.renderer.get());
    }
    game.flushSettings();
    return 0;
}

}  // namespace tv::sdl
