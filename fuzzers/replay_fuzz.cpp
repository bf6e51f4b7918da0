// Fuzzes the replay reader: the first line is the recording's head, every later line a frame
// or a state hash; any bytes give values or an error, never a crash. The frames it accepts are
// played on a small stage, so nothing a recording can hold breaks the game either.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/blackboard.h"
#include "game/register.h"
#include "platform/headless/headless.h"
#include "platform/headless/replay.h"
#include "play_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = text.find('\n');
    auto head = tv::parseReplayHead(text.substr(0, nl));
    if (!head) return 0;  // not a recording: nothing more is read
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    tv::HeadlessAds ads;
    tv::Services services;
    services.ads = &ads;
    tv::Game g(tv::gameRegistry(), tv::BuildList{}, services);
    for (const auto& [k, v] : head->settings) {
        if (const int* i = std::get_if<int>(&v)) g.settings.setInt(k, *i);
        else g.settings.setFloat(k, std::get<float>(v));
    }
    blackboard(g) = head->bb;
    if (head->timeScale) g.clock.timeScale = *head->timeScale;
    if (!g.loadSceneText(tv::fuzz::kPlayScene, "play.json")) __builtin_trap();
    int frames = 0;
    while (!text.empty() && frames < 300) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty()) continue;
        auto l = tv::parseReplayLine(line);
        if (!l) return 0;  // the player stops at the first bad line
        if (l->isHash) continue;
        g.input = l->input;
        g.logic(l->dt);
        g.guiPass(960, 540, {}, l->press);
        ++frames;
    }
    return 0;
}
