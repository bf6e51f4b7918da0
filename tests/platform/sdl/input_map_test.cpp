// The desktop input mapping: keys to axes, "Fire1" and key names; the mouse as one finger; real
// fingers; controllers with their dead zone; focus loss.
#include "platform/sdl/input_map.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tv::sdl {
namespace {

// The scancode is the key's place on the board and the keycode its label; they are passed apart so
// that a case can make them disagree, as on another keyboard layout. The event starts zeroed, so
// every field not set here reads as 0.
SDL_Event key(SDL_Scancode sc, SDL_Keycode code, bool down, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Positions are in window points with y down. The default `which` of 0 stands for an ordinary
// mouse; SDL_TOUCH_MOUSEID marks the copies SDL makes of finger events.
SDL_Event mouseButton(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y down, not in pixels: on a
// 960 by 540 screen (0.5, 0.25) is the pixel (480, 135).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The raw SDL reading, from -32768 to 32767; on a stick's Y axis negative is up, the reverse of
// the game's vertical axis.
SDL_Event padAxis(SDL_JoystickID pad, Uint8 axis, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = v;
    return e;
}

SDL_Event padButton(SDL_JoystickID pad, Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
}

// One key with what Input must read while it is held. `names` is compared with keysDown as it
// stands, so its order counts: Escape must list "escape" before "h".
struct KeyCase {
    SDL_Scancode sc;
    SDL_Keycode code;
    float horizontal, vertical, fire1;
    std::vector<std::string> names;  // what goes down
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

// One mapper and one Input run through a press and a release with a fill after each, so the second
// half also shows that fill overwrites what the first left behind.
TEST_P(KeyMapping, HeldKeyGivesItsAxisFireAndNames) {
    const KeyCase& c = GetParam();
    InputMapper m;
    Input in;
    m.handle(key(c.sc, c.code, true));
    m.fill(in);
    EXPECT_EQ(in.horizontal, c.horizontal);
    EXPECT_EQ(in.vertical, c.vertical);
    EXPECT_EQ(in.fire1, c.fire1);
    EXPECT_EQ(in.keysDown, c.names);
    // Only the number of held names is compared, so no order is demanded of keysHeld.
    EXPECT_EQ(in.keysHeld.size(), c.names.size());
    m.handle(key(c.sc, c.code, false));
    m.fill(in);
    EXPECT_EQ(in.horizontal, 0);
    EXPECT_EQ(in.vertical, 0);
    EXPECT_EQ(in.fire1, 0);
    EXPECT_TRUE(in.keysHeld.empty());
    // Both lists are sorted first because the order in which names go up is not part of the rule;
    // a key with two names, such as Escape, may release them either way round.
    std::vector<std::string> up = in.keysUp, want = c.names;
    std::sort(up.begin(), up.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(up, want);
}

// Z, J and H move no axis and do not fire, they only give their names. Escape and P give the pause
// key "h" on top of their own.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    ::testing::Values(KeyCase{SDL_SCANCODE_RIGHT, SDLK_RIGHT, 1, 0, 0, {"right"}},
                      KeyCase{SDL_SCANCODE_LEFT, SDLK_LEFT, -1, 0, 0, {"left"}},
                      KeyCase{SDL_SCANCODE_UP, SDLK_UP, 0, 1, 0, {"up"}},
                      KeyCase{SDL_SCANCODE_DOWN, SDLK_DOWN, 0, -1, 0, {"down"}},
                      KeyCase{SDL_SCANCODE_D, SDLK_d, 1, 0, 0, {"d"}},
                      KeyCase{SDL_SCANCODE_A, SDLK_a, -1, 0, 0, {"a"}},
                      KeyCase{SDL_SCANCODE_W, SDLK_w, 0, 1, 0, {"w"}},
                      KeyCase{SDL_SCANCODE_S, SDLK_s, 0, -1, 0, {"s"}},
                      KeyCase{SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0, 1, {"space"}},
                      KeyCase{SDL_SCANCODE_Z, SDLK_z, 0, 0, 0, {"z"}},
                      KeyCase{SDL_SCANCODE_J, SDLK_j, 0, 0, 0, {"j"}},
                      KeyCase{SDL_SCANCODE_H, SDLK_h, 0, 0, 0, {"h"}},
                      KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0, 0, {"escape", "h"}},
                      KeyCase{SDL_SCANCODE_P, SDLK_p, 0, 0, 0, {"p", "h"}},
                      // the axes follow the key's place, the names its label (an AZERTY Q is "a")
                      KeyCase{SDL_SCANCODE_A, SDLK_q, -1, 0, 0, {"q"}}));

// A fill hands over the presses gathered since the one before. The repeat arrives after the first
// press was handed over, so if it were taken for a press, keyDown would be true a second time.
TEST(InputMapping, KeyGoesDownOnceAndRepeatsAreIgnored) {
    InputMapper m;
    Input in;
    m.handle(key(SDL_SCANCODE_Z, SDLK_z, true));
    m.fill(in);
    EXPECT_TRUE(in.keyDown("z"));
    m.handle(key(SDL_SCANCODE_Z, SDLK_z, true, 0, true));
    m.fill(in);
    EXPECT_FALSE(in.keyDown("z"));
    EXPECT_TRUE(in.key("z"));
    // a press and release between two steps is still seen going down, and up
    m.handle(key(SDL_SCANCODE_J, SDLK_j, true));
    // No fill comes between press and release, so the mapper has to keep the two edges apart from
    // the held state: with the held state alone this tap would vanish.
    m.handle(key(SDL_SCANCODE_J, SDLK_j, false));
    m.fill(in);
    EXPECT_TRUE(in.keyDown("j"));
    EXPECT_TRUE(in.keyUp("j"));
    EXPECT_FALSE(in.key("j"));
}

// Left gives -1 and D gives +1, which add up to 0. "h" has two sources here, the H key and Escape,
// so its release may be reported only when the last of them lets go.
TEST(InputMapping, OppositeKeysCancelAndEscapeWithHHoldsThePauseKeyUntilBothAreUp) {
    InputMapper m;
    Input in;
    m.handle(key(SDL_SCANCODE_LEFT, SDLK_LEFT, true));
    m.handle(key(SDL_SCANCODE_D, SDLK_d, true));
    m.fill(in);
    EXPECT_EQ(in.horizontal, 0);

    m.handle(key(SDL_SCANCODE_H, SDLK_h, true));
    m.handle(key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true));
    m.fill(in);
    // Counted, because keyDown("h") would be just as true if the name were listed twice.
    EXPECT_EQ(std::count(in.keysDown.begin(), in.keysDown.end(), "h"), 1);
    m.handle(key(SDL_SCANCODE_H, SDLK_h, false));
    m.fill(in);
    EXPECT_TRUE(in.key("h"));
    EXPECT_FALSE(in.keyUp("h"));
    m.handle(key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false));
    m.fill(in);
    EXPECT_TRUE(in.keyUp("h"));
}

