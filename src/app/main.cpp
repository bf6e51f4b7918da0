// The talvon program: play the game, run the headless simulator, or check scene files.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/game.h"
#include "engine/loader.h"
#include "game/register.h"
#include "platform/headless/headless.h"

namespace {

int runCheck(const std::vector<std::string>& files) {
    std::vector<std::string> list = files;
    if (list.empty()) {
        const tv::BuildList b = tv::BuildList::bundled();
        for (std::size_t i = 0; i < b.files.size(); ++i)
            if (!b.files[i].empty()) list.push_back(b.path(static_cast<int>(i)));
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
    if (a.empty() || b.empty() || *e1 || *e2 || lw <= 0 || lh <= 0 || lw > 16384 || lh > 16384) return false;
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

    tv::SimOptions sim;
    std::string screen = "960x540";
    auto* simCmd = app.add_subcommand("sim", "Run a scene headless and dump its state as JSON Lines");
    simCmd->add_option("--scene", sim.scene, "Build number or scene file")->required();
    simCmd->add_option("--frames", sim.frames, "Frames to run (default 600)");
    simCmd->add_option("--dt", sim.dt, "Frame time in seconds (default 1/60)");
    simCmd->add_option("--input", sim.inputFile, "Input script (JSON Lines)");
    simCmd->add_option("--set", sim.sets, "Set a blackboard field: owner.field=VALUE");
    simCmd->add_option("--setting", sim.settings, "Set a stored setting: KEY=VALUE");
    simCmd->add_option("--settings-file", sim.settingsFile, "Settings file (default: a fresh temporary one)");
    simCmd->add_option("--screen", screen, "Screen size the GUI sees, WxH (default 960x540)");
    simCmd->add_option("--ads", sim.ads, "Ad service: ready|unready|fail|skip|finish (default ready)");
    simCmd->add_option("--dump", sim.dumpFile, "Write the dump here (default standard output)");
    simCmd->add_option("--dump-every", sim.dumpEvery, "Dump after every N-th frame (default: only the last)");

    std::vector<std::string> checkFiles;
    auto* checkCmd = app.add_subcommand("check", "Validate scene files (all bundled ones by default)");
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
            std::cerr << "talvon sim: --screen must be WIDTHxHEIGHT in pixels, got \"" << screen << "\"\n";
            return 2;
        }
        return tv::runSim(sim, std::cerr);
    }
    if (*checkCmd) return runCheck(checkFiles);

    (void)headless;
    std::cerr << "talvon: this build has no desktop window yet; use `talvon sim --scene N`\n";
    return 2;
}
