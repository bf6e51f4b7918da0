// Immediate-mode GUI: behaviours draw labels, buttons and textures in each GUI pass; the pass
// records what was drawn (for the renderer and the simulator) and answers button presses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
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
    bool focused = false;  // the button Enter (Space, a controller's A) presses
    std::string shown;     // what the screen shows instead of `text` ("" = the text itself)
    std::uint32_t order = 0;
    const std::string& shownText() const { return shown.empty() ? text : shown; }
};

// The keys a GUI pass answers: the arrows (a d-pad) move the focus among its buttons, Enter
// (Space, a controller's A) presses the focused one.
struct GuiKeys {
    bool up = false, down = false, left = false, right = false, press = false;
    bool any() const { return up || down || left || right || press; }
};

// A button text that is a prompt rather than a choice: worded for the device, and passed over
// by the focus.
struct GuiPrompt {
    std::string text, keyboard, controller;
};

// What a pass asks of the world's picture under it: presentation only, so no rule reads it.
struct WorldLook {
    Vec2 offset;                         // world units the world is drawn moved by (a shake)
    std::vector<std::uint32_t> flashed;  // entities (by id) drawn as white silhouettes (a hit)
    bool flashes(std::uint32_t id) const {
        for (std::uint32_t f : flashed)
            if (f == id) return true;
        return false;
    }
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
    // True when the pointer was released over the button after being pressed on it, when Enter
    // went down while it had the focus, or when the pass was told to press the button with this
    // text. `shown`: other words on the screen than the text the button is known by.
    bool button(Rect r, std::string_view text, std::string_view shown = {});
    void drawTexture(Rect r, std::string_view texture, ScaleMode mode = ScaleMode::StretchToFill);

    // While blocked, buttons are drawn but answer neither the pointer nor a press by text: an
    // engine screen is up over them.
    void setBlocked(bool blocked) { blocked_ = blocked; }
    bool blocked() const { return blocked_; }

    // The world's picture under this pass: moved by `offset` world units, and the entity with
    // this id drawn white.
    void shakeWorld(Vec2 offset) { look_.offset = look_.offset + offset; }
    void flashEntity(std::uint32_t id) { look_.flashed.push_back(id); }
    const WorldLook& worldLook() const { return look_; }

    // Platform side.
    void beginPass(int width, int height, GuiPointer pointer, std::string pressText = {},
                   GuiKeys keys = {}, InputDevice device = InputDevice::Touch);
    // Ends a pass: the focus settles on a button that is still there and follows the arrows.
    void endPass();
    // The focus starts again from the first button (a new scene, a screen opened over it).
    void resetFocus() { focus_ = {}; }
    void setPrompts(const std::vector<GuiPrompt>* prompts) { prompts_ = prompts; }
    const std::vector<GuiElement>& elements() const { return elements_; }
    // Texts of the buttons that answered true in this pass (recorded by replays).
    const std::vector<std::string>& clicked() const { return clicked_; }
    static const GuiSkin& defaultSkin();

private:
    // A button of a pass by its text and how many buttons of that text came before it.
    struct ButtonId {
        std::string text;
        int nth = -1;  // -1: none
        friend bool operator==(const ButtonId&, const ButtonId&) = default;
    };
    struct Focusable {
        ButtonId id;
        Rect rect;
    };
    void add(GuiElement e);
    const GuiPrompt* prompt(std::string_view text) const;
    void moveFocus();
    std::vector<GuiElement> elements_;
    std::vector<std::string> clicked_;
    WorldLook look_;
    int width_ = 960, height_ = 540;
    GuiPointer pointer_;
    std::string pressText_;
    Rect pressedRect_;  // where the pointer went down (kept across passes)
    bool pressedValid_ = false;
    bool blocked_ = false;
    std::uint32_t order_ = 0;
    GuiKeys keys_;
    InputDevice device_ = InputDevice::Touch;
    ButtonId focus_;                  // nth -1: the first button of the pass
    ButtonId pointerFocus_;           // a button the pointer went down on, focused next pass
    bool ringShown_ = false;          // keys were used since the pointer last was
    std::vector<Focusable> buttons_;  // of this pass, in drawing order
    const std::vector<GuiPrompt>* prompts_ = nullptr;
};

}  // namespace tv
