// The talvon program: play the game, run the headless simulator, or check scene files.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "engine/game.h"
#include "engine/loader.h"
#include "game/register.h"
#include "platform/headless/demo.h"
#include "platform/headless/headless.h"
#include "platform/headless/replay.h"
#if TALVON_HAVE_SDL
#include "platform/sdl/play.h"
#include "platform/sdl/snapshot.h"
#endif

namespace {

int runCheck(const std::vector<std::string>& files) {
    std::vector<std::string> list = files;
    if (list.empty()) {
        const tv::BuildList b = tv::BuildList::bundled();
        for (std::size_t i = 0; i < b.files.size(); ++i)
            if (!b.files[i].empty()) list.push_back(b.path(static_cast<int>(i)));
        if (list.empty()) {
            std::cerr << "talvon check: the build list names no scene files\n";
            return 1;
        }
    }
    int errors = 0;
    for (const std::string& f : list) {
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

bool parseScreen(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* e1 = nullptr;
    char* e2 = nullptr;
    const std::string a = s.substr(0, x), b = s.substr(x + 1);
    const long lw = std::strtol(a.c_str(), &e1, 10), lh = std::strtol(b.c_str(), &e2, 10);
    if (a.empty() || b.empty() || *e1 || *e2 || lw <= 0 || lh <= 0 || lw > 16384 || lh > 16384)
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Talvon Fighter: a vertical-scrolling shoot-'em-up"};
    app.require_subcommand(0, 1);

    bool headless = false;
    std::string playScene = "0";
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--scene", playScene, "Scene to start from (build number or file)");
    std::uint64_t playFrames = 0;
    std::string playScreenshot, playDump, playSettings;
    std::uint64_t playDumpEvery = 0;
    bool playUnpaced = false;
    app.add_option("--frames", playFrames,
                   "Stop after this many 1/60 s steps (default: when the window closes)");
    app.add_option("--screenshot", playScreenshot,
                   "Save the last frame as PNG here (works offscreen)");
    app.add_option("--dump", playDump, "Write the state as JSON Lines here, as `sim` does");
    app.add_option("--dump-every", playDumpEvery,
                   "Dump after every N-th step (default: only the last)");
    app.add_option("--settings-file", playSettings,
                   "Settings file (default: the user's data folder)");
    app.add_flag("--unpaced", playUnpaced, "One step per drawn frame, as fast as possible");
    bool autopilot = false;
    double minutes = 5;
    std::string recordFile, replayFile;
    std::vector<std::string> playSets;
    double attractAfter = 30;
    app.add_option("--attract-after", attractAfter,
                   "Seconds on the title without input before the attract mode plays (0: never; "
                   "default 30)")
        ->check(CLI::Range(0.0, 86400.0));
    app.add_flag("--autopilot", autopilot,
                 "With --headless: the autopilot plays the game (the headless demo)");
    app.add_option("--minutes", minutes, "Game time the headless demo plays (default 5)");
    app.add_option("--record", recordFile,
                   "With --headless --autopilot: write a replay of the run here");
    app.add_option("--replay", replayFile,
                   "Play a recorded replay back headless and check its state hashes");
    std::string shotsFolder;
    float shotsScale = 1.0f;
    app.add_option("--shots", shotsFolder,
                   "With --headless --autopilot: save the demo's screenshots here (default: a new "
                   "temporary folder)");
    app.add_option("--shots-scale", shotsScale,
                   "With --shots: shrink the 960x540 pictures by this factor (0.1 to 1)")
        ->check(CLI::Range(0.1f, 1.0f));
    app.add_option("--set", playSets,
                   "With --headless --autopilot: set a blackboard field, owner.field=VALUE");

    tv::SimOptions sim;
    std::string screen = "960x540";
    auto* simCmd =
        app.add_subcommand("sim", "Run a scene headless and dump its state as JSON Lines");
    simCmd->add_option("--scene", sim.scene, "Build number or scene file")->required();
    simCmd->add_option("--frames", sim.frames, "Frames to run (default 600)");
    simCmd->add_option("--dt", sim.dt, "Frame time in seconds (default 1/60)");
    simCmd->add_option("--input", sim.inputFile, "Input script (JSON Lines)");
    simCmd->add_option("--set", sim.sets, "Set a blackboard field: owner.field=VALUE");
    simCmd->add_option("--setting", sim.settings, "Set a stored setting: KEY=VALUE");
    simCmd->add_option("--settings-file", sim.settingsFile,
                       "Settings file (default: a fresh temporary one)");
    simCmd->add_option("--screen", screen, "Screen size the GUI sees, WxH (default 960x540)");
    simCmd->add_option("--ads", sim.ads,
                       "Ad service: ready|unready|fail|skip|finish (default ready)");
    simCmd->add_option("--dump", sim.dumpFile, "Write the dump here (default standard output)");
    simCmd->add_option("--dump-every", sim.dumpEvery,
                       "Dump after every N-th frame (default: only the last)");

    std::vector<std::string> checkFiles;
    auto* checkCmd =
        app.add_subcommand("check", "Validate scene files (all bundled ones by default)");
    checkCmd->add_option("files", checkFiles, "Scene files");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "talvon: " << e.what() << "\n";
        return 2;
    }

    if (*simCmd) {
        if (!parseScreen(screen, sim.screenW, sim.screenH)) {
            std::cerr << "talvon sim: --screen must be WIDTHxHEIGHT in pixels, got \"" << screen
                      << "\"\n";
            return 2;
        }
        return tv::runSim(sim, std::cerr);
    }
    if (*checkCmd) return runCheck(checkFiles);

    // Without a window: the simulator on the start scene, said in one line.
    auto runHeadless = [&](const char* why) {
        tv::SimOptions h;
        h.scene = playScene;
        h.frames = playFrames ? playFrames : 600;
        h.dumpFile = playDump.empty() ? "/dev/null" : playDump;
        h.dumpEvery = playDumpEvery;
        h.settingsFile = playSettings;
        std::cout << "talvon: " << why << "; running scene " << playScene
                  << " in the headless simulator for " << h.frames << " frames" << std::endl;
        return tv::runSim(h, std::cerr);
    };
    if (!replayFile.empty()) {
        const tv::ReplayResult r = tv::runReplay(replayFile);
        if (r.status != 0) {
            std::cerr << "talvon: " << r.message << "\n";
            return r.status;
        }
        std::cout << "talvon: replay " << replayFile << ": " << r.frames << " frames, " << r.checks
                  << " state checks, all the same\n";
        return 0;
    }
    auto runAutopilotDemo = [&](const char* why) {
        tv::DemoOptions d;
        d.minutes = minutes;
        d.scene = playScene;
        d.record = recordFile;
        d.sets = playSets;
        std::cout << "talvon: " << why << "; the autopilot plays " << minutes
                  << " minutes of game time from scene " << playScene << " as fast as it can"
                  << std::endl;
#if TALVON_HAVE_SDL
        std::unique_ptr<tv::sdl::Snapshotter> camera;
        std::string folder = shotsFolder;
        if (folder.empty()) {
            std::error_code ec;
            std::string tmpl =
                (std::filesystem::temp_directory_path(ec) / "talvon-demo-XXXXXX").string();
            if (!ec && ::mkdtemp(tmpl.data())) folder = tmpl;
        } else {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (ec)
                std::cerr << "talvon: cannot make the folder " << folder << ": " << ec.message()
                          << "\n";
        }
        if (!folder.empty())
            camera = tv::sdl::Snapshotter::open(
                960, 540, [](const std::string& w) { std::cerr << "talvon: " << w << "\n"; });
        if (camera) {
            std::cout << "talvon: screenshots go to " << folder << std::endl;
            d.screenshot = [&camera, folder, shotsScale](tv::Game& g, const std::string& label) {
                const std::string path = folder + "/" + label + ".png";
                const std::string e = camera->save(g, path, shotsScale);
                if (!e.empty())
                    std::cerr << "talvon: screenshot not saved to " << path << ": " << e << "\n";
            };
        }
#endif
        return tv::runDemo(d, std::cout);
    };
    if (headless && autopilot) return runAutopilotDemo("headless demo");
    if (headless) return runHeadless("--headless");
#if TALVON_HAVE_SDL
    tv::sdl::PlayOptions play;
    play.scene = playScene;
    play.frames = playFrames;
    play.screenshot = playScreenshot;
    play.dumpFile = playDump;
    play.dumpEvery = playDumpEvery;
    play.settingsFile = playSettings;
    play.unpaced = playUnpaced;
    play.attractAfter = attractAfter;
    const int status = tv::sdl::runPlay(play, std::cout, std::cerr);
    if (status == tv::sdl::kNoDisplay && playScreenshot.empty())
        return runAutopilotDemo("no display");
    return status;
#else
    return runAutopilotDemo("this build has no desktop window");
#endif
}
