/*
 * Turns SDL events into the game's input for one step. handle takes events one by one and updates
 * the shared state: a press count per key name, scancodes, pads, touches and one pointer. fill
 * then copies that state into an Input and empties the lists of changes, so it belongs once per
 * step, after that step's events; takePointer hands out the pointer separately. Names feed the key
 * lists, while scancodes and pad state feed the axes and fire. setScreen supplies the sizes that
 * mouse and finger positions are scaled by; touch y grows upwards, pointer y downwards.
 */
#include "platform/sdl/input_map.h"

#include <algorithm>
#include <cmath>

namespace tv::sdl {

namespace {

// The pause key of the game; Escape, P and a controller's Start act as it too.
constexpr const char* kPauseKey = "h";

bool isAlt(Uint16 mod) { return (mod & KMOD_ALT) != 0; }

// Of several inputs for one axis, the one pushed furthest wins.
float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

// Looks at the key and modifiers only, so a key-up or a repeat matches as well; handle acts on the
// first key-down alone.
Hotkey hotkeyFor(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    if (k == SDLK_F11) return Hotkey::ToggleFullscreen;
    if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && isAlt(key.keysym.mod))
        return Hotkey::ToggleFullscreen;
    if (k == SDLK_F12) return Hotkey::Screenshot;
    return Hotkey::None;
}

// SDL's codes for a to z and 0 to 9 are their ASCII values, so the cast yields the name: 97
// becomes "a". An empty result means the key has no name, and keyEvent then presses nothing for
// it.
std::string keyName(SDL_Keycode key) {
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return std::string(1, static_cast<char>(key));
    switch (key) {
        case SDLK_SPACE:
            return "space";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_RETURN:
            return "return";
        case SDLK_TAB:
            return "tab";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_LSHIFT:
            return "left shift";
        case SDLK_RSHIFT:
            return "right shift";
        case SDLK_LCTRL:
            return "left ctrl";
        case SDLK_RCTRL:
            return "right ctrl";
        case SDLK_LALT:
            return "left alt";
        case SDLK_RALT:
            return "right alt";
        default:
            return {};
    }
}

// The raw range is lopsided: -32768 / 32767 falls just below -1, which the clamp brings back.
float stickValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Rescales what lies beyond the dead zone to the full range, so output starts near 0 at its edge
// instead of jumping. With a zone of 0.2, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A zone of 1 or more
// returns 0 before the division could reach zero.
float applyDeadZone(float value, float deadZone) {
    const float m = std::fabs(value);
    if (m <= deadZone || deadZone >= 1) return 0;
    const float out = std::min(1.0f, (m - deadZone) / (1 - deadZone));
    return value < 0 ? -out : out;
}

// Mouse events come in window units, which on a high-density display are larger than pixels: 1600
// pixels over a window width of 800 gives a scale of 2, so x 100 becomes 200. A window size of 0
// leaves the scale at 1.
void InputMapper::setScreen(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight) {
    pixelW_ = std::max(1, pixelWidth);
    pixelH_ = std::max(1, pixelHeight);
    pointScaleX_ =
        windowWidth > 0 ? static_cast<float>(pixelW_) / static_cast<float>(windowWidth) : 1;
    pointScaleY_ =
        windowHeight > 0 ? static_cast<float>(pixelH_) / static_cast<float>(windowHeight) : 1;
}

// Counts the sources holding a name. With Enter and a pad's A both down, "return" stands at 2;
// letting go of one leaves 1, and only the last release is reported as a key-up. Each press
// therefore needs exactly one matching release.
void InputMapper::press(const std::string& name) {
    if (held_[name]++ == 0) down_.push_back(name);
}

void InputMapper::release(const std::string& name) {
    auto it = held_.find(name);
    if (it == held_.end()) return;
    if (--it->second <= 0) {
        held_.erase(it);
        up_.push_back(name);
    }
}

// Scancodes tell the physical position and serve the axes; keycodes follow the keyboard layout and
// give the names.
void InputMapper::keyEvent(const SDL_KeyboardEvent& k, bool down) {
    const SDL_Scancode sc = k.keysym.scancode;
    if (sc >= 0 && sc < SDL_NUM_SCANCODES) scancodes_[static_cast<std::size_t>(sc)] = down;
    const SDL_Keycode code = k.keysym.sym;
    if (down) {
        // A repeat must not count as another press, since only one key-up will follow it.
        if (k.repeat || keyNamesHeld_.count(code)) return;
        std::vector<std::string> names;
        if (std::string n = keyName(code); !n.empty()) names.push_back(std::move(n));
        if (code == SDLK_ESCAPE || code == SDLK_p) names.emplace_back(kPauseKey);
        for (const std::string& n : names) press(n);
        // Keeps the names this key pressed, so its key-up releases the same ones. P stores "p" and
        // the pause key; with Escape also held, the pause key's count is 2.
        keyNamesHeld_[code] = std::move(names);
    } else {
        auto it = keyNamesHeld_.find(code);
        if (it == keyNamesHeld_.end()) return;
        for (const std::string& n : it->second) release(n);
        keyNamesHeld_.erase(it);
    }
}

void InputMapper::padButton(const SDL_ControllerButtonEvent& b, bool down) {
    Pad& p = pads_[b.which];
    if (down) device_ = InputDevice::Controller;
    // the d-pad and A also work the menus, as the arrows and Enter do; B goes back as Escape
    auto menuKey = [&](bool& held, const char* key) {
        if (down && !held) press(key);
        if (!down && held) release(key);
        held = down;
    };
    switch (b.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            menuKey(p.up, "up");
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            menuKey(p.down, "down");
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            menuKey(p.left, "left");
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            menuKey(p.right, "right");
            break;
        case SDL_CONTROLLER_BUTTON_A:
            menuKey(p.a, "return");
            break;
        case SDL_CONTROLLER_BUTTON_B:
            menuKey(p.b, "escape");
            break;
        case SDL_CONTROLLER_BUTTON_START:
            if (down && !p.start) press(kPauseKey);
            if (!down && p.start) release(kPauseKey);
            p.start = down;
            break;
        default:
            break;
    }
}

// Skips lifted touches, so a finger put down again before the next fill starts a new touch. The
// mouse has one touch at most in progress, so its finger id is ignored. The pointer returned is
// good only until touches_ changes size.
InputMapper::TouchState* InputMapper::findTouch(bool mouse, SDL_FingerID finger) {
    for (TouchState& t : touches_)
        if (!t.lifted && t.mouse == mouse && (mouse || t.finger == finger)) return &t;
    return nullptr;
}

// Gives the lowest free id: with 0 and 2 taken, 1. Lifted touches still waiting to be reported
// keep theirs, so two touches in one step never share an id.
int InputMapper::freeTouchId() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(touches_.begin(), touches_.end(),
                                      [&](const TouchState& t) { return t.id == id; });
        if (!used) return id;
    }
}

