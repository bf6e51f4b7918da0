// Turns SDL input events into the engine's per-step Input and the GUI pointer: the keyboard (axes,
// "Fire1", keys by name), the mouse as one finger, real touches, and game controllers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui.h"
#include "engine/input.h"
#include "platform/sdl/handles.h"

namespace tv::sdl {

// What a key does for the platform itself rather than for the game.
enum class Hotkey : std::uint8_t { None, ToggleFullscreen, Screenshot };
Hotkey hotkeyFor(const SDL_KeyboardEvent& key);

// The game's name of a key ("z", "space", "escape", "up", ...; "" when the game has no name for
// it).
std::string keyName(SDL_Keycode key);

// A stick reading -32768..32767 as -1..1.
float stickValue(Sint16 raw);
// Readings inside the dead zone give 0; the rest is rescaled so that full deflection is still 1.
float applyDeadZone(float value, float deadZone);

// Holds the controllers it opened: end it before SDL's game controller subsystem.
class InputMapper {
public:
    static constexpr float kDeadZone = 0.25f;

    // Pixel size of the drawable and size of the window in points (they differ on high-DPI
    // screens).
    void setScreen(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight);

    // Takes one event. Hotkeys are not passed to the game and are returned for the platform.
    // A controller reported added is opened here (SDL reports the ones present at start too) and
    // closed again when it is removed: only an open controller sends its events.
    Hotkey handle(const SDL_Event& e);

    // The window lost the keyboard: everything held is let go, touches are cancelled, and when
    // `pauseGame` the key "h" goes down once, as a player pausing would.
    void focusLost(bool pauseGame);

    // Fills the input for one logic step: held state, plus the keys that went down or up and the
    // touch phases since the previous step.
    void fill(Input& in);

    // The pointer for one GUI pass (mouse, or the first real finger), y down, with the presses
    // and releases since the previous pass.
    GuiPointer takePointer();

    std::size_t controllers() const { return pads_.size(); }  // that have sent input
    std::size_t connected() const { return open_.size(); }    // opened and not removed

private:
    struct TouchState {
        int id = 0;
        bool mouse = false;
        SDL_FingerID finger = 0;
        float x = 0, y = 0;    // pixels, y up
        float dx = 0, dy = 0;  // since the last step, y up
        bool reported = false;
        bool lifted = false;
        bool canceled = false;
    };
    struct Pad {
        float stickX = 0, stickY = 0;  // y down, as SDL reports it
        bool up = false, down = false, left = false, right = false, a = false, b = false,
             start = false;
    };

    void press(const std::string& name);
    void release(const std::string& name);
    void keyEvent(const SDL_KeyboardEvent& k, bool down);
    void padButton(const SDL_ControllerButtonEvent& b, bool down);
    void releasePad(const Pad& p);
    TouchState* findTouch(bool mouse, SDL_FingerID finger);
    void touchDown(bool mouse, SDL_FingerID finger, float x, float yUp);
    void touchMove(bool mouse, SDL_FingerID finger, float x, float yUp);
    void touchUp(bool mouse, SDL_FingerID finger);
    int freeTouchId() const;
    float horizontal() const;
    float vertical() const;

    int pixelW_ = 960, pixelH_ = 540;
    float pointScaleX_ = 1, pointScaleY_ = 1;

    std::vector<bool> scancodes_ = std::vector<bool>(SDL_NUM_SCANCODES, false);
    std::map<std::string, int, std::less<>> held_;  // key name -> sources holding it
    std::map<SDL_Keycode, std::vector<std::string>> keyNamesHeld_;
    std::vector<std::string> down_, up_;

    std::map<SDL_JoystickID, Pad> pads_;
    std::map<SDL_JoystickID, ControllerPtr> open_;
    std::vector<TouchState> touches_;

    GuiPointer pointer_;
    std::optional<SDL_FingerID> pointerFinger_;
    InputDevice device_ =
        InputDevice::Keyboard;  // a desktop has one  // the real finger driving the pointer
};

}  // namespace tv::sdl
