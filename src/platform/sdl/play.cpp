#include "platform/sdl/play.h"

#include <sys/stat.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "ads/house_ad.h"
#include "engine/game.h"
#include "engine/options.h"
#include "game/register.h"
#include "platform/headless/attract.h"
#include "platform/headless/headless.h"
#include "platform/headless/log_lines.h"
#include "platform/sdl/art_times.h"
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
constexpr double kMaxIdleStep = 0.25;  // seconds of idle time one drawn frame can count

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

// A desktop has no store app: a store link opens the store's web page of the same listing.
std::string storeWebPage(std::string_view url) {
    constexpr std::string_view kMarket = "market://details?id=";
    if (url.substr(0, kMarket.size()) != kMarket) return std::string(url);
    return "https://play.google.com/store/apps/details?id=" +
           std::string(url.substr(kMarket.size()));
}

// SDL's hints for a run: offscreen when a picture is wanted without any display, smooth scaling,
// no screen saver, and a software renderer's frame sent to the window as it is.
void setHints(bool offscreen) {
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

// Today as YYYYMMDD on the player's clock, for the table of the best runs.
int todayStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// The window at its remembered windowed size and fullscreen state.
WindowPtr openWindow(const Settings& st) {
    int winW = st.getInt("window.width", kDefaultWidth),
        winH = st.getInt("window.height", kDefaultHeight);
    if (winW < kMinWidth || winW > kMaxSide || winH < kMinHeight || winH > kMaxSide) {
        winW = kDefaultWidth;
        winH = kDefaultHeight;
    }
    const bool fullscreen = st.getInt("window.fullscreen", 0) != 0;
    WindowPtr w(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                     (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (w) SDL_SetWindowMinimumSize(w.get(), kMinWidth, kMinHeight);
    return w;
}

// The renderer: the graphics device's when there is one, else (or when OpenGL would only
// rasterise on the CPU) SDL's software renderer.
RendererPtr makeRenderer(SDL_Window* window, bool unpaced) {
    const Uint32 vsyncFlag = unpaced ? 0 : SDL_RENDERER_PRESENTVSYNC;
    const bool driverChosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    RendererPtr r;
    if (driverChosen || haveGpu())
        r.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag));
    if (r && !driverChosen && drawsOnTheCpu(r.get())) {
        // an OpenGL driver that rasterises on the CPU holds ~100 MB more and draws our sprites
        // slower than SDL's own software renderer
        r.reset();
        r.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag));
    }
    if (!r) r.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag));
    if (r && unpaced) SDL_RenderSetVSync(r.get(), 0);
    return r;
}

// One run of the desktop game, from starting SDL to the last frame. Members are made in the
// order they are declared and released in the reverse order.
class PlayRun {
public:
    PlayRun(const PlayOptions& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), attract_(attractOptions(o)) {}

    int run() {
        if (int status = startSdl()) return status;
        makeGame();
        if (int status = openDump()) return status;
        if (int status = openScreen()) return status;
        if (int status = loadFirstScene()) return status;
        announce();
        rememberWindow();
        loop();
        return finish();
    }

private:
    static AttractOptions attractOptions(const PlayOptions& o) {
        AttractOptions a;
        a.idleSeconds = o.attractAfter > 0 ? o.attractAfter : 1e300;
        return a;
    }

    void warn(const std::string& s) const { err_ << "talvon: " << s << "\n"; }
    std::function<void(const std::string&)> warner() const {
        return [this](const std::string& s) { warn(s); };
    }

