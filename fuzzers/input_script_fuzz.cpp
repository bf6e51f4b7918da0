// Fuzzes the simulator's input-script reader: any text gives input lines or one error naming
// the script and line, never a crash; the lines it gives are then played on a small stage.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/register.h"
#include "platform/headless/headless.h"
#include "play_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = tv::parseInputScript(text, "fuzz.jsonl");
    if (!r) {
        if (r.error().rfind("fuzz.jsonl:", 0) != 0 || r.error().find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    tv::HeadlessAds ads;
    tv::Services services;
    services.ads = &ads;
    tv::Game g(tv::gameRegistry(), tv::BuildList{}, services);
    if (!g.loadSceneText(tv::fuzz::kPlayScene, "play.json")) __builtin_trap();
    tv::ScriptedInput script(std::move(r.value()));
    // frame numbers can be huge; play the first 300 frames as the simulator would
    for (std::uint64_t f = 1; f <= 300; ++f) {
        const std::string press = script.apply(f, g.input, &ads);
        g.logic(1.0f / 60);
        g.guiPass(960, 540, {}, press);
    }
    return 0;
}
