// Input of one frame, filled by the platform (or the simulator's input script) before the frame.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// What the player last used: prompts are worded for it.
enum class InputDevice : std::uint8_t { Touch, Keyboard, Controller };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    float x = 0, y = 0;    // pixels, origin at the bottom-left, y up
    float dx = 0, dy = 0;  // movement since the last frame, pixels, y up
    TouchPhase phase = TouchPhase::Began;
};

struct Input {
    float horizontal = 0;  // axis "Horizontal", -1 .. 1
    float vertical = 0;    // axis "Vertical", -1 .. 1
    float fire1 = 0;       // button "Fire1", 0 or 1
    std::vector<std::string> keysHeld;
    std::vector<std::string> keysDown;        // went down this frame
    std::vector<std::string> keysUp;          // went up this frame
    std::vector<Touch> touches;               // the first is the first touch
    InputDevice device = InputDevice::Touch;  // what the player last used, as the platform sees it

    float axis(std::string_view name) const {
        if (name == "Horizontal") return horizontal;
        if (name == "Vertical") return vertical;
        if (name == "Fire1") return fire1;
        return 0;
    }
    bool key(std::string_view k) const { return has(keysHeld, k); }
    bool keyDown(std::string_view k) const { return has(keysDown, k); }
    bool keyUp(std::string_view k) const { return has(keysUp, k); }
    int touchCount() const { return static_cast<int>(touches.size()); }

private:
    static bool has(const std::vector<std::string>& v, std::string_view k) {
        return std::find(v.begin(), v.end(), k) != v.end();
    }
};

}  // namespace tv
