// A small stage for the input fuzzers: the fighter with its gun, the game rules, the HUD, the
// pause and the camera fade, which between them read every kind of input.
#pragma once

namespace tv::fuzz {

inline constexpr const char* kPlayScene = R"({
  "templates": [
    { "name": "shot", "tag": "bullet", "collider": { "circle": 0.3 }, "behaviours": { "bulletScript": { "bulletSpeed": 40 } } },
    { "name": "boom" },
    { "name": "ship", "tag": "player", "collider": { "circle": 0.8 },
      "behaviours": { "playerScript": { "baozha": "@boom" },
                      "playerScriptbullet_yueya": { "bullet": "@shot", "fireRate": 0.1 } } }
  ],
  "entities": [
    { "name": "camera", "camera": true, "behaviours": { "FadeInOut": {} } },
    { "name": "fighter", "tag": "player", "pos": [0, -10, 0], "collider": { "circle": 0.8 },
      "behaviours": { "playerScript": { "baozha": "@boom" },
                      "playerScriptbullet_yueya": { "bullet": "@shot", "fireRate": 0.1 } } },
    { "name": "rock", "tag": "shitou", "pos": [0, 10, 0], "collider": { "box": [2, 2] } },
    { "name": "rules", "behaviours": { "config": { "player": "@ship", "ctnum": 4 }, "Score": {}, "pause": {} } }
  ]
})";

}  // namespace tv::fuzz