TEST(InputMapping, PlatformHotkeysDoNotReachTheGame) {
    InputMapper m;
    Input in;
    EXPECT_EQ(m.handle(key(SDL_SCANCODE_F11, SDLK_F11, true)), Hotkey::ToggleFullscreen);
    EXPECT_EQ(m.handle(key(SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LALT)),
              Hotkey::ToggleFullscreen);
    // Only the press is the hotkey; if the release counted as well, one Alt+Enter would toggle
    // fullscreen twice.
    EXPECT_EQ(m.handle(key(SDL_SCANCODE_RETURN, SDLK_RETURN, false, KMOD_LALT)), Hotkey::None);
    EXPECT_EQ(m.handle(key(SDL_SCANCODE_F12, SDLK_F12, true)), Hotkey::Screenshot);
    m.fill(in);
    EXPECT_TRUE(in.keysDown.empty());
    // Enter without Alt is an ordinary key
    EXPECT_EQ(m.handle(key(SDL_SCANCODE_RETURN, SDLK_RETURN, true)), Hotkey::None);
    m.fill(in);
    EXPECT_TRUE(in.keyDown("return"));
}

// Window and drawing are the same size here, so positions change only by the flip of y: 200 from
// the top of 540 becomes 340 from the bottom.
TEST(InputMapping, MouseHeldIsOneTouchAndItsDragIsTheTouchMovementWithYUp) {
    InputMapper m;
    m.setScreen(960, 540, 960, 540);
    Input in;
    m.handle(mouseMove(100, 200));
    m.fill(in);
    EXPECT_EQ(in.touchCount(), 0);  // moving without a button is no touch

    m.handle(mouseButton(100, 200, true));
    m.fill(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches[0].x, 100);
    EXPECT_EQ(in.touches[0].y, 340);

    // Two moves before one fill add up to a single movement: x from 100 to 130 gives 30, y from
    // 200 to 180 gives 20.
    m.handle(mouseMove(110, 190));
    m.handle(mouseMove(130, 180));
    m.fill(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches[0].dx, 30);
    EXPECT_EQ(in.touches[0].dy, 20);  // up the screen

    // A fill with no events in between must clear the movement, or a finger held still would go on
    // dragging.
    m.fill(in);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touches[0].dx, 0);

    // The ended touch stays listed for one fill, so that the game can see it end, and is gone at
    // the next.
    m.handle(mouseButton(130, 180, false));
    m.fill(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
    m.fill(in);
    EXPECT_EQ(in.touchCount(), 0);
}

