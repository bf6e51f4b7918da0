// Immediate-mode GUI: behaviours draw labels, buttons and textures in each GUI pass; the pass
// records what was drawn (for the renderer and the simulator) and answers button presses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace tv {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    friend bool operator==(Rect, Rect) = default;
};

enum class TextAlign : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GuiStyle {
    int fontSize = 0;  // 0: the style's own default size
    Color textColor{1, 1, 1, 1};
    Color hoverTextColor{1, 1, 0.6f, 1};
    TextAlign align = TextAlign::MiddleCenter;
    std::string normal, hover, active;  // background textures ("" = none)
};

struct GuiSkin {
    std::string font;  // font id for the platform; "" = default
    GuiStyle label;
    GuiStyle button;
    GuiSkin();
};

enum class ScaleMode : std::uint8_t { StretchToFill, ScaleToFit };

struct GuiElement {
    enum class Kind : std::uint8_t { Label, Button, Texture };
    Kind kind = Kind::Label;
    std::string text;  // label or button text; texture id for textures
    Rect rect;
    int fontSize = 0;
    int depth = 0;
    Color color{1, 1, 1, 1};
    std::string font;
    GuiStyle style;
    ScaleMode scale = ScaleMode::StretchToFill;
    bool hover = false, pressed = false;
    std::uint32_t order = 0;
};

// Pointer state the platform hands to each GUI pass (mouse or first finger), in pixels.
struct GuiPointer {
    float x = -1, y = -1;
    bool down = false;      // held
    bool released = false;  // went up since the last pass
    bool pressed = false;   // went down since the last pass
};

class Gui {
public:
    // Current state that behaviours set during a pass.
    const GuiSkin* skin = nullptr;  // nullptr: the default skin
    Color color{1, 1, 1, 1};
    int depth = 0;

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    void label(Rect r, std::string_view text);
    // True when the pointer was released over the button after being pressed on it, or when the
    // pass was told to press the button with this text.
    bool button(Rect r, std::string_view text);
    void drawTexture(Rect r, std::string_view texture, ScaleMode mode = ScaleMode::StretchToFill);

    // While blocked, buttons are drawn but answer neither the pointer nor a press by text: an
    // engine screen is up over them.
    void setBlocked(bool blocked) { blocked_ = blocked; }
    bool blocked() const { return blocked_; }

    // Platform side.
    void beginPass(int width, int height, GuiPointer pointer, std::string pressText = {});
    const std::vector<GuiElement>& elements() const { return elements_; }
    // Texts of the buttons that answered true in this pass (recorded by replays).
    const std::vector<std::string>& clicked() const { return clicked_; }
    static const GuiSkin& defaultSkin();

private:
    void add(GuiElement e);
    std::vector<GuiElement> elements_;
    std::vector<std::string> clicked_;
    int width_ = 960, height_ = 540;
    GuiPointer pointer_;
    std::string pressText_;
    Rect pressedRect_;  // where the pointer went down (kept across passes)
    bool pressedValid_ = false;
    bool blocked_ = false;
    std::uint32_t order_ = 0;
};

}  // namespace tv