    // SDL's video (or kNoDisplay), controllers, text, pictures and sound.
    int startSdl() {
        // a picture wanted without any display is drawn offscreen
        const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
        setHints(noDisplay && !o_.screenshot.empty());
        video_.emplace(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (!video_->ok()) {
            if (!noDisplay) err_ << "talvon: cannot open a window: " << SDL_GetError() << "\n";
            return kNoDisplay;
        }
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // SDL falls back to drawing offscreen when it finds no display; a player would see nothing
        const bool askedFor = std::getenv("SDL_VIDEODRIVER") || !o_.screenshot.empty();
        if ((driver == "offscreen" || driver == "dummy") && !askedFor) return kNoDisplay;
        // Nobody watches an offscreen run: no real-time pacing, one step per frame.
        unpaced_ = o_.unpaced || driver == "offscreen" || driver == "dummy";
        controllers_.emplace(SDL_INIT_GAMECONTROLLER);
        if (!controllers_->ok()) warn(std::string("no game controllers: ") + SDL_GetError());
        ttf_.emplace();
        if (!ttf_->ok()) warn(std::string("no text: ") + TTF_GetError());
        image_.emplace();
        if (!image_->ok()) warn(std::string("no PNG screenshots: ") + IMG_GetError());
        mixer_ = Mixer::open(warner());
        return 0;
    }

    // The settings file asked for, else the one in the data folder, else memory only.
    std::unique_ptr<SettingsStorage> openStorage() const {
        if (!o_.settingsFile.empty()) return std::make_unique<FileSettingsStorage>(o_.settingsFile);
        if (!data_.empty()) return std::make_unique<FileSettingsStorage>(data_ + "settings.json");
        warn("no data folder; settings are kept for this run only");
        return std::make_unique<MemorySettingsStorage>();
    }

    // What the game asks of the desktop: no video ads, the log on standard error, store links.
    Services services() {
        Services s;
        s.ads = &ads_;
        // a line logged every frame is written once, with a count when it changes
        s.log = [this](std::string_view line) { log_.line(line); };
        const char* env = std::getenv("TALVON_LOG");
        const bool rules = o_.log || (env && *env && std::string_view(env) != "0");
        s.rulesLog = [this, rules](std::string_view line) {
            if (rules) log_.line(line);
        };
        // Quit in the game: the settings are saved by then, the loop ends after this frame
        s.quit = [this] { running_ = false; };
        s.isFullscreen = [this] { return s_.window && isFullscreen(s_.window.get()); };
        s.toggleFullscreen = [this] {
            if (s_.window) toggleFullscreen();
        };
        s.today = todayStamp();
        s.openUrl = [this](std::string_view url) {
            const std::string u = storeWebPage(url);
            if (SDL_OpenURL(u.c_str()) != 0) warn("cannot open " + u + ": " + SDL_GetError());
        };
        return s;
    }

    void makeGame() {
        data_ = dataFolder();
        GameOptions options;
        options.recordEvents = !o_.dumpFile.empty();
        game_ = std::make_unique<Game>(gameRegistry(), BuildList::bundled(), services(),
                                       openStorage(), options);
        ads_.attach(*game_);
    }

    int openDump() {
        if (o_.dumpFile.empty()) return 0;
        dump_.open(o_.dumpFile, std::ios::binary | std::ios::trunc);
        if (dump_) return 0;
        err_ << "talvon: cannot write " << o_.dumpFile << "\n";
        return 2;
    }

    // The window, its renderer and painter, and the sizes the input and the GUI see.
    int openScreen() {
        s_.window = openWindow(game_->settings);
        if (!s_.window) {
            err_ << "talvon: cannot open a window: " << SDL_GetError() << "\n";
            return kNoDisplay;
        }
        s_.renderer = makeRenderer(s_.window.get(), unpaced_);
        if (!s_.renderer) {
            err_ << "talvon: cannot draw in the window: " << SDL_GetError() << "\n";
            return kNoDisplay;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(s_.renderer.get(), &info);
        rendererName_ = info.name ? info.name : "";
        s_.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        s_.painter = std::make_unique<FramePainter>(s_.renderer.get(), warner());
        s_.measure(input_);
        if (mixer_) mixer_->preload();
        return 0;
    }

    int loadFirstScene() {
        const Result<std::optional<int>> number = sceneNumberArg(o_.scene);
        if (!number) {
            err_ << "talvon: --scene: " << number.error() << "\n";
            return 2;
        }
        Result<void> loaded =
            number.value() ? game_->loadScene(*number.value()) : game_->loadSceneFile(o_.scene);
        if (loaded) return 0;
        err_ << "talvon: " << loaded.error() << "\n";
        return 2;
    }

    void announce() {
        out_ << "talvon: scene " << o_.scene << " in a " << s_.pixelW << "x" << s_.pixelH
             << " window (" << rendererName_ << " renderer, "
             << (unpaced_   ? "unpaced"
                 : s_.vsync ? "vsync claimed"
                            : "timer")
             << ", display "
             << (s_.displayHz > 0 ? std::to_string(s_.displayHz) + " Hz" : "rate unknown") << ", "
             << (mixer_ ? "sound" : "no sound") << ")" << std::endl;
    }

    void writeDump() {
        if (!dump_.is_open()) return;
        for (GameEvent& e : game_->takeEvents()) events_.push_back(std::move(e));
        dump_ << dumpLine(*game_, events_, {}) << '\n';
        dump_.flush();
        events_.clear();
        dumpedAt_ = steps_;
    }

    void toggleFullscreen() {
        const bool fs = !isFullscreen(s_.window.get());
        SDL_SetWindowFullscreen(s_.window.get(), fs ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        setIfChanged(game_->settings, "window.fullscreen", fs ? 1 : 0);
    }

    // The windowed size, kept for the next run (not while fullscreen or maximised).
    void rememberSize() {
        if (isFullscreen(s_.window.get()) ||
            (SDL_GetWindowFlags(s_.window.get()) & SDL_WINDOW_MAXIMIZED))
            return;
        int w = 0, h = 0;
        SDL_GetWindowSize(s_.window.get(), &w, &h);
        if (w >= kMinWidth && h >= kMinHeight) {
            setIfChanged(game_->settings, "window.width", w);
            setIfChanged(game_->settings, "window.height", h);
        }
    }

    void rememberWindow() {
        rememberSize();
        setIfChanged(game_->settings, "window.fullscreen", isFullscreen(s_.window.get()) ? 1 : 0);
    }

    static double now() { return monotonicSeconds(); }

    void loop() {
        presents_.emplace(s_.vsync, s_.displayHz, game_->clock.targetFrameRate);
        last_ = now();
        lastDrawn_ = last_;
        while (running_) {
            const bool playerInput = handleEvents();
            const double t = now();
            const int due = unpaced_ ? 1 : pacer_.advance(t - last_);
            last_ = t;
            updateAttract(t, playerInput);
            runSteps(heldForArt(t) ? 0 : due);
            drawFrame();
            if (!unpaced_) waitForNextFrame();
        }
    }

    // Window, keyboard, pointer and controller events; true when the player did something.
    bool handleEvents() {
        SDL_Event ev;
        bool playerInput = false;
        while (SDL_PollEvent(&ev)) {
            playerInput = playerInput || isPlayerInput(ev);
            switch (ev.type) {
                case SDL_QUIT:
                    running_ = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        s_.measure(input_);
                        rememberSize();
                    } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // paused the way "h" pauses, unless the game already stands still
                        input_.focusLost(game_->clock.timeScale != 0);
                        game_->flushSettings();
                    } else {
                        input_.handle(ev);
                    }
                    break;
                default:
                    switch (input_.handle(ev)) {
                        case Hotkey::ToggleFullscreen:
                            toggleFullscreen();
                            break;
                        case Hotkey::Screenshot:
                            shotWanted_ = true;
                            break;
                        case Hotkey::None:
                            break;
                    }
            }
        }
        return playerInput;
    }

    void updateAttract(double t, bool playerInput) {
        const bool wasAttract = attract_.active();
        // a frame that stalled (pictures made on first use, a busy machine) is not time the
        // player spent idle on the title
        const double idle = std::min(t - lastDrawn_, kMaxIdleStep);
        if (attract_.update(*game_, idle, playerInput)) {
            if (!wasAttract)
                out_ << "talvon: attract mode: the autopilot plays while nobody does" << std::endl;
        } else if (wasAttract) {
            out_ << "talvon: attract mode ends" << std::endl;
        }
        lastDrawn_ = t;
    }

    // The logic steps due: the attract game's while it plays (the title stands still behind it
    // and keeps its music), else the game's, with its sounds and dump.
    void runSteps(int due) {
        const float step = static_cast<float>(FramePacer::kStep);
        for (int i = 0; attract_.active() && i < due && running_; ++i) {
            attract_.step(step, s_.pixelW, s_.pixelH);
            if (o_.frames && ++steps_ >= o_.frames) running_ = false;
        }
        for (int i = 0; !attract_.active() && i < due && running_; ++i) {
            input_.fill(game_->input);
            game_->logic(step);
            ++steps_;
            std::vector<AudioEvent> sounds = game_->audio.take();
            if (mixer_) mixer_->apply(sounds, game_->scene());
            if (dump_.is_open()) {
                for (GameEvent& e : game_->takeEvents()) events_.push_back(std::move(e));
                if (o_.dumpEvery && steps_ % o_.dumpEvery == 0) writeDump();
            }
            if (o_.frames && steps_ >= o_.frames) running_ = false;
        }
    }

    // While a scene's first frames are under its fade's full cover and the pictures behind it are
    // still being made, its steps wait: frames go on being shown at their pace and the cover lifts
    // once the art is there, instead of a frame stalling for it. Only the wall time of the steps
    // moves (the steps are the same); a hold ends after kMaxArtHold whatever is left.
    bool heldForArt(double t) {
        if (unpaced_ || !s_.painter->coverWaitsForArt()) {
            if (heldSince_ >= 0 && artTimesWanted())
                std::fprintf(stderr, "talvon: art: the cover waited %.1f ms for the scene's art\n",
                             (t - heldSince_) * 1000);
            heldSince_ = -1;
            return false;
        }
        if (heldSince_ < 0) heldSince_ = t;
        return t - heldSince_ < kMaxArtHold;
    }

    const Game& shown() { return attract_.active() ? *attract_.game() : *game_; }

    // One GUI pass per drawn frame (the attract game has one per step), the picture, an F12
    // picture when one was asked for, then the frame is shown.
    void drawFrame() {
        const GuiPointer pointer = input_.takePointer();
        if (!attract_.active()) game_->guiPass(s_.pixelW, s_.pixelH, pointer);
        if (mixer_) {
            mixer_->update(game_->scene());
            const Options o = Options::read(game_->settings);
            mixer_->setGains(o.musicGain(), o.effectsGain());
        }
        s_.draw(shown());
        s_.painter->endFrame();
        if (shotWanted_) {
            shotWanted_ = false;
            saveScreenshot();
        }
        presenting_ = now();
        SDL_RenderPresent(s_.renderer.get());
        shown_ = now();
    }

    // F12: the frame as drawn, to a new file in the data folder.
    void saveScreenshot() {
        if (data_.empty()) {
            warn("no data folder for the screenshot");
            return;
        }
        const std::string path = screenshotName(data_);
        const std::string e = savePng(s_.renderer.get(), path);
        if (e.empty()) out_ << "talvon: screenshot saved to " << path << std::endl;
        else warn("screenshot not saved to " + path + ": " + e);
    }

    // Where the renderer's wait cannot be trusted (or the display is faster than the game
    // wants), our timer paces the frames.
    void waitForNextFrame() {
        const bool distrusted = presents_->distrusted();
        presents_->setDisplayHz(s_.displayHz);
        presents_->setTargetFrameRate(game_->clock.targetFrameRate);
        presents_->presented(presenting_, shown_);
        if (presents_->distrusted() != distrusted)
            out_ << "talvon: presents do not wait for the display; a timer paces the frames"
                 << std::endl;
        sleepUntil(presents_->nextFrameAt(shown_));
    }

    // The last dump line, the --screenshot picture, and the settings written.
    int finish() {
        if (dump_.is_open() && dumpedAt_ != steps_) writeDump();
        if (!o_.screenshot.empty()) {
            // the state of the last frame, drawn once more and read back before it is shown
            s_.draw(shown());
            const std::string e = savePng(s_.renderer.get(), o_.screenshot);
            if (!e.empty()) {
                err_ << "talvon: screenshot not saved to " << o_.screenshot << ": " << e << "\n";
                return 2;
            }
            SDL_RenderPresent(s_.renderer.get());
        }
        game_->flushSettings();
        return 0;
    }

    const PlayOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    bool unpaced_ = false;
    LogLines log_{[this](std::string_view line) { err_ << "talvon: log: " << line << "\n"; }};
    std::optional<SdlInit> video_, controllers_;
    std::optional<TtfInit> ttf_;
    std::optional<ImageInit> image_;
    std::unique_ptr<Mixer> mixer_;
    std::string data_;
    HouseAd ads_;  // no ad network on a desktop: the game's own trailer
    std::unique_ptr<Game> game_;
    std::ofstream dump_;
    Session s_;
    std::string rendererName_;
    InputMapper input_;
    AttractMode attract_;
    // the loop
    FramePacer pacer_;
    static constexpr double kMaxArtHold = 1.0;  // seconds
    double heldSince_ = -1;  // when the steps began to wait for art under a cover
    std::optional<PresentPacer> presents_;
    double last_ = 0, lastDrawn_ = 0, presenting_ = 0, shown_ = 0;
    bool running_ = true;
    bool shotWanted_ = false;
    std::vector<GameEvent> events_;
    std::uint64_t steps_ = 0, dumpedAt_ = 0;
};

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
    // written beside it and renamed, so the picture appears whole or not at all
    const std::string part = path + ".part";
    if (IMG_SavePNG(s.get(), part.c_str()) != 0) {
        std::remove(part.c_str());
        return IMG_GetError();
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return "cannot rename " + part;
    }
    return {};
}

int runPlay(const PlayOptions& o, std::ostream& out, std::ostream& err) {
#ifdef __GLIBC__
    // Big buffers (pictures, tunes being made) straight from the system and back to it when
    // freed: glibc's moving threshold would keep the freed megabytes of each one in its heaps.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    PlayRun run(o, out, err);
    return run.run();
}

}  // namespace tv::sdl
