/*
 * Steps a game of its own with the autopilot at the controls and returns the recorded run as text.
 * The scene number is checked first, then the blackboard lines are applied, and the recorder is
 * opened before the scene loads. A refusal at one of these steps returns empty text.
 */
#include "platform/web/autopilot_run.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"
#include "platform/headless/replay.h"
#include "platform/web/web_app.h"

namespace tv::web {

namespace {

constexpr const char* kRecording = "/tmp/talvon-autopilot.rec";

}  // namespace

std::string recordAutopilot(std::string_view sceneText, std::string_view sets, double seconds) {
    const std::string scene(sceneText);
    const Result<std::optional<int>> number = sceneNumberArg(scene);
    if (!number || !number.value()) return {};
    HeadlessAds ads;
    Services services;
    services.ads = &ads;
    Game g(gameRegistry(), BuildList::bundled(), services,
           std::make_unique<MemorySettingsStorage>());
    // Blank lines are skipped, and the last line needs no newline because a missing one counts as
    // the end of the text.
    for (std::size_t at = 0; at < sets.size();) {
        std::size_t end = sets.find('\n', at);
        if (end == std::string_view::npos) end = sets.size();
        if (end > at && !setBlackboard(g.state(), sets.substr(at, end - at))) return {};
        at = end + 1;
    }
    std::string text;
    {
        // This block ends the recorder's life before the file is read, since its destructor closes
        // the file.
        Recorder rec;
        if (!rec.open(kRecording, g, scene) || !g.loadScene(*number.value())) return {};
        Autopilot pilot;
        const int start = g.scene().buildNumber();
        const float dt = 1.0f / 60.0f;
        while (g.clock.time() < seconds && g.scene().buildNumber() == start &&
               g.sceneError().empty()) {
            const std::string press = pilot.decide(g, g.input);
            rec.frame(dt, g.input, press);
            g.logic(dt);
            g.guiPass(960, 540, {}, press);
            // Nothing plays sound here, so the events are taken and dropped.
            g.audio.take();
            rec.after(g);
        }
        rec.finish(g);
        if (!rec.good()) return {};
    }
    text = readRecording(kRecording);
    std::remove(kRecording);
    return text;
}

}  // namespace tv::web