// Points are doubled to pixels, so (100, 200) becomes (200, 400) for the pointer. The touch made
// from the same press has y up: 1080 - 400 = 680.
TEST(InputMapping, MouseIsTheGuiPointerInPixelsWithYDown) {
    InputMapper m;
    m.setScreen(1920, 1080, 960, 540);  // high-DPI: two pixels per point
    Input in;
    m.handle(mouseButton(100, 200, true));
    GuiPointer p = m.takePointer();
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 400);
    EXPECT_TRUE(p.down && p.pressed && !p.released);
    // Taking the pointer uses up its pressed and released marks, while `down` lasts as long as the
    // button is held.
    p = m.takePointer();
    EXPECT_TRUE(p.down && !p.pressed);
    m.fill(in);
    EXPECT_EQ(in.touches[0].x, 200);
    EXPECT_EQ(in.touches[0].y, 680);
    // a quick click between two passes still presses and releases
    m.handle(mouseButton(100, 200, false));
    m.handle(mouseButton(300, 100, true));
    m.handle(mouseButton(300, 100, false));
    p = m.takePointer();
    EXPECT_TRUE(p.pressed && p.released && !p.down);
    EXPECT_EQ(p.x, 600);
}

// The copy lands on the same spot as the finger, and taking it too would make two touches. The
// touch has y up, 540 - 135 = 405, while the pointer keeps 135 from the top.
TEST(InputMapping, FingersAreRealTouchesAndTheirMouseCopiesAreIgnored) {
    InputMapper m;
    m.setScreen(960, 540, 960, 540);
    Input in;
    m.handle(finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f));
    m.handle(mouseButton(480, 135, true, SDL_TOUCH_MOUSEID));
    m.fill(in);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches[0].x, 480);
    EXPECT_EQ(in.touches[0].y, 405);
    const GuiPointer p = m.takePointer();
    EXPECT_TRUE(p.pressed);
    EXPECT_EQ(p.y, 135);

    // Five more fingers, at x from 0.2 to 0.6 of the width, join the one already down and make
    // six.
    for (SDL_FingerID f = 12; f <= 16; ++f)
        m.handle(finger(SDL_FINGERDOWN, f, 0.1f * static_cast<float>(f - 10), 0.5f));
    m.fill(in);
    EXPECT_EQ(in.touchCount(), 6);  // enough to pause
    // Touches carry small numbers of their own starting at 0, not SDL's id, which is 11 for this
    // finger.
    EXPECT_EQ(in.touches[0].fingerId, 0);

    // 10/960 of the width is 10 pixels; the fraction is not exact in a float, hence the tolerance
    // below. The finger beside it sent nothing and must read as stationary.
    m.handle(finger(SDL_FINGERMOTION, 11, 0.5f + 10.0f / 960, 0.25f));
    m.fill(in);
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Moved);
    EXPECT_NEAR(in.touches[0].dx, 10, 1e-3f);
    EXPECT_EQ(in.touches[1].phase, TouchPhase::Stationary);
}

struct DeadZoneCase {
    float in, out;
};
class DeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

// With a zone of 0.25, a reading of 0.625 gives (0.625 - 0.25) / (1 - 0.25) = 0.5, and the sign is
// kept. Output thus grows from 0 at the edge instead of jumping to 0.25.
TEST_P(DeadZone, InsideGivesZeroAndTheRestIsRescaledToFull) {
    EXPECT_NEAR(applyDeadZone(GetParam().in, 0.25f), GetParam().out, 1e-6f);
}

