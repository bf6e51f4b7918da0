// The game in a real window: under its own Xvfb (unless a display is given), the program runs a
// fixture stage while xdotool presses keys and drags the mouse; the state dump and an F12
// screenshot show that the fighter moved and fired and that the HUD text is drawn.
// Exits 77 (skipped for ctest) when Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sdl/handles.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
        for (const std::string& e : extraEnv) envStore.push_back(e);
        std::vector<char*> env;
        for (std::string& e : envStore) env.push_back(e.data());
        env.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0].c_str(), actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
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
    // Sends SIGTERM and waits up to `patience`; returns the exit status (-1 when it had to be killed).
    int stop(std::chrono::milliseconds patience = 5000ms) {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            const auto until = std::chrono::steady_clock::now() + patience;
            while (running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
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
    server = Child({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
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
                if (e["type"] == "spawn" && e["name"] == "shot" && e["frame"].get<std::uint64_t>() > afterFrame) ++n;
        return n;
    }
    void xdo(const std::string& args) { run(display, "xdotool " + args); }
};

TEST(Window, FighterMovesAndFiresByKeysAndDragAndTheHudIsDrawn) {
    const std::string xdotool = findProgram("xdotool");
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed (scripts/bootstrap installs it); window test skipped";
    Game g;
    Child server;
    const char* given = std::getenv("DISPLAY");
    if (given && *given) {
        g.display = given;
    } else {
        const std::string xvfb = findProgram("Xvfb");
        if (xvfb.empty()) GTEST_SKIP() << "no DISPLAY and Xvfb is not installed (scripts/bootstrap installs it); window test skipped";
        std::optional<std::string> d = startXvfb(xvfb, server);
        ASSERT_TRUE(d) << "Xvfb did not start";
        g.display = *d;
    }

    char tmpl[] = "/tmp/talvon-window-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    g.dir = tmpl;
    g.dumpFile = g.dir + "/dump.jsonl";
    const std::string settings = g.dir + "/settings.json";
    const std::string data = g.dir + "/data";
    g.process = Child({TALVON_BINARY, "--scene", std::string(TALVON_PLATFORM_FIXTURES) + "/window_stage.json",
                       "--settings-file", settings, "--dump", g.dumpFile, "--dump-every", "3", "--frames", "7200"},
                      {"DISPLAY=" + g.display, "XDG_DATA_HOME=" + data, "SDL_AUDIODRIVER=dummy",
                       "SDL_RENDER_DRIVER=software"});
    ASSERT_TRUE(g.process.started());

    int st = 0;
    const std::string wid = run(g.display, "timeout 20 xdotool search --sync --name 'Talvon Fighter'", &st);
    ASSERT_EQ(st, 0) << "the game window did not appear";
    const std::string win = wid.substr(0, wid.find('\n'));
    ASSERT_TRUE(g.waitFrames(6)) << "the game does not run";
    g.xdo("windowfocus --sync " + win);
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
        g.xdo("mousemove --window " + win + " " + std::to_string(300 + 10 * i) + " " + std::to_string(300 - 5 * i));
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

    // logic runs in fixed 1/60 s steps of real time
    const std::uint64_t f0 = g.frame();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1500ms);
    const double rate = static_cast<double>(g.frame() - f0) /
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GT(rate, 40);
    EXPECT_LT(rate, 75);

    // F12: a picture of the window in the data folder
    g.xdo("key F12");
    std::string png;
    for (int i = 0; i < 100 && png.empty(); ++i) {
        std::this_thread::sleep_for(50ms);
        std::error_code ec;
        if (fs::exists(data, ec))
            for (const auto& f : fs::recursive_directory_iterator(data, ec))
                if (f.path().extension() == ".png") png = f.path();
    }
    ASSERT_FALSE(png.empty()) << "F12 saved no screenshot under " << data;
    std::this_thread::sleep_for(200ms);  // let the file be complete

    // F11: fullscreen, kept in the settings, while the windowed size stays the one remembered
    g.xdo("key F11");
    ASSERT_TRUE(g.waitFrames(12));

    EXPECT_EQ(g.process.stop(), 0) << "the game did not end cleanly on SIGTERM";
    std::ifstream sf(settings);
    const Json saved = Json::parse(sf, nullptr, false);
    ASSERT_FALSE(saved.is_discarded()) << "no settings file written at exit";
    EXPECT_EQ(saved["window.width"], 960);
    EXPECT_EQ(saved["window.height"], 540);
    EXPECT_EQ(saved["window.fullscreen"], 1);

    const tv::sdl::SurfacePtr raw(IMG_Load(png.c_str()));
    ASSERT_TRUE(raw) << IMG_GetError();
    const tv::sdl::SurfacePtr img(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->w, 960);
    ASSERT_EQ(img->h, 540);
    auto litPixels = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4;
                n += (p[0] + p[1] + p[2]) > 3 * 100;
            }
        return n;
    };
    // the HUD's "Score: " label: rectangle (120, 25, 400, 60) on a 960 x 540 window, on black sky
    EXPECT_GT(litPixels(120, 25, 400, 60), 100) << "no HUD text in the score label's area";
    EXPECT_EQ(litPixels(0, 440, 100, 100), 0) << "the empty corner is not the background";
    // the fighter itself, where the dump last saw it
    const float ppu = 540.0f / 35.4f;
    const int fx = static_cast<int>(480 + afterDrag->x * ppu), fy = static_cast<int>(270 - afterDrag->y * ppu);
    EXPECT_GT(litPixels(fx - 15, fy - 15, 30, 30), 20) << "the fighter is not drawn at (" << fx << ", " << fy << ")";

    std::error_code ec;
    fs::remove_all(g.dir, ec);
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
