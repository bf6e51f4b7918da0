// The game in a real window: under its own Xvfb (unless a display is given), the program runs a
// fixture stage while xdotool presses keys, drags the mouse and resizes the window. The state dump,
// F12 screenshots, the settings file and the sound SDL's disk audio driver writes show that the
// fighter moved and fired, that the HUD and the world are drawn at the window's size, and that the
// stage tune and the gun are heard.
// Exits 77 (skipped for ctest) when Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/assets.h"
#include "platform/sdl/handles.h"
#include "present_counter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(ss, dir, ':');) {
        const std::string p = dir + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// A child process of the test, ended (politely, then not) when the test is done with it.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          posix_spawn_file_actions_t* actions = nullptr) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // the test's own settings replace the ones inherited (the first of two equal names wins)
        auto name = [](const std::string& e) { return e.substr(0, e.find('=') + 1); };
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e)
            if (std::none_of(extraEnv.begin(), extraEnv.end(),
                             [&](const std::string& x) { return name(x) == name(*e); }))
                envStore.emplace_back(*e);
        for (const std::string& e : extraEnv) envStore.push_back(e);
        std::vector<char*> env;
        for (std::string& e : envStore) env.push_back(e.data());
        env.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0].c_str(), actions, nullptr, args.data(), env.data()) != 0)
            pid_ = -1;
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&& o) noexcept : pid_(std::exchange(o.pid_, -1)) {}
    Child& operator=(Child&& o) noexcept {
        std::swap(pid_, o.pid_);
        return *this;
    }
    ~Child() { stop(); }

    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0) return false;
        int st = 0;
        const pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            status_ = st;
            pid_ = -1;
            return false;
        }
        return true;
    }
    // Waits up to `limit` for the process to end by itself; its exit status, -1 if it did not end.
    int wait(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        if (pid_ > 0) return -1;
        return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }
    // Sends SIGTERM and waits up to `patience`; returns the exit status (-1 when it had to be
    // killed). The game finishes the picture or sound its background thread is making before it
    // exits, which in a debug build on a loaded machine can take seconds.
    int stop(std::chrono::milliseconds patience = 30000ms) {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            const auto until = std::chrono::steady_clock::now() + patience;
            while (running() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(20ms);
            if (pid_ > 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = -1;
                return -1;
            }
        }
        return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end with DISPLAY set; returns its standard output.
std::string run(const std::string& display, const std::string& cmd, int* status = nullptr) {
    const std::string full = "DISPLAY=" + display + " " + cmd + " 2>/dev/null";
    FILE* p = ::popen(full.c_str(), "r");
    std::string out;
    char buf[4096];
    std::size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = p ? ::pclose(p) : -1;
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// Starts Xvfb on a display number it picks itself (-displayfd) and returns ":N".
std::optional<std::string> startXvfb(const std::string& xvfb, Child& server) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    server = Child({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24",
                    "-nolisten", "tcp"},
                   {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < until && ::poll(&pfd, 1, 200) >= 0) {
        if (!(pfd.revents & (POLLIN | POLLHUP))) continue;
        char c;
        const ssize_t r = ::read(fds[0], &c, 1);
        if (r <= 0 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty() || !server.started()) return std::nullopt;
    return ":" + number;
}

// The complete lines of the state dump written so far.
std::vector<Json> readDump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<Json> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
        Json j = Json::parse(text.substr(pos, end - pos), nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

const Json* entity(const Json& line, const std::string& name) {
    for (const Json& e : line["entities"])
        if (e["name"] == name) return &e;
    return nullptr;
}

struct Pos {
    float x = 0, y = 0;
};

class Game {
public:
    std::string display, dir, dumpFile;
    Child process;

    std::optional<Pos> fighter() {
        const std::vector<Json> lines = readDump(dumpFile);
        if (lines.empty()) return std::nullopt;
        const Json* f = entity(lines.back(), "fighter");
        if (!f) return std::nullopt;
        return Pos{(*f)["pos"][0].get<float>(), (*f)["pos"][1].get<float>()};
    }
    std::uint64_t frame() {
        const std::vector<Json> lines = readDump(dumpFile);
        return lines.empty() ? 0 : lines.back()["frame"].get<std::uint64_t>();
    }
    // Waits until the game has run its first `frame` steps since it started. Absolute, because a
    // title left idle hands over to the attract mode, whose steps the dump does not count.
    bool waitForFrame(std::uint64_t frame, std::chrono::seconds limit = 20s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (this->frame() >= frame) return true;
            if (!process.running()) return false;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Waits until the game has run `frames` more steps (the dump shows its progress).
    bool waitFrames(std::uint64_t frames, std::chrono::seconds limit = 20s) {
        const std::uint64_t from = frame();
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (frame() >= from + frames) return true;
            if (!process.running()) return false;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    int shotsSpawned(std::uint64_t afterFrame) {
        int n = 0;
        for (const Json& l : readDump(dumpFile))
            for (const Json& e : l["events"])
                if (e["type"] == "spawn" && e["name"] == "shot" &&
                    e["frame"].get<std::uint64_t>() > afterFrame)
                    ++n;
        return n;
    }
    void xdo(const std::string& args) { run(display, "xdotool " + args); }
};

// A PNG the game saved, as RGBA pixels (null when it cannot be read).
tv::sdl::SurfacePtr loadPicture(const std::string& path) {
    const tv::sdl::SurfacePtr raw(IMG_Load(path.c_str()));
    if (!raw) return nullptr;
    return tv::sdl::SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Pixels of a rectangle (clipped to the picture) whose red + green + blue exceed `minSum`.
int litPixels(const SDL_Surface* img, int x0, int y0, int w, int h, int minSum = 300) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img->h, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img->w, x0 + w); ++x) {
            const Uint8* p = static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4;
            n += (p[0] + p[1] + p[2]) > minSum;
        }
    return n;
}

// The first F12 picture under the data folder, waiting up to 5 s for it to be saved. The game
// writes a picture beside its name and renames it when it is complete, so a file of that name is
// the finished picture.
std::string waitForScreenshot(const std::string& data) {
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(50ms);
        std::error_code ec;
        if (fs::exists(data, ec))
            for (const auto& f : fs::recursive_directory_iterator(data, ec))
                if (f.path().extension() == ".png" &&
                    f.path().filename().string().rfind("screenshot-", 0) == 0)
                    return f.path();
    }
    return {};
}

// Where the world camera puts a point on a window of the given pixel size (wider than tall): a
// 35.9-unit-tall view around y = -0.25.
Pos toPixel(Pos world, int width, int height) {
    const float ppu = static_cast<float>(height) / 35.9f;
    return {static_cast<float>(width) / 2 + world.x * ppu,
            static_cast<float>(height) / 2 - (world.y + 0.25f) * ppu};
}

// Each test runs the game on a display of its own (or the one given) with a fresh data folder,
// settings file and state dump.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (findProgram("xdotool").empty())
            GTEST_SKIP()
                << "xdotool is not installed (scripts/bootstrap installs it); window test skipped";
        const char* given = std::getenv("DISPLAY");
        if (given && *given) {
            g.display = given;
        } else {
            const std::string xvfb = findProgram("Xvfb");
            if (xvfb.empty())
                GTEST_SKIP()
                    << "no DISPLAY and Xvfb is not installed (scripts/bootstrap installs it); "
                       "window test skipped";
            std::optional<std::string> d = startXvfb(xvfb, server);
            ASSERT_TRUE(d) << "Xvfb did not start";
            g.display = *d;
        }
        char tmpl[] = "/tmp/talvon-window-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        g.dir = tmpl;
        g.dumpFile = g.dir + "/dump.jsonl";
        settings = g.dir + "/settings.json";
        data = g.dir + "/data";
    }

    void TearDown() override {
        g.process.stop();
        if (g.dir.empty()) return;
        if (HasFailure()) {
            std::cerr << "the game's files are kept in " << g.dir << "\n";
            return;
        }
        std::error_code ec;
        fs::remove_all(g.dir, ec);
    }

    // The environment of a game run on this display; sound goes nowhere unless `audio` says where.
    std::vector<std::string> gameEnv(std::vector<std::string> audio = {
                                         "SDL_AUDIODRIVER=dummy"}) const {
        std::vector<std::string> env = {"DISPLAY=" + g.display, "XDG_DATA_HOME=" + data,
                                        "XDG_CACHE_HOME=" + g.dir + "/cache",
                                        "SDL_RENDER_DRIVER=software"};
        env.insert(env.end(), audio.begin(), audio.end());
        return env;
    }

    // Starts the game on a scene file, waits for its window and its first steps, and focuses it.
    void launch(const std::string& scene, std::vector<std::string> env,
                std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {TALVON_BINARY, "--scene",  scene,      "--settings-file",
                                         settings,      "--dump",   g.dumpFile, "--dump-every",
                                         "3",           "--frames", "7200"};
        args.insert(args.end(), extra.begin(), extra.end());
        g.process = Child(args, env);
        ASSERT_TRUE(g.process.started());
        int st = 0;
        const std::string wid =
            run(g.display, "timeout 20 xdotool search --sync --name 'Talvon Fighter'", &st);
        ASSERT_EQ(st, 0) << "the game window did not appear";
        win = wid.substr(0, wid.find('\n'));
        // a crowded machine may take long over the first pictures; a hung game takes for ever
        ASSERT_TRUE(g.waitForFrame(3, 90s)) << "the game does not run";  // its first dump line
        g.xdo("windowfocus --sync " + win);
    }

    // An F12 picture of the window now (the file is removed once read, so the next is found).
    tv::sdl::SurfacePtr shoot();

    Json savedSettings() const {
        std::ifstream sf(settings);
        return Json::parse(sf, nullptr, false);
    }

    Child server;  // declared before the game: it ends after it
    Game g;
    std::string settings, data, win;
    const std::string stageFile = std::string(TALVON_PLATFORM_FIXTURES) + "/window_stage.json";
};

TEST_F(Window, FighterMovesAndFiresByKeysAndDragAndTheHudIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(launch(stageFile, gameEnv()));
    g.xdo("mousemove --window " + win + " 900 500");  // parked outside the fighter's way
    ASSERT_TRUE(g.waitFrames(6));
    const std::optional<Pos> start = g.fighter();
    ASSERT_TRUE(start);
    const std::uint64_t before = g.frame();
    EXPECT_EQ(g.shotsSpawned(0), 0) << "the gun fired without a finger or Fire1";

    // keys: Left steers left at the fighter's speed, Space fires
    g.xdo("keydown Left");
    std::this_thread::sleep_for(400ms);
    g.xdo("keyup Left");
    ASSERT_TRUE(g.waitFrames(6));
    const std::optional<Pos> afterKeys = g.fighter();
    ASSERT_TRUE(afterKeys);
    EXPECT_LT(afterKeys->x, start->x - 4) << "Left did not move the fighter";
    EXPECT_NEAR(afterKeys->y, start->y, 0.01f);

    g.xdo("keydown space");
    std::this_thread::sleep_for(400ms);
    g.xdo("keyup space");
    ASSERT_TRUE(g.waitFrames(6));
    EXPECT_GE(g.shotsSpawned(before), 2) << "Space did not fire";

    // the mouse as a finger: a drag to the right and up moves the fighter that way
    g.xdo("mousemove --window " + win + " 300 300 mousedown 1");
    std::this_thread::sleep_for(100ms);
    for (int i = 1; i <= 10; ++i) {
        g.xdo("mousemove --window " + win + " " + std::to_string(300 + 10 * i) + " " +
              std::to_string(300 - 5 * i));
        std::this_thread::sleep_for(30ms);
    }
    std::this_thread::sleep_for(100ms);
    g.xdo("mouseup 1");
    ASSERT_TRUE(g.waitFrames(6));
    const std::optional<Pos> afterDrag = g.fighter();
    ASSERT_TRUE(afterDrag);
    // 100 px right and 50 px up at the standard fighter's gain of 0.2 x 0.3 units a pixel
    EXPECT_NEAR(afterDrag->x - afterKeys->x, 6.0f, 1.0f);
    EXPECT_NEAR(afterDrag->y - afterKeys->y, 3.0f, 0.6f);

    // logic runs in fixed 1/60 s steps of real time, and the window gets one picture per step:
    // the software renderer's claim of vsync does not make it draw as fast as it can
    PresentCounter presents(g.display, win);
    const std::uint64_t f0 = g.frame();
    const auto t0 = std::chrono::steady_clock::now();
    if (presents.ok()) {
        // Never more than one picture a refresh, in any span; and 60 a second in at least one of
        // a few 5 s spans: a crowded machine (a CI box running other tests beside this one) can
        // starve a debug build for a while, which is the machine's doing, not the game's.
        double best = 0;
        for (int span = 0; span < 4 && std::fabs(best - 60) > 3; ++span) {
            const auto s0 = std::chrono::steady_clock::now();
            const int shown = presents.count(5000ms);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
            const double perSecond = shown / seconds;
            EXPECT_LE(perSecond, 63) << shown << " presents in " << seconds << " s";
            if (std::fabs(perSecond - 60) < std::fabs(best - 60)) best = perSecond;
        }
        EXPECT_NEAR(best, 60, 3) << "no 5 s span with 60 presents a second";
    } else {
        std::this_thread::sleep_for(1500ms);
        std::cerr << "no X DAMAGE extension here: presents are not counted\n";
    }
    const double rate =
        static_cast<double>(g.frame() - f0) /
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GT(rate, 40);
    EXPECT_LT(rate, 75);

    // F12: a picture of the window in the data folder
    g.xdo("key F12");
    const std::string png = waitForScreenshot(data);
    ASSERT_FALSE(png.empty()) << "F12 saved no screenshot under " << data;

    // F11: fullscreen, kept in the settings, while the windowed size stays the one remembered
    g.xdo("key F11");
    ASSERT_TRUE(g.waitFrames(12));

    EXPECT_EQ(g.process.stop(), 0) << "the game did not end cleanly on SIGTERM";
    const Json saved = savedSettings();
    ASSERT_FALSE(saved.is_discarded()) << "no settings file written at exit";
    EXPECT_EQ(saved["window.width"], 960);
    EXPECT_EQ(saved["window.height"], 540);
    EXPECT_EQ(saved["window.fullscreen"], 1);

    const tv::sdl::SurfacePtr img = loadPicture(png);
    ASSERT_TRUE(img) << IMG_GetError();
    ASSERT_EQ(img->w, 960);
    ASSERT_EQ(img->h, 540);
    // the HUD's "Score: " label: rectangle (120, 25, 400, 60) on a 960 x 540 window, on black sky
    EXPECT_GT(litPixels(img.get(), 120, 25, 400, 60), 100)
        << "no HUD text in the score label's area";
    EXPECT_EQ(litPixels(img.get(), 0, 440, 100, 100), 0)
        << "the empty corner is not the background";
    // the fighter itself, where the dump last saw it
    const Pos f = toPixel(*afterDrag, 960, 540);
    const int fx = static_cast<int>(f.x), fy = static_cast<int>(f.y);
    EXPECT_GT(litPixels(img.get(), fx - 15, fy - 15, 30, 30), 20)
        << "the fighter is not drawn at (" << fx << ", " << fy << ")";
}

TEST_F(Window, ResizedWindowIsDrawnAtItsNewSizeWhichTheNextRunOpensWith) {
    ASSERT_NO_FATAL_FAILURE(launch(stageFile, gameEnv()));
    // a shape of its own (not 16:9) and taller than the first size, so nothing of the old frame
    // fits
    constexpr int kW = 1200, kH = 700;
    const std::string want = std::to_string(kW) + "x" + std::to_string(kH);
    g.xdo("windowsize " + win + " " + std::to_string(kW) + " " + std::to_string(kH));
    std::string geometry;
    for (int i = 0; i < 100 && geometry.find(want) == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        geometry = run(g.display, "xdotool getwindowgeometry " + win);
    }
    ASSERT_NE(geometry.find(want), std::string::npos) << "the window was not resized: " << geometry;
    ASSERT_TRUE(g.waitFrames(12)) << "the game stopped after the resize";
    const std::optional<Pos> fighter = g.fighter();
    ASSERT_TRUE(fighter);
    g.xdo("key F12");
    const std::string png = waitForScreenshot(data);
    ASSERT_FALSE(png.empty()) << "F12 saved no screenshot under " << data;
    ASSERT_TRUE(g.waitFrames(3));

    EXPECT_EQ(g.process.stop(), 0) << "the game did not end cleanly on SIGTERM";
    const Json saved = savedSettings();
    ASSERT_FALSE(saved.is_discarded()) << "no settings file written at exit";
    EXPECT_EQ(saved["window.width"], kW);
    EXPECT_EQ(saved["window.height"], kH);
    EXPECT_EQ(saved["window.fullscreen"], 0);

    // the frame is drawn for the new size: the view is 35.9 units tall whatever the window's shape
    const tv::sdl::SurfacePtr img = loadPicture(png);
    ASSERT_TRUE(img) << IMG_GetError();
    ASSERT_EQ(img->w, kW);
    ASSERT_EQ(img->h, kH);
    const Pos f = toPixel(*fighter, kW, kH);  // near the bottom, below the first size's 540 rows
    EXPECT_GT(litPixels(img.get(), static_cast<int>(f.x) - 15, static_cast<int>(f.y) - 15, 30, 30),
              20)
        << "the fighter is not drawn at (" << f.x << ", " << f.y << ")";
    const Pos rock = toPixel({-12, 6}, kW, kH);  // the big rock: brown, not bright
    EXPECT_GT(litPixels(img.get(), static_cast<int>(rock.x) - 15, static_cast<int>(rock.y) - 15, 30,
                        30, 150),
              100)
        << "the big rock is not drawn at (" << rock.x << ", " << rock.y << ")";
    EXPECT_EQ(litPixels(img.get(), 0, kH - 100, 100, 100), 0)
        << "the empty corner is not the background";

    // the next run opens its window at the remembered size
    const std::string next = g.dir + "/next.png";
    Child again({TALVON_BINARY, "--scene", stageFile, "--settings-file", settings, "--screenshot",
                 next, "--frames", "20"},
                gameEnv());
    ASSERT_TRUE(again.started());
    ASSERT_EQ(again.wait(30s), 0) << "the second run failed";
    const tv::sdl::SurfacePtr nextImg = loadPicture(next);
    ASSERT_TRUE(nextImg) << IMG_GetError();
    EXPECT_EQ(nextImg->w, kW);
    EXPECT_EQ(nextImg->h, kH);
}

// What SDL's disk audio driver writes: the device's stream as the mixer opens it, 16-bit stereo
// frames at 44.1 kHz, at about the pace a sound card would take them.
class Recording {
public:
    explicit Recording(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    long frames() const {
        struct stat st {};
        return ::stat(path_.c_str(), &st) == 0 ? static_cast<long>(st.st_size / 4) : 0;
    }
    std::vector<std::int16_t> samples() const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<std::int16_t> s(bytes.size() / 4 * 2);
        std::memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }
    // The first frame that is not silence; -1 while there is none.
    static long firstSound(const std::vector<std::int16_t>& s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] != 0) return static_cast<long>(i / 2);
        return -1;
    }
    // Waits (up to 20 s) until the device has taken this many frames.
    bool waitForFrames(long frames) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (this->frames() < frames && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return this->frames() >= frames;
    }
    // Waits (up to 10 s) for the first frame that is not silence; -1 when none came.
    long waitForSound() const {
        long heard = -1;
        for (int i = 0; i < 500 && heard < 0; ++i) {
            heard = firstSound(samples());
            if (heard < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return heard;
    }

private:
    std::string path_;
};

// Frames [from, to) of a recording against a looping stereo tune that began at frame `start`:
// the one gain that fits them best, what is left unexplained (a share of the recording's energy)
// and the recording's loudness.
struct TuneFit {
    double gain = 0, residual = 1, rms = 0;
};
TuneFit fitTune(const std::vector<std::int16_t>& rec, const std::vector<std::int16_t>& tune,
                long start, long from, long to) {
    const long tuneFrames = static_cast<long>(tune.size() / 2);
    to = std::min(to, static_cast<long>(rec.size() / 2));
    double xy = 0, yy = 0, xx = 0;
    for (long i = std::max(from, 0L); i < to; ++i) {
        const long j = ((i - start) % tuneFrames + tuneFrames) % tuneFrames;
        for (int c = 0; c < 2; ++c) {
            const double x = rec[static_cast<std::size_t>(2 * i + c)],
                         y = tune[static_cast<std::size_t>(2 * j + c)];
            xy += x * y;
            yy += y * y;
            xx += x * x;
        }
    }
    TuneFit f;
    if (to <= from || xx == 0) return f;
    f.gain = yy > 0 ? xy / yy : 0;
    f.residual = (xx - 2 * f.gain * xy + f.gain * f.gain * yy) / xx;
    f.rms = std::sqrt(xx / static_cast<double>(2 * (to - from)));
    return f;
}

TEST_F(Window, TheStageTunePlaysAndTheGunIsHeardOverIt) {
    if (!tv::sdl::haveArt()) GTEST_SKIP() << "this build has no sound to play";
    const tv::sdl::Sound tune = tv::sdl::makeSound("music_stage1");
    ASSERT_TRUE(tune.music);
    ASSERT_EQ(tune.channels, 2);
    ASSERT_EQ(tune.sampleRate, 44100);
    constexpr long kRate = 44100;
    constexpr double kVolume = 0.3;

    // the fixture stage with the tune on its camera, as the stages play theirs
    std::ifstream fixture(stageFile);
    Json stage = Json::parse(fixture, nullptr, false, true);
    ASSERT_FALSE(stage.is_discarded());
    for (Json& e : stage["entities"])
        if (e["name"] == "camera")
            e["audio"] = {
                {"clip", "music_stage1"}, {"loop", true}, {"play", true}, {"volume", kVolume}};
    const std::string scene = g.dir + "/sound_stage.json";
    std::ofstream(scene) << stage.dump(1);

    const Recording rec(g.dir + "/sound.raw");
    ASSERT_NO_FATAL_FAILURE(
        launch(scene, gameEnv({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + rec.path()})));
    const long heard = rec.waitForSound();
    ASSERT_GE(heard, 0) << "the sound device got nothing but silence";
    ASSERT_TRUE(rec.waitForFrames(heard + kRate * 8 / 10))
        << "the sound device stopped taking sound";

    // Space held for 0.8 s; then, once the last shot has rung out, a second of the tune alone
    const long quietTo = rec.frames();
    const std::uint64_t beforeFire = g.frame();
    g.xdo("keydown space");
    const long fireFrom = rec.frames();
    std::this_thread::sleep_for(800ms);
    const long fireTo = rec.frames();
    g.xdo("keyup space");
    const long released = rec.frames();
    ASSERT_TRUE(rec.waitForFrames(released + kRate * 3 / 2));
    EXPECT_GE(g.shotsSpawned(beforeFire), 4) << "Space did not fire";
    EXPECT_EQ(g.process.stop(), 0) << "the game did not end cleanly on SIGTERM";

    const std::vector<std::int16_t> samples = rec.samples();
    // where the tune began: its first frames line up with the recording's first sound
    long start = heard;
    double best = 2;
    for (long o = heard - 4096; o <= heard; ++o)
        if (const TuneFit f = fitTune(samples, tune.samples, o, heard, heard + 4096);
            f.residual < best) {
            best = f.residual;
            start = o;
        }

    const TuneFit quiet = fitTune(samples, tune.samples, start, heard, quietTo);
    EXPECT_LT(quiet.residual, 1e-3)
        << "before the gun fired, the sound was not the stage tune alone";
    EXPECT_NEAR(quiet.gain, kVolume, 0.02) << "the tune is not at its source's volume";
    EXPECT_GT(quiet.rms, 300) << "the tune is (nearly) silent";

    const TuneFit firing = fitTune(samples, tune.samples, start, fireFrom, fireTo);
    EXPECT_GT(firing.residual, 0.05) << "firing added nothing to the tune";
    EXPECT_GT(firing.rms, 1.3 * quiet.rms) << "firing did not make the sound louder";

    // the shots rang out and the tune went on, neither restarted nor changed in volume
    const TuneFit after =
        fitTune(samples, tune.samples, start, released + kRate / 2, released + kRate * 3 / 2);
    EXPECT_LT(after.residual, 1e-3)
        << "after the gun stopped, the sound was not the stage tune alone";
    EXPECT_NEAR(after.gain, quiet.gain, 1e-3);
}

TEST_F(Window, TheIdleTitleShowsTheAttractModeUntilAKeyIsPressed) {
    ASSERT_NO_FATAL_FAILURE(launch("2", gameEnv(), {"--attract-after", "4"}));
    g.xdo("mousemove --window " + win + " 5 5");  // moved once, then left alone
    // the title runs until the attract mode takes the screen; then the title's own steps stop
    // (still for a second and a half: a crowded machine can hold up the title itself for a while)
    std::uint64_t still = 0;
    for (int i = 0; i < 100 && still == 0; ++i) {
        const std::uint64_t f = g.frame();
        std::this_thread::sleep_for(1500ms);
        if (g.frame() == f) still = f;
    }
    ASSERT_NE(still, 0u) << "the title kept running: no attract mode after 150 s of waiting";
    EXPECT_LT(still, 60u * 12)
        << "the attract mode started far later than 4 s after the last input";
    std::this_thread::sleep_for(1500ms);

    // F12 is not input: it pictures the attract game, with its HUD and its caption (a debug build
    // on a busy machine may still be fading the stage in: another picture a little later)
    tv::sdl::SurfacePtr img;
    for (int attempt = 0; attempt < 8; ++attempt) {
        g.xdo("key F12");
        const std::string png = waitForScreenshot(data);
        ASSERT_FALSE(png.empty()) << "F12 saved no screenshot under " << data;
        img = loadPicture(png);
        ASSERT_TRUE(img) << IMG_GetError();
        if (litPixels(img.get(), 120, 25, 400, 60) > 100) break;
        fs::remove(png);
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GT(litPixels(img.get(), 120, 25, 400, 60), 100)
        << "no HUD of a stage in the attract mode's picture";
    int yellow = 0;  // the caption's pale yellow text, 84 to 94 % down the window
    for (int y = 455; y < 505; ++y)
        for (int x = 150; x < 810; ++x) {
            const Uint8* p = static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4;
            yellow += p[0] > 200 && p[1] > 180 && p[2] < 170;
        }
    EXPECT_GT(yellow, 100) << "no caption at the bottom of the attract mode";
    EXPECT_EQ(g.frame(), still) << "the title ran behind the attract mode";

    // any key gives the title back where it stood
    g.xdo("key x");
    ASSERT_TRUE(g.waitFrames(30)) << "the title did not come back after a key";
    EXPECT_EQ(readDump(g.dumpFile).back()["scene"], 2);
    EXPECT_EQ(g.process.stop(), 0);
    const Json saved = savedSettings();
    ASSERT_FALSE(saved.is_discarded());
    EXPECT_FALSE(saved.contains("stage")) << "the attract mode stored a stage";
    EXPECT_EQ(saved.value("HighS", 0), 0) << "the attract mode stored a best score";
}

// Pixels of a rectangle in the cyan of the engine's panels' frame (the quit question, options).
int panelFrame(const SDL_Surface* img, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img->h, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img->w, x0 + w); ++x) {
            const Uint8* p = static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4;
            n += p[2] > 200 && p[1] > 140 && p[1] < 215 && p[0] < 140;
        }
    return n;
}