// The edge itself, -0.25, still counts as inside, and a full push must reach 1 in either
// direction.
INSTANTIATE_TEST_SUITE_P(Readings, DeadZone,
                         ::testing::Values(DeadZoneCase{0, 0}, DeadZoneCase{0.2f, 0},
                                           DeadZoneCase{-0.25f, 0}, DeadZoneCase{0.625f, 0.5f},
                                           DeadZoneCase{-0.625f, -0.5f}, DeadZoneCase{1, 1},
                                           DeadZoneCase{-1, -1}));

// 6000 of 32767 is about 0.18 and must read as rest. The other end, -32768, is one step further
// than the positive side goes, yet vertical must be exactly 1.
TEST(InputMapping, ControllerStickAndPadGiveAxesAButtonFiresStartPauses) {
    InputMapper m;
    Input in;
    m.handle(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 6000));  // resting drift
    m.handle(padAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768));
    m.fill(in);
    EXPECT_EQ(in.horizontal, 0);
    EXPECT_EQ(in.vertical, 1);  // stick pushed up

    // The stick is centred first, so the axes that follow come from the d-pad alone.
    m.handle(padAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 0));
    m.handle(padButton(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    m.handle(padButton(3, SDL_CONTROLLER_BUTTON_A, true));
    m.handle(padButton(3, SDL_CONTROLLER_BUTTON_START, true));
    m.fill(in);
    EXPECT_EQ(in.horizontal, -1);
    EXPECT_EQ(in.vertical, 0);
    EXPECT_EQ(in.fire1, 1);
    EXPECT_TRUE(in.keyDown("h"));
    // No device-added event was sent: pad 3 is counted from its axis and button events alone.
    EXPECT_EQ(m.controllers(), 1u);
    // the d-pad and A work the menus as the arrows and Enter; prompts are worded for the pad
    EXPECT_TRUE(in.keyDown("left"));
    EXPECT_TRUE(in.keyDown("return"));
    EXPECT_EQ(in.device, InputDevice::Controller);

    // unplugged while held: everything it held lets go
    SDL_Event gone{};
    // In a removal event `which` is the instance id, the same number the axis and button events
    // carry; in an added event SDL puts a device index there instead.
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 3;
    m.handle(gone);
    m.fill(in);
    EXPECT_EQ(in.horizontal, 0);
    EXPECT_EQ(in.fire1, 0);
    EXPECT_TRUE(in.keyUp("h"));
    EXPECT_TRUE(in.keyUp("return"));
    EXPECT_EQ(m.controllers(), 0u);
    // The device follows the input used last, so one key press is enough to turn it back to the
    // keyboard.
    m.handle(key(SDL_SCANCODE_X, SDLK_x, true));
    m.fill(in);
    EXPECT_EQ(in.device, InputDevice::Keyboard);
}

// The first fill hands over the key and the touch as begun, so focusLost has something to let go
// of. Its argument says whether to press pause.
TEST(InputMapping, LosingFocusLetsGoOfEverythingAndPressesPauseOnce) {
    InputMapper m;
    Input in;
    m.handle(key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, true));
    m.handle(mouseButton(10, 10, true));
    m.fill(in);
    m.focusLost(true);
    m.fill(in);
    EXPECT_EQ(in.horizontal, 0);
    EXPECT_TRUE(in.keyUp("right"));
    EXPECT_TRUE(in.keyDown("h"));
    // The pause press has no key behind it that could come up later, so "h" goes down without
    // being held; otherwise it would stay stuck.
    EXPECT_FALSE(in.key("h"));
    ASSERT_EQ(in.touchCount(), 1);
    // Canceled, not Ended, so the game can tell a touch cut short from a finger lifted on purpose.
    EXPECT_EQ(in.touches[0].phase, TouchPhase::Canceled);
    m.fill(in);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.keyDown("h"));
    // the key-up that arrives after the focus came back is not a second release
    m.handle(key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, false));
    m.fill(in);
    EXPECT_TRUE(in.keysUp.empty());

    m.focusLost(false);  // already paused: nothing to press
    m.fill(in);
    EXPECT_FALSE(in.keyDown("h"));
}

}  // namespace
}  // namespace tv::sdl
