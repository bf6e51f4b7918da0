// Fuzzes the behaviours with extreme field values: the input picks a class and, for each of its
// number fields, one of 0, ±1, ±INT_MAX, INT_MIN, ±1e38, tiny and huge floats, the ends of the
// field's range and just past them. The loader refuses what is out of range with one line; what
// it accepts must play 60 frames without a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/game.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "game/register.h"
#include "platform/headless/autopilot.h"
#include "platform/headless/headless.h"

namespace {

// Writes the value as JSON number text. An Int field gets neither decimal point nor exponent, so
// 2147483647 stays in full and 0.5 becomes 0. Other number fields get nine significant digits,
// enough to tell any two floats apart.
std::string number(const tv::FieldInfo& f, double v) {
    char buf[40];
    if (f.type == tv::FieldType::Int) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// One input byte chooses the value by its remainder, so byte 29 gives case 11, the field's lower
// bound. Each number field thus costs exactly one byte of input.
double pick(std::uint8_t b, tv::NumberRange r) {
    switch (b % 18) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return -1;
        case 3:
            return 2147483647.0;
        case 4:
            return -2147483647.0;
        case 5:
            return -2147483648.0;
        case 6:
            return 1e38;
        case 7:
            return -1e38;
        case 8:
            // Below the smallest normal float, so it becomes subnormal when stored as one; the
            // next case is about the smallest a float can hold.
            return 1e-38;
        case 9:
            return 1.4e-45;
        case 10:
            return 3.4e38;
        case 11:
            return r.min;
        case 12:
            return r.max;
        case 13:
            // One below the range, which the loader should refuse. At a bound as large as 1e38 the
            // step is lost in rounding and the value stays the bound itself.
            return r.min - 1;
        case 14:
            return r.max + 1;
        case 15:
            return 0.5;
        case 16:
            return r.max / 2;
        default:
            return -0.5;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the class, so an empty input has nothing to test.
    if (size < 1) return 0;
    const auto classes = tv::gameRegistry().all();
    const tv::BehaviourClass& c = *classes[data[0] % classes.size()];
    std::size_t at = 1;
    std::string fields;
    // Number and bool fields take the remaining bytes in field order; references take none, as
    // they always name something the scene below defines.
    for (const tv::FieldInfo& f : c.fields) {
        std::string v;
        if (f.type == tv::FieldType::Template) v = "\"@plain\"";
        else if (f.type == tv::FieldType::Ref) v = "\"@target\"";
        else if (f.type == tv::FieldType::Int || f.type == tv::FieldType::Float ||
                 f.type == tv::FieldType::Double) {
            if (at >= size) continue;  // left at its default
            v = number(f, pick(data[at++], f.range));
        } else if (f.type == tv::FieldType::Bool) {
            if (at >= size) continue;
            v = data[at++] & 1 ? "true" : "false";
        } else {
            // Fields of other types are left out of the text and take no byte.
            continue;
        }
        fields += (fields.empty() ? "" : ", ") + ("\"" + f.name + "\": " + v);
    }
    // The class under test goes on the entity "it", amid a stage with a player, rules and camera
    // for it to act on.
    const std::string text = R"({"templates": [
      {"name": "plain", "tag": "bullet", "collider": {"circle": 0.5}},
      {"name": "ship", "tag": "player", "collider": {"circle": 0.8},
       "behaviours": {"playerScript": {"baozha": "@plain"}}}],
     "entities": [
      {"name": "camera", "camera": true, "behaviours": {"FadeInOut": {}}},
      {"name": "target", "pos": [0, 5, 0]},
      {"name": "fighter", "tag": "player", "pos": [0, -10, 0], "collider": {"circle": 0.8},
       "behaviours": {"playerScript": {"baozha": "@plain"}}},
      {"name": "rules", "behaviours": {"config": {"player": "@ship", "ctnum": 4}, "Score": {}}},
      {"name": "it", "tag": "moster", "pos": [0, 10, 0], "collider": {"circle": 1},
       "behaviours": {")" + c.name +
                             "\": {" + fields + "}}}]}";
    tv::HeadlessAds ads;
    tv::Services services;
    services.ads = &ads;
    tv::Game g(tv::gameRegistry(), tv::BuildList{}, services);
    auto r = tv::loadSceneFromText(g, text, "extreme.json", -1, tv::ClassChecks::Skip);
    if (!r) {
        const std::string& e = r.error();
        // The message must start with the file's name and hold no line break.
        if (e.rfind("extreme.json: ", 0) != 0 || e.find('\n') != std::string::npos)
            __builtin_trap();
        return 0;
    }
    // The trial scene is let go before the game loads the same text, which must then be accepted
    // again.
    r.value().reset();
    if (!g.loadSceneText(text, "extreme.json")) __builtin_trap();
    tv::Autopilot pilot;
    for (int i = 0; i < 60; ++i) {
        const std::string press = pilot.decide(g, g.input);
        // Frames 28 and 57 are stalls of 0.3 s, so large time steps meet the extreme values too.
        g.logic(i % 29 == 28 ? 0.3f : 1.0f / 60);
        g.guiPass(960, 540, {}, press);
    }
    return 0;
}