tv::sdl::SurfacePtr Window::shoot() {
    g.xdo("key F12");
    const std::string png = waitForScreenshot(data);
    EXPECT_FALSE(png.empty()) << "F12 saved no screenshot under " << data;
    if (png.empty()) return nullptr;
    tv::sdl::SurfacePtr img = loadPicture(png);
    EXPECT_TRUE(img) << IMG_GetError();
    std::error_code ec;
    fs::remove(png, ec);
    return img;
}

TEST_F(Window, PShowsThePauseScreenAndItsQuitAsksBeforeTheGameEnds) {
    std::ifstream fixture(stageFile);
    Json stage = Json::parse(fixture, nullptr, false, true);
    ASSERT_FALSE(stage.is_discarded());
    for (Json& e : stage["entities"])
        if (e["name"] == "camera") e["behaviours"] = {{"pause", Json::object()}};
    const std::string scene = g.dir + "/pause_stage.json";
    std::ofstream(scene) << stage.dump(1);
    ASSERT_NO_FATAL_FAILURE(launch(scene, gameEnv()));
    g.xdo("mousemove --window " + win + " 900 520");
    ASSERT_TRUE(g.waitFrames(6));
    const tv::sdl::SurfacePtr running = shoot();
    g.xdo("key p");
    std::this_thread::sleep_for(400ms);  // paused: the dump stands still from here
    const tv::sdl::SurfacePtr paused = shoot();
    ASSERT_TRUE(running && paused);
    EXPECT_EQ(readDump(g.dumpFile).back()["timeScale"], 0) << "P did not pause the stage";
    // the heading where the overlay puts it, and the HUD dimmed behind it
    EXPECT_GT(litPixels(paused.get(), 230, 100, 500, 90),
              litPixels(running.get(), 230, 100, 500, 90) + 300)
        << "no PAUSED heading in the picture";
    EXPECT_GT(litPixels(running.get(), 120, 25, 400, 60, 400), 100);
    EXPECT_LT(litPixels(paused.get(), 120, 25, 400, 60, 400), 20) << "the stage is not dimmed";

    // Quit on the overlay asks first; Enter (the question's first button, Quit) ends the game
    g.xdo("mousemove --window " + win + " 480 373 click 1");
    std::this_thread::sleep_for(400ms);
    const tv::sdl::SurfacePtr asked = shoot();
    ASSERT_TRUE(asked);
    EXPECT_GT(panelFrame(asked.get(), 230, 148, 500, 24), 200) << "no question in the picture";
    EXPECT_TRUE(g.process.running()) << "Quit left without asking";
    g.xdo("key Return");
    EXPECT_EQ(g.process.wait(15s), 0) << "the game did not end by itself after Quit";
    const Json saved = savedSettings();
    ASSERT_FALSE(saved.is_discarded()) << "no settings file written before leaving";
    EXPECT_EQ(saved["window.width"], 960);
}

