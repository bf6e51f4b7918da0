// A game controller through SDL itself: a virtual pad (SDL's own virtual joystick driver, typed as
// a game controller so SDL maps it), its events read from SDL's queue and handed to the InputMapper
// the way the desktop loop does, and the per-step input the game would get.
#include <gtest/gtest.h>

#include "platform/sdl/handles.h"
#include "platform/sdl/input_map.h"

namespace tv::sdl {
namespace {

// Virtual button i is SDL_CONTROLLER_BUTTON i and axis i is SDL_CONTROLLER_AXIS i: with every bit
// of the masks set, SDL's mapping for a virtual pad follows its own button and axis order.
int attachPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.name = "talvon test pad";
    return SDL_JoystickAttachVirtualEx(&d);
}

// The pad's side of the test: what a player does with it. Values reach SDL's queue at its next
// joystick update, which SDL_PollEvent runs.
class Pad {
public:
    explicit Pad(int deviceIndex)
        : index_(deviceIndex), id_(SDL_JoystickGetDeviceInstanceID(deviceIndex)) {}
    SDL_JoystickID id() const { return id_; }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick(), a, v), 0) << SDL_GetError();
    }
    void button(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick(), b, down ? 1 : 0), 0) << SDL_GetError();
    }
    void unplug() { ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError(); }

private:
    // the joystick the game's controller opened; setting values needs it open
    SDL_Joystick* joystick() const { return SDL_JoystickFromInstanceID(id_); }
    int index_;
    SDL_JoystickID id_;
};

// The controller an event comes from, -1 for other events.
SDL_JoystickID padOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERAXISMOTION:
            return e.caxis.which;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return e.cbutton.which;
        case SDL_CONTROLLERDEVICEADDED:
            return SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return e.cdevice.which;
        default:
            return -1;
    }
}

// One pass of the desktop loop's event handling, then the input of one logic step. Events of any
// real controller on the machine are left out, so that only the virtual pad steers.
Input step(InputMapper& m, SDL_JoystickID pad) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const SDL_JoystickID from = padOf(e);
        if (from < 0 || from == pad) m.handle(e);
    }
    Input in;
    m.fill(in);
    return in;
}

// Plays a whole session on a pad that the mapper has seen added: stick and d-pad steer, A fires,
// Start presses the pause key, and unplugging it with everything held lets go and closes it.
void playAndUnplug(InputMapper& m, Pad& pad) {
    ASSERT_EQ(m.connected(), 1u) << "the added controller was not opened";
    ASSERT_TRUE(SDL_GameControllerFromInstanceID(pad.id()));
    // triggers rest at their minimum, as SDL expects of a virtual pad
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);

    struct Move {
        const char* what;
        Sint16 x, y;
        float horizontal, vertical;
    };
    for (const Move& mv :
         {Move{"stick right", 32767, 0, 1, 0}, Move{"stick up", 0, -32768, 0, 1},
          Move{"stick half left", -20479, 0, -0.5f, 0}, Move{"resting drift", 5000, -5000, 0, 0}}) {
        SCOPED_TRACE(mv.what);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, mv.x);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTY, mv.y);
        const Input in = step(m, pad.id());
        EXPECT_NEAR(in.horizontal, mv.horizontal, 1e-3f);
        EXPECT_NEAR(in.vertical, mv.vertical, 1e-3f);
        EXPECT_EQ(in.fire1, 0);
    }

    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Input in = step(m, pad.id());
    EXPECT_EQ(in.horizontal, -1);
    EXPECT_EQ(in.vertical, -1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    in = step(m, pad.id());
    EXPECT_EQ(in.horizontal, 0);
    EXPECT_EQ(in.vertical, 1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);

    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    in = step(m, pad.id());
    EXPECT_EQ(in.fire1, 1);
    EXPECT_EQ(in.vertical, 0);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    in = step(m, pad.id());
    EXPECT_EQ(in.fire1, 0);

    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    in = step(m, pad.id());
    EXPECT_TRUE(in.keyDown("h"));
    in = step(m, pad.id());
    EXPECT_TRUE(in.key("h") && !in.keyDown("h"));
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    in = step(m, pad.id());
    EXPECT_TRUE(in.keyUp("h"));

    // pulled out mid-game with the stick pushed and A and Start held
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    in = step(m, pad.id());
    ASSERT_EQ(in.horizontal, 1);
    ASSERT_EQ(in.fire1, 1);
    ASSERT_TRUE(in.key("h"));
    pad.unplug();
    in = step(m, pad.id());
    EXPECT_EQ(in.horizontal, 0);
    EXPECT_EQ(in.fire1, 0);
    EXPECT_TRUE(in.keyUp("h"));
    EXPECT_FALSE(in.key("h"));
    EXPECT_EQ(m.connected(), 0u);
    EXPECT_EQ(m.controllers(), 0u);
    EXPECT_FALSE(SDL_GameControllerFromInstanceID(pad.id()))
        << "the removed controller was not closed";
}

TEST(Controller, PluggedInBeforeStartIsOpenedAndPlays) {
    SdlInit joysticks(SDL_INIT_JOYSTICK);
    ASSERT_TRUE(joysticks.ok()) << SDL_GetError();
    const int index = attachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index))
        << "SDL does not see the virtual pad as a game controller";
    Pad pad(index);
    // the desktop game starts its controller layer with the pad already there
    SdlInit controllers(SDL_INIT_GAMECONTROLLER);
    ASSERT_TRUE(controllers.ok()) << SDL_GetError();
    InputMapper m;
    const Input first = step(m, pad.id());
    EXPECT_EQ(first.horizontal, 0);
    EXPECT_EQ(first.fire1, 0);
    ASSERT_NO_FATAL_FAILURE(playAndUnplug(m, pad));
}

TEST(Controller, PluggedInDuringTheGameIsOpenedAndPlays) {
    SdlInit controllers(SDL_INIT_GAMECONTROLLER);
    ASSERT_TRUE(controllers.ok()) << SDL_GetError();
    InputMapper m;
    step(m, -1);
    EXPECT_EQ(m.connected(), 0u);
    const int index = attachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    Pad pad(index);
    step(m, pad.id());
    ASSERT_NO_FATAL_FAILURE(playAndUnplug(m, pad));

    // the same pad plugged in again is a new device, opened again
    const int again = attachPad();
    ASSERT_GE(again, 0) << SDL_GetError();
    Pad pad2(again);
    step(m, pad2.id());
    EXPECT_EQ(m.connected(), 1u);
    pad2.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(step(m, pad2.id()).fire1, 1);
}

}  // namespace
}  // namespace tv::sdl
