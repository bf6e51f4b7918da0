// Fuzzes the scene loader with the game's own behaviours: any text gives a scene or one error
// line that names the file, never a crash; a scene that loads then plays two seconds under the
// autopilot, so the values it gave its behaviours are exercised too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/loader.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // as if it lay in the bundled scenes folder: includes of the shared stage parts resolve
    const std::string folder = std::string(TALVON_ASSETS_DIR) + "/scenes/";
    const std::string label = folder + "fuzz-input.json";
    tv::HeadlessAds ads;
    tv::Services services;
    services.ads = &ads;
    tv::Game g(tv::gameRegistry(), tv::BuildList{}, services);
    auto r = tv::loadSceneFromText(g, text, label, -1);
    if (!r) {
        const std::string& e = r.error();
        // one line naming this file or the included file at fault
        if (e.rfind(folder, 0) != 0 || e.find(".json: ") == std::string::npos ||
            e.find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    r.value().reset();
    if (!g.loadSceneText(text, label)) __builtin_trap();  // the same text without the class checks
    tv::Autopilot pilot;
    for (int i = 0; i < 120; ++i) {
        const std::string press = pilot.decide(g, g.input);
        g.logic(i % 29 == 28   ? 0.3f
                : i % 13 == 12 ? 0.0f
                               : 1.0f / 60);  // with stalls and empty frames
        g.guiPass(960, 540, {}, press);
    }
    return 0;
}