TEST_F(Window, TheTitleAsksBeforeQuittingItsOptionsSetTheMusicAndEnterStarts) {
    if (!tv::sdl::haveArt()) GTEST_SKIP() << "this build has no sound to play";
    const tv::sdl::Sound tune = tv::sdl::makeSound("music_title");
    ASSERT_TRUE(tune.music);
    constexpr long kRate = 44100;
    const Recording rec(g.dir + "/sound.raw");
    ASSERT_NO_FATAL_FAILURE(
        launch("2", gameEnv({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + rec.path()})));
    const long heard = rec.waitForSound();
    ASSERT_GE(heard, 0) << "the title's tune was not heard";
    ASSERT_TRUE(rec.waitForFrames(heard + kRate));
    const long before = rec.frames();
    ASSERT_TRUE(g.waitFrames(60));  // past the title's fade-in

    // Escape asks whether to quit, over the title; Escape again closes the question
    g.xdo("key Escape");
    std::this_thread::sleep_for(400ms);
    const tv::sdl::SurfacePtr asked = shoot();
    g.xdo("key Escape");
    std::this_thread::sleep_for(400ms);
    const tv::sdl::SurfacePtr closed = shoot();
    ASSERT_TRUE(asked && closed);
    EXPECT_GT(panelFrame(asked.get(), 230, 148, 500, 24),
              panelFrame(closed.get(), 230, 148, 500, 24) + 200)
        << "Escape did not ask to quit, or Escape again did not close the question";
    EXPECT_TRUE(g.process.running());

    // Options, then the music five steps quieter: the tune goes on at half its volume
    g.xdo("mousemove --window " + win + " 160 460 click 1");
    std::this_thread::sleep_for(400ms);
    for (int i = 0; i < 5; ++i) {
        g.xdo("mousemove --window " + win + " 500 106 click 1");
        std::this_thread::sleep_for(150ms);
    }
    g.xdo("key Escape");
    const long quieter = rec.frames();
    ASSERT_TRUE(rec.waitForFrames(quieter + kRate * 3 / 2));

    // Enter presses the focused button, Continue: the title leaves for the game
    g.xdo("key Return");
    bool started = false;
    for (int i = 0; i < 100 && !started; ++i) {
        std::this_thread::sleep_for(100ms);
        const std::vector<Json> lines = readDump(g.dumpFile);
        started = !lines.empty() && lines.back()["scene"] != 2;
    }
    EXPECT_TRUE(started) << "Enter on the title did not start the game";
    EXPECT_EQ(g.process.stop(), 0);
    const Json saved = savedSettings();
    ASSERT_FALSE(saved.is_discarded());
    EXPECT_NEAR(saved.value("musicVolume", 1.0), 0.5, 1e-6) << "the option was not saved";

    const std::vector<std::int16_t> samples = rec.samples();
    long start = heard;
    double best = 2;
    for (long o = heard - 4096; o <= heard; ++o)
        if (const TuneFit f = fitTune(samples, tune.samples, o, heard, heard + 4096);
            f.residual < best) {
            best = f.residual;
            start = o;
        }
    const TuneFit full = fitTune(samples, tune.samples, start, heard, before);
    const TuneFit half =
        fitTune(samples, tune.samples, start, quieter + kRate / 2, quieter + kRate * 3 / 2);
    EXPECT_LT(full.residual, 1e-3) << "the title's tune alone was not what was heard";
    EXPECT_NEAR(half.gain, full.gain * 0.5, 0.02) << "the music volume did not halve the tune";
    EXPECT_LT(half.residual, 1e-3);
}

