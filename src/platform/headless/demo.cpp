/*
 * Plays the game under the autopilot at a fixed 1/60 s step, without waiting for real time, and
 * reports the run. Setup problems return 2 before the first frame. Each frame then asks the pilot
 * for input, records it if wanted, steps logic and GUI, and updates the summary. A scene error
 * ends the run with 1; reaching the time limit returns 0.
 */
#include "platform/headless/demo.h"

#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>

#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"
#include "platform/headless/replay.h"

namespace tv {

int runDemo(const DemoOptions& o, std::ostream& out, DemoSummary* summaryOut) {
    HeadlessAds ads;
    Services services;
    services.ads = &ads;
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(o.minutes > 0 && o.minutes <= kMaxDemoMinutes)) {
        out << "demo: --minutes must be a number of minutes from 0 to " << kMaxDemoMinutes
            << " (more than 0)\n";
        return 2;
    }
    Game g(gameRegistry(), BuildList::bundled(), services,
           std::make_unique<MemorySettingsStorage>());
    // Applied before the scene loads, so behaviours that read the blackboard at their creation
    // already see these values.
    for (const std::string& s : o.sets)
        if (Result<void> r = setBlackboard(g.state(), s); !r) {
            out << "demo: " << r.error() << "\n";
            return 2;
        }
    Recorder rec;
    if (!o.record.empty() && !rec.open(o.record, g, o.scene)) {
        out << "demo: cannot write the recording " << o.record << "\n";
        return 2;
    }
    const Result<std::optional<int>> number = sceneNumberArg(o.scene);
    if (!number) {
        out << "demo: --scene: " << number.error() << "\n";
        return 2;
    }
    // A scene argument that yields no number is taken as the path of a scene file.
    Result<void> loaded = number.value() ? g.loadScene(*number.value()) : g.loadSceneFile(o.scene);
    if (!loaded) {
        out << "demo: " << loaded.error() << "\n";
        return 2;
    }
    DemoSummary sum;
    sum.scenes.push_back(g.scene().buildNumber());
    Autopilot pilot;
    const auto t0 = std::chrono::steady_clock::now();
    const double limit = o.minutes * 60.0;
    const float dt = 1.0f / 60.0f;
    double realGame = 0;  // real seconds of play at 1/60 s per frame
    int lastScene = g.scene().buildNumber();
    std::uint64_t shotAt = 150;  // a picture once a scene has faded in
    int shots = 0;
    auto shoot = [&](const std::string& what) {
        char n[16];
        std::snprintf(n, sizeof n, "%02d-", ++shots);
        o.screenshot(g, n + what);
    };
    out << std::fixed << std::setprecision(1);
    out << "demo: scene " << lastScene << " at 0.0 s\n";
    while (realGame < limit) {
        const std::string press = pilot.decide(g, g.input);
        // Recorded before the logic step, so the recording holds the input as the pilot gave it to
        // this frame.
        if (!o.record.empty()) rec.frame(dt, g.input, press);
        g.logic(dt);
        g.guiPass(960, 540, {}, press);
        g.audio.take();  // the demo is silent
        if (!o.record.empty()) rec.after(g);
        realGame += dt;
        ++sum.frames;
        sum.maxEntities = std::max(sum.maxEntities, g.scene().liveCount());
        sum.maxRoutines = std::max(sum.maxRoutines, g.pendingRoutines());
        // 3600 frames are one minute of play; a shorter run leaves this reading at its default.
        if (sum.frames == 3600) sum.atMinute = memoryUse();
        if (g.scene().buildNumber() != lastScene) {
            lastScene = g.scene().buildNumber();
            sum.scenes.push_back(lastScene);
            out << "demo: scene " << lastScene << " at " << realGame << " s, score "
                << blackboard(g).config.playerScore << ", best " << blackboard(g).config.HighS
                << ", lives " << blackboard(g).config.playerNum << "\n";
            // Counted anew from each change, 2.5 s at 60 frames a second, so a scene left sooner
            // gets no picture.
            shotAt = sum.frames + 150;
        }
        if (o.screenshot && sum.frames == shotAt) shoot("scene" + std::to_string(lastScene));
        // Leaves without a summary and with summaryOut untouched, but still closes the recording
        // so that the frames up to the error are kept.
        if (!g.sceneError().empty()) {
            out << "demo: " << g.sceneError() << "\n";
            if (!o.record.empty()) rec.finish(g);
            return 1;
        }
    }
    if (!o.record.empty()) rec.finish(g);
    if (o.screenshot) shoot("end");
    sum.atEnd = memoryUse();
    sum.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sum.gameSeconds = g.clock.time();
    sum.score = blackboard(g).config.playerScore;
    sum.best = blackboard(g).config.HighS;
    sum.livesLost = blackboard(g).config.dead;
    out << "demo: summary: scenes";
    for (int s : sum.scenes) out << " " << s;
    out << "; score " << sum.score << "; best " << sum.best << "; fighters lost " << sum.livesLost
        << "; " << sum.frames << " frames; " << std::setprecision(0) << realGame << " s of play in "
        << std::setprecision(2) << sum.realSeconds << " s (" << std::setprecision(0)
        << (sum.realSeconds > 0 ? realGame / sum.realSeconds : 0) << "x real time); at most "
        << sum.maxEntities << " entities and " << sum.maxRoutines << " pending routines\n";
    if (summaryOut) *summaryOut = sum;
    return 0;
}

}  // namespace tv
