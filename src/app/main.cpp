// The talvon program: play the game, run the headless simulator, or check scene files.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/data_dir.h"
#include "app/manual.h"
#include "engine/game.h"
#include "engine/loader.h"
#include "engine/version.h"
#include "game/register.h"
#include "platform/headless/demo.h"
#include "platform/headless/headless.h"
#include "platform/headless/replay.h"
#if TALVON_HAVE_SDL
#include "platform/sdl/play.h"
#include "platform/sdl/snapshot.h"
#endif

namespace {

// What the command line asks of a run without a subcommand: play, or one of the headless runs.
struct PlayArgs {
    bool headless = false;
    std::string scene = "0";
    // 0 means no count was given. The headless simulator then runs 600 steps, and the demo that
    // stands in for the window goes by `minutes` instead.
    std::uint64_t frames = 0;
    std::string screenshot, dump, settings;
    std::uint64_t dumpEvery = 0;
    bool unpaced = false;
    bool autopilot = false;
    double minutes = 5;
    std::string record, replay;
    std::vector<std::string> sets;
    double attractAfter = 30;
    std::string shotsFolder;
    float shotsScale = 1.0f;
    bool log = false;
};

// CLI11 keeps references to the fields of `a` and writes them during app.parse, so `a` must
// outlive that call. An option left off the command line keeps its default from PlayArgs.
void addPlayOptions(CLI::App& app, PlayArgs& a) {
    app.add_flag("--headless", a.headless, "Run without a window");
    app.add_option("--scene", a.scene, "Scene to start from (build number or file)");
    app.add_option("--frames", a.frames,
                   "Stop after this many 1/60 s steps (default: when the window closes)")
        ->check(CLI::Range(std::uint64_t{0}, tv::kMaxSimFrames));
    app.add_option("--screenshot", a.screenshot,
                   "Save the last frame as PNG here (works offscreen)");
    app.add_option("--dump", a.dump, "Write the state as JSON Lines here, as `sim` does");
    app.add_option("--dump-every", a.dumpEvery,
                   "Dump after every N-th step (default: only the last)")
        ->check(CLI::Range(std::uint64_t{0}, tv::kMaxSimFrames));
    app.add_option("--settings-file", a.settings,
                   "Settings file (default: the user's data folder)");
    app.add_flag("--unpaced", a.unpaced, "One step per drawn frame, as fast as possible");
    app.add_option("--attract-after", a.attractAfter,
                   "Seconds on the title without input before the attract mode plays (0: never; "
                   "default 30)")
        ->check(CLI::Range(0.0, 86400.0));
    app.add_flag("--autopilot", a.autopilot,
                 "With --headless: the autopilot plays the game (the headless demo)");
    app.add_option("--minutes", a.minutes, "Game time the headless demo plays (default 5)")
        ->check(CLI::Range(0.0, tv::kMaxDemoMinutes));
    app.add_flag("--log", a.log,
                 "Show the game's own debug lines on standard error (also TALVON_LOG=1)");
    app.add_option("--record", a.record,
                   "With --headless --autopilot: write a replay of the run here");
    app.add_option("--replay", a.replay,
                   "Play a recorded replay back headless and check its state hashes");
    app.add_option("--shots", a.shotsFolder,
                   "With --headless --autopilot: save the demo's screenshots here (default: a new "
                   "temporary folder)");
    app.add_option("--shots-scale", a.shotsScale,
                   "With --shots: shrink the 960x540 pictures by this factor (0.1 to 1)")
        ->check(CLI::Range(0.1f, 1.0f));
    app.add_option("--set", a.sets,
                   "With --headless --autopilot: set a blackboard field, owner.field=VALUE");
}

// `screen` stays text through the parse; runSimCommand splits it into sim.screenW and sim.screenH.
struct SimArgs {
    tv::SimOptions sim;
    std::string screen = "960x540";
};

// The app owns the returned command; main tests the pointer after the parse to learn whether `sim`
// was given. As with the play options, `a` has to live until then.
CLI::App* addSimCommand(CLI::App& app, SimArgs& a) {
    auto* cmd = app.add_subcommand("sim", "Run a scene headless and dump its state as JSON Lines");
    cmd->add_option("--scene", a.sim.scene, "Build number or scene file")->required();
    cmd->add_option("--frames", a.sim.frames, "Frames to run (default 600)");
    cmd->add_option("--dt", a.sim.dt, "Frame time in seconds (default 1/60)");
    cmd->add_option("--input", a.sim.inputFile, "Input script (JSON Lines)");
    cmd->add_option("--set", a.sim.sets, "Set a blackboard field: owner.field=VALUE");
    cmd->add_option("--setting", a.sim.settings, "Set a stored setting: KEY=VALUE");
    cmd->add_option("--settings-file", a.sim.settingsFile,
                    "Settings file (default: a fresh temporary one)");
    cmd->add_option("--screen", a.screen, "Screen size the GUI sees, WxH (default 960x540)");
    cmd->add_option("--ads", a.sim.ads,
                    "Ad service: ready|unready|fail|skip|finish|house (default ready)");
    cmd->add_option("--dump", a.sim.dumpFile, "Write the dump here (default standard output)");
    cmd->add_option("--dump-every", a.sim.dumpEvery,
                    "Dump after every N-th frame (default: only the last)");
    cmd->add_flag("--autopilot", a.sim.autopilot, "The autopilot plays");
    cmd->add_flag("--until-scene-change", a.sim.untilSceneChange,
                  "Stop after the frame in which another scene loads");
    return cmd;
}

// An empty `files` after the parse stands for every scene the build list names; runCheck fills
// them in.
CLI::App* addCheckCommand(CLI::App& app, std::vector<std::string>& files) {
    auto* cmd = app.add_subcommand("check", "Validate scene files (all bundled ones by default)");
    cmd->add_option("files", files, "Scene files");
    return cmd;
}

// Goes on after a file that fails to load, so one run reports all the bad ones. Returns 0 when
// every file loads, 1 otherwise.
int runCheck(const std::vector<std::string>& files) {
    std::vector<std::string> list = files;
    if (list.empty()) {
        const tv::BuildList b = tv::BuildList::bundled();
        // The index is the build number that path() takes, so an empty entry is skipped in place;
        // removing it would shift the numbers after it.
        for (std::size_t i = 0; i < b.files.size(); ++i)
            if (!b.files[i].empty()) list.push_back(b.path(static_cast<int>(i)));
        // Without this test an empty list would pass with no errors and status 0.
        if (list.empty()) {
            std::cerr << "talvon check: the build list names no scene files\n";
            return 1;
        }
    }
    int errors = 0;
    for (const std::string& f : list) {
        // A new Game per file keeps what one scene loads from affecting the check of the next.
        tv::Game game(tv::gameRegistry(), tv::BuildList::bundled());
        auto r = tv::loadSceneFromFile(game, f, -1);
        if (r) std::cout << "ok " << f << "\n";
        else {
            std::cerr << r.error() << "\n";
            ++errors;
        }
    }
    if (errors) std::cerr << errors << " of " << list.size() << " scene files have errors\n";
    return errors ? 1 : 0;
}

// Splits at the first x: "960x540" gives "960" and "540". In "960x540x2" the second part is
// "540x2", where strtol stops at the x, so it is refused. `w` and `h` are written only on success.
bool parseScreen(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* e1 = nullptr;
    char* e2 = nullptr;
    // Named strings, because e1 and e2 point into their buffers and are read after the conversion.
    const std::string a = s.substr(0, x), b = s.substr(x + 1);
    const long lw = std::strtol(a.c_str(), &e1, 10), lh = std::strtol(b.c_str(), &e2, 10);
    // The empty tests are needed since strtol on "" also stops at the terminator. Each side must
    // be 1 to 16384; a number too big for a long comes back as LONG_MAX or LONG_MIN and fails the
    // same bounds, which also keep the casts to int exact.
    if (a.empty() || b.empty() || *e1 || *e2 || lw <= 0 || lh <= 0 || lw > 16384 || lh > 16384)
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// The size must be in a.sim before runSim gets it. A malformed one ends with 2, the status of a
// bad command line.
int runSimCommand(SimArgs& a) {
    if (!parseScreen(a.screen, a.sim.screenW, a.sim.screenH)) {
        std::cerr << "talvon sim: --screen must be WIDTHxHEIGHT in pixels, got \"" << a.screen
                  << "\"\n";
        return 2;
    }
    return tv::runSim(a.sim, std::cerr);
}

// A recording may start a bundled scene, or the scene file given with --scene (`named`).
int runReplayFile(const std::string& file, const std::string& named) {
    // An empty `named` means --scene was not given.
    const tv::ReplayResult r = tv::runReplay(file, {.anyFile = false, .namedFile = named});
    if (r.status != 0) {
        std::cerr << "talvon: " << r.message << "\n";
        return r.status;
    }
    std::cout << "talvon: replay " << file << ": " << r.frames << " frames, " << r.checks
              << " state checks, all the same\n";
    return 0;
}

// Without a window: the simulator on the start scene, said in one line.
int runHeadlessSim(const PlayArgs& a, const char* why) {
    tv::SimOptions h;
    h.scene = a.scene;
    h.frames = a.frames ? a.frames : 600;
    // The simulator's dump goes to standard output by default, so a run without --dump names
    // /dev/null to keep the state lines out of the way.
    h.dumpFile = a.dump.empty() ? "/dev/null" : a.dump;
    h.dumpEvery = a.dumpEvery;
    h.settingsFile = a.settings;
    std::cout << "talvon: " << why << "; running scene " << a.scene
              << " in the headless simulator for " << h.frames << " frames" << std::endl;
    return tv::runSim(h, std::cerr);
}

#if TALVON_HAVE_SDL
// The folder for the demo's pictures: the one asked for (made if missing) or a new temporary one;
// "" when there is none.
std::string demoShotsFolder(const std::string& asked) {
    std::error_code ec;
    if (asked.empty()) {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and tmpl then holds
        // the real name. If the system names no temporary folder or mkdtemp fails, the result is
        // empty and the demo takes no pictures.
        std::string tmpl =
            (std::filesystem::temp_directory_path(ec) / "talvon-demo-XXXXXX").string();
        return !ec && ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    std::filesystem::create_directories(asked, ec);
    if (ec) std::cerr << "talvon: cannot make the folder " << asked << ": " << ec.message() << "\n";
    return asked;
}
#endif

// The headless demo. As the no-display fallback it plays the frames asked for (or the demo's
// minutes) and takes pictures only into the --shots folder.
int runAutopilotDemo(const PlayArgs& a, const char* why, bool fallback = false) {
    tv::DemoOptions d;
    // 3600 steps of 1/60 s make a minute: --frames 1800 gives 0.5. Only the fallback converts
    // frames; a demo asked for on the command line goes by --minutes.
    d.minutes = fallback && a.frames ? static_cast<double>(a.frames) / 3600.0 : a.minutes;
    // The range check on --minutes lets 0 through, so it is refused here; written as a negation,
    // the test also refuses NaN.
    if (!(d.minutes > 0)) {
        std::cerr << "talvon: --minutes must be more than 0\n";
        return 2;
    }
    d.scene = a.scene;
    d.record = a.record;
    d.sets = a.sets;
    if (fallback) {
        std::cout << "talvon: " << why << "; the autopilot plays ";
        if (a.frames) std::cout << a.frames << " frames";
        else std::cout << d.minutes << " minutes of game time";
        std::cout << " from scene " << a.scene << " headless instead of a window"
                  << (a.shotsFolder.empty() ? ", without pictures (--shots FOLDER saves them)" : "")
                  << std::endl;
        if (!a.dump.empty() || !a.settings.empty())
            std::cout << "talvon: --dump and --settings-file are for the window and not used"
                      << std::endl;
    } else {
        std::cout << "talvon: " << why << "; the autopilot plays " << d.minutes
                  << " minutes of game time from scene " << a.scene << " as fast as it can"
                  << std::endl;
    }
#if TALVON_HAVE_SDL
    // the pictures of every scene, drawn in memory by the desktop's renderer
    std::unique_ptr<tv::sdl::Snapshotter> camera;
    // As a fallback with no --shots this stays empty and no camera is opened. A demo asked for
    // directly passes the empty name on, and demoShotsFolder makes a temporary folder.
    const std::string folder =
        fallback && a.shotsFolder.empty() ? std::string() : demoShotsFolder(a.shotsFolder);
    if (!folder.empty())
        camera = tv::sdl::Snapshotter::open(
            960, 540, [](const std::string& w) { std::cerr << "talvon: " << w << "\n"; });
    if (camera) {
        std::cout << "talvon: screenshots go to " << folder << std::endl;
        // The callback holds `camera` by reference, so the camera must live until runDemo returns,
        // which its scope here ensures. A picture that cannot be saved is reported on standard
        // error and does not end the demo.
        d.screenshot = [&camera, folder, scale = a.shotsScale](tv::Game& g,
                                                               const std::string& label) {
            const std::string path = folder + "/" + label + ".png";
            const std::string e = camera->save(g, path, scale);
            if (!e.empty())
                std::cerr << "talvon: screenshot not saved to " << path << ": " << e << "\n";
        };
    }
#endif
    return tv::runDemo(d, std::cout);
}

// The game in a window; without a display the headless demo plays instead (unless a picture of
// the window was asked for).
int runWindow(const PlayArgs& a) {
#if TALVON_HAVE_SDL
    tv::sdl::PlayOptions play;
    play.scene = a.scene;
    play.frames = a.frames;
    play.screenshot = a.screenshot;
    play.dumpFile = a.dump;
    play.dumpEvery = a.dumpEvery;
    play.settingsFile = a.settings;
    play.unpaced = a.unpaced;
    play.attractAfter = a.attractAfter;
    play.log = a.log;
    const int status = tv::sdl::runPlay(play, std::cout, std::cerr);
    // With --screenshot the status is passed on, because the demo could not give the picture of
    // the window that was asked for.
    if (status == tv::sdl::kNoDisplay && a.screenshot.empty())
        return runAutopilotDemo(a, "no display", true);
    return status;
#else
    return runAutopilotDemo(a, "this build has no desktop window", true);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Talvon Fighter: a vertical-scrolling shoot-'em-up"};
    app.require_subcommand(0, 1);
    app.formatter(tv::manualFormatter());  // --help prints the manual, for every command
    app.set_version_flag("--version", "Talvon Fighter " + tv::versionText());
    bool manPage = false;  // the build makes the man page talvon(6) with it
    // The empty group hides the flag from the manual: optionItems skips options without one.
    app.add_flag("--help-man", manPage, "Print the manual as a man page")->group("");
    PlayArgs play;
    addPlayOptions(app, play);
    SimArgs sim;
    CLI::App* simCmd = addSimCommand(app, sim);
    std::vector<std::string> checkFiles;
    CLI::App* checkCmd = addCheckCommand(app, checkFiles);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too, with exit code 0, and app.exit
        // prints their text. Real errors all end with 2 in place of CLI11's own codes.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "talvon: " << e.what() << "\n";
        return 2;
    }
    // Comes before the search for the data, so the man page can be made where no scenes are found.
    if (manPage) {
        std::cout << tv::manual(app, tv::ManualFormat::Roff);
        return 0;
    }
    // Set before any command below runs, since runCheck, for one, asks BuildList for the bundled
    // scenes. When no folder is found, every mode stops here with 1.
    if (const tv::Result<std::string> data = tv::findDataDir()) {
        tv::BuildList::setDataDir(data.value());
    } else {
        std::cerr << "talvon: " << data.error() << "\n";
        return 1;
    }

    // A CLI::App converts to true once its command was parsed.
    if (*simCmd) return runSimCommand(sim);
    if (*checkCmd) return runCheck(checkFiles);
    if (const auto n = tv::sceneNumberArg(play.scene); !n) {
        std::cerr << "talvon: --scene: " << n.error() << "\n";
        return 2;
    }
    // play.scene defaults to "0", so count() is what tells a given --scene from none. --replay
    // wins over --headless and --autopilot, which are looked at after it.
    if (!play.replay.empty())
        return runReplayFile(play.replay, app.count("--scene") ? play.scene : std::string());
    // Tested before plain --headless, which would match this case too and run the simulator.
    if (play.headless && play.autopilot) return runAutopilotDemo(play, "headless demo");
    if (play.headless) return runHeadlessSim(play, "--headless");
    return runWindow(play);
}