// Pixels whose colour differs clearly between two pictures of the same size, in a rectangle.
int changedPixels(const SDL_Surface* a, const SDL_Surface* b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < std::min({a->h, b->h, y0 + h}); ++y)
        for (int x = x0; x < std::min({a->w, b->w, x0 + w}); ++x) {
            const Uint8* p = static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 4;
            const Uint8* q = static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 4;
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90;
        }
    return n;
}

TEST_F(Window, TheGameOverOfferPlaysTheHouseAdWhoseSkipGivesTheScreenBack) {
    ASSERT_NO_FATAL_FAILURE(launch("16", gameEnv()));
    g.xdo("mousemove --window " + win + " 20 20");
    ASSERT_TRUE(g.waitFrames(210));  // past the screen's fade-in (3.3 s)
    const tv::sdl::SurfacePtr offered = shoot();
    auto adShown = [&] { return readDump(g.dumpFile).back()["blackboard"]["UADS"]["OPAD"]; };
    ASSERT_EQ(adShown(), false);

    // the game's own clock, which the ad counts by (a starved machine runs it slower than the wall)
    auto clock = [&] { return readDump(g.dumpFile).back()["clock"].get<double>(); };
    g.xdo("mousemove --window " + win + " 480 360 click 1");
    const double clicked = clock();
    ASSERT_TRUE(g.waitFrames(12));
    EXPECT_EQ(adShown(), true) << "the offer did not start an ad";
    const tv::sdl::SurfacePtr playing = shoot();
    // Skip's place before its five seconds: nothing happens
    g.xdo("mousemove --window " + win + " 856 496 click 1");
    ASSERT_TRUE(g.waitFrames(12));
    const tv::sdl::SurfacePtr early = shoot();
    ASSERT_TRUE(offered && playing && early);
    constexpr int kWhole = 960 * 540;
    EXPECT_GT(changedPixels(offered.get(), playing.get(), 0, 0, 960, 540), kWhole / 3)
        << "the picture hardly changed: no trailer over the screen";
    EXPECT_GT(changedPixels(offered.get(), early.get(), 0, 0, 960, 540), kWhole / 3)
        << "the ad ended before it could be skipped";

    for (int i = 0; i < 1000 && clock() < clicked + 5.6; ++i) std::this_thread::sleep_for(20ms);
    g.xdo("mousemove --window " + win + " 856 496 click 1");
    ASSERT_TRUE(g.waitFrames(12));
    const tv::sdl::SurfacePtr back = shoot();
    // well before the trailer's own end at 15 s, so it was Skip that ended it
    ASSERT_LT(clock(), clicked + 13) << "too slow a machine to tell";
    ASSERT_TRUE(back);
    // the screen as it was (its background glows on), the offer's yellow text on its row gone
    // for the super continue's white
    EXPECT_LT(changedPixels(offered.get(), back.get(), 0, 0, 960, 540), kWhole / 5)
        << "Skip did not give the game-over screen back";
    auto yellow = [](const SDL_Surface* img) {
        int n = 0;
        for (int y = 340; y < 380; ++y)
            for (int x = 250; x < 710; ++x) {
                const Uint8* p = static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4;
                n += p[0] > 200 && p[1] > 180 && p[2] < 170;
            }
        return n;
    };
    EXPECT_GT(yellow(offered.get()), 500);
    EXPECT_LT(yellow(back.get()), 50) << "the offer did not give way to the super continue";
    EXPECT_EQ(g.process.stop(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& u = *::testing::UnitTest::GetInstance();
    // ctest counts exit status 77 as skipped, so a missing tool never shows as a pass
    if (status == 0 && u.skipped_test_count() > 0 && u.failed_test_count() == 0) return 77;
    return status;
}
