// Fixture scenes for the terrain tests: entities written as scene-file JSON in one line each.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

#include "../engine/test_support.h"
#include "game/register.h"

namespace tv::test {

// One placed entity; `radius` 0 gives no trigger volume, `behaviours` is the JSON object body.
inline std::string piece(const std::string& name, const std::string& tag, float x, float y,
                         float radius, const std::string& behaviours = "", float rotZ = 0) {
    std::ostringstream o;
    o.precision(9);
    o << R"({"name": ")" << name << R"(", "tag": ")" << tag << R"(", "pos": [)" << x << ", " << y
      << "], \"rotZ\": " << rotZ;
    if (radius > 0) o << R"(, "collider": {"circle": )" << radius << "}";
    o << R"(, "behaviours": {)" << behaviours << "}}";
    return o.str();
}

// A scene of placed entities and templates.
inline std::string sceneOf(std::initializer_list<std::string> entities,
                           std::initializer_list<std::string> templates = {}) {
    auto join = [](std::initializer_list<std::string> list) {
        std::string out;
        for (const auto& e : list) out += (out.empty() ? "" : ",\n") + e;
        return out;
    };
    return R"({"templates": [)" + join(templates) + R"(], "entities": [)" + join(entities) + "]}";
}

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace tv::test