void InputMapper::touchDown(bool mouse, SDL_FingerID finger, float x, float yUp) {
    if (findTouch(mouse, finger)) return;
    TouchState t;
    t.id = freeTouchId();
    t.mouse = mouse;
    t.finger = finger;
    t.x = x;
    t.y = yUp;
    touches_.push_back(t);
}

void InputMapper::touchMove(bool mouse, SDL_FingerID finger, float x, float yUp) {
    TouchState* t = findTouch(mouse, finger);
    if (!t) return;
    // Adds up the movement since the last fill: x going from 10 to 14 to 20 leaves dx at 4 + 6 =
    // 10.
    t->dx += x - t->x;
    t->dy += yUp - t->y;
    t->x = x;
    t->y = yUp;
}

void InputMapper::touchUp(bool mouse, SDL_FingerID finger) {
    // Only marks the touch; fill still has to report its end before removing it.
    if (TouchState* t = findTouch(mouse, finger)) t->lifted = true;
}

Hotkey InputMapper::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down) device_ = InputDevice::Keyboard;
            const Hotkey h = hotkeyFor(e.key);
            if (h != Hotkey::None) {
                // Alt+Enter must not also reach the game as "return"
                return down && !e.key.repeat ? h : Hotkey::None;
            }
            keyEvent(e.key, down);
            return Hotkey::None;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // touches already arrive as finger events; SDL's mouse copies of them would count twice
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Hotkey::None;
            const float px = static_cast<float>(e.button.x) * pointScaleX_;
            const float py = static_cast<float>(e.button.y) * pointScaleY_;
            // While a finger owns the pointer, the mouse still makes touches but leaves the
            // pointer alone.
            if (!pointerFinger_) {
                pointer_.x = px;
                pointer_.y = py;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                touchDown(true, 0, px, static_cast<float>(pixelH_) - py);
                if (!pointerFinger_) {
                    pointer_.down = true;
                    pointer_.pressed = true;
                }
            } else {
                touchUp(true, 0);
                // An up without a down on record, as after focusLost, gives no release.
                if (!pointerFinger_ && pointer_.down) {
                    pointer_.down = false;
                    pointer_.released = true;
                }
            }
            return Hotkey::None;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Hotkey::None;
            const float px = static_cast<float>(e.motion.x) * pointScaleX_;
            const float py = static_cast<float>(e.motion.y) * pointScaleY_;
            touchMove(true, 0, px, static_cast<float>(pixelH_) - py);
            if (!pointerFinger_) {
                pointer_.x = px;
                pointer_.y = py;
            }
            return Hotkey::None;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they scale by the pixel
            // size directly: 0.5 of 1280 is 640.
            const float px = e.tfinger.x * static_cast<float>(pixelW_);
            const float py = e.tfinger.y * static_cast<float>(pixelH_);
            const float yUp = static_cast<float>(pixelH_) - py;
            const SDL_FingerID f = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN) {
                device_ = InputDevice::Touch;
                touchDown(false, f, px, yUp);
                // The first finger down takes the pointer unless the mouse is holding it; further
                // fingers are touches only.
                if (!pointerFinger_ && !pointer_.down) {
                    pointerFinger_ = f;
                    pointer_ = {px, py, true, false, true};
                }
            } else if (e.type == SDL_FINGERMOTION) {
                touchMove(false, f, px, yUp);
            } else {
                touchUp(false, f);
            }
            if (pointerFinger_ && *pointerFinger_ == f) {
                pointer_.x = px;
                pointer_.y = py;
                if (e.type == SDL_FINGERUP) {
                    pointer_.down = false;
                    pointer_.released = true;
                    // Leaves the pointer to the next finger that goes down; fingers already down
                    // do not take it over.
                    pointerFinger_.reset();
                }
            }
            return Hotkey::None;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad& p = pads_[e.caxis.which];
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p.stickX = stickValue(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p.stickY = stickValue(e.caxis.value);
            // Half travel is needed before the pad becomes the current device, so a slightly
            // off-centre stick does not take over from the keyboard. The first raw value to count
            // is 16384 either way.
            if (std::fabs(stickValue(e.caxis.value)) > 0.5f) device_ = InputDevice::Controller;
            return Hotkey::None;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
            return Hotkey::None;
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; the pad's events carry its instance id
            if (!SDL_IsGameController(e.cdevice.which)) return Hotkey::None;
            ControllerPtr pad(SDL_GameControllerOpen(e.cdevice.which));
            if (!pad) return Hotkey::None;
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get()));
            open_.try_emplace(id, std::move(pad));  // reported twice: the extra reference closes
            return Hotkey::None;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Here `which` is already the instance id. The pad's names are released before its
            // entry goes, or they would stay held with nothing left to release them.
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                releasePad(it->second);
                pads_.erase(it);
            }
            open_.erase(e.cdevice.which);
            return Hotkey::None;
        }
        // Moves an idle pointer off the screen when it leaves the window; one that is held down
        // keeps its last position.
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && !pointer_.down)
                pointer_.x = pointer_.y = -1;
            return Hotkey::None;
        default:
            return Hotkey::None;
    }
}

void InputMapper::focusLost(bool pauseGame) {
    for (auto& [code, names] : keyNamesHeld_)
        for (const std::string& n : names) release(n);
    keyNamesHeld_.clear();
    std::fill(scancodes_.begin(), scancodes_.end(), false);
    // Clearing the pad after its releases keeps a later button-up from releasing twice; sticks
    // read as centred until they next move.
    for (auto& [id, p] : pads_) {
        releasePad(p);
        p = Pad{};
    }
    // Lifted touches are no longer found, so a late finger-up is ignored; the next fill reports
    // them as canceled, or as begun first if they are new.
    for (TouchState& t : touches_) {
        t.lifted = true;
        t.canceled = true;
    }
    if (pointer_.down) {
        pointer_.down = false;
        pointer_.released = true;
    }
    pointerFinger_.reset();
    // Comes after the releases above: had the pause key still been held, press would only have
    // raised its count and reported no key-down.
    if (pauseGame) {
        // down and up in the same step: the game sees one press of its pause key
        press(kPauseKey);
        release(kPauseKey);
    }
}

// Undoes the presses made by padButton, so a button mapped there needs a line here too. The flags
// stay set; the caller has to reset or erase the pad.
void InputMapper::releasePad(const Pad& p) {
    if (p.start) release(kPauseKey);
    if (p.up) release("up");
    if (p.down) release("down");
    if (p.left) release("left");
    if (p.right) release("right");
    if (p.a) release("return");
    if (p.b) release("escape");
}

float InputMapper::horizontal() const {
    auto key = [&](SDL_Scancode s) { return scancodes_[static_cast<std::size_t>(s)]; };
    // Opposite keys cancel to 0. On a tie strongest keeps the earlier value, so right on the
    // keyboard beats full left on a pad.
    float v = (key(SDL_SCANCODE_RIGHT) || key(SDL_SCANCODE_D) ? 1.0f : 0.0f) -
              (key(SDL_SCANCODE_LEFT) || key(SDL_SCANCODE_A) ? 1.0f : 0.0f);
    for (const auto& [id, p] : pads_) {
        v = strongest(v, (p.right ? 1.0f : 0.0f) - (p.left ? 1.0f : 0.0f));
        v = strongest(v, applyDeadZone(p.stickX, kDeadZone));
    }
    return v;
}

float InputMapper::vertical() const {
    auto key = [&](SDL_Scancode s) { return scancodes_[static_cast<std::size_t>(s)]; };
    float v = (key(SDL_SCANCODE_UP) || key(SDL_SCANCODE_W) ? 1.0f : 0.0f) -
              (key(SDL_SCANCODE_DOWN) || key(SDL_SCANCODE_S) ? 1.0f : 0.0f);
    for (const auto& [id, p] : pads_) {
        v = strongest(v, (p.up ? 1.0f : 0.0f) - (p.down ? 1.0f : 0.0f));
        v = strongest(v, -applyDeadZone(p.stickY, kDeadZone));  // SDL's stick y points down
    }
    return v;
}

void InputMapper::fill(Input& in) {
    in.horizontal = horizontal();
    in.vertical = vertical();
    // Read from the state itself rather than the names, so Enter, which shares "return" with a
    // pad's A, does not fire.
    bool fire = scancodes_[SDL_SCANCODE_SPACE];
    for (const auto& [id, p] : pads_) fire = fire || p.a;
    in.fire1 = fire ? 1.0f : 0.0f;
    in.device = device_;
    in.keysHeld.clear();
    for (const auto& [name, n] : held_) in.keysHeld.push_back(name);
    // Swapping hands the lists over without copying, and the clear below empties what came back. A
    // key tapped between two calls is in both keysDown and keysUp but not in keysHeld.
    in.keysDown.swap(down_);
    in.keysUp.swap(up_);
    down_.clear();
    up_.clear();
    in.touches.clear();
    for (TouchState& t : touches_) {
        Touch out;
        out.fingerId = t.id;
        out.x = t.x;
        out.y = t.y;
        // Tested before `lifted`, so a tap shorter than a step is Began in this call and Ended in
        // the next.
        if (!t.reported) {
            out.phase = TouchPhase::Began;  // movement before the first step is not a drag yet
        } else if (t.lifted) {
            out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            out.dx = t.dx;
            out.dy = t.dy;
        } else {
            out.dx = t.dx;
            out.dy = t.dy;
            out.phase = t.dx != 0 || t.dy != 0 ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        in.touches.push_back(out);
        t.dx = t.dy = 0;
    }
    // a touch is seen ending once; one lifted before any step is first seen beginning
    std::erase_if(touches_, [](const TouchState& t) { return t.lifted && t.reported; });
    // Has to follow the removal: set earlier, it would drop a short tap before its end was seen.
    for (TouchState& t : touches_) t.reported = true;
}

// The press and release marks last until taken, so a click that starts and ends between two calls
// shows both. Position and `down` carry on; a second call straight after gets no marks.
GuiPointer InputMapper::takePointer() {
    GuiPointer p = pointer_;
    pointer_.pressed = false;
    pointer_.released = false;
    return p;
}

}  // namespace tv::sdl
