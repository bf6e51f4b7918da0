// Focus navigation in the GUI: the arrows move the focus to the nearest button that way (and
// round at the ends), Enter presses the focused button in the pass it goes down, the ring shows
// once keys are used, and prompts are worded for the device and passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui.h"

namespace tv {
namespace {

struct Button {
    const char* text;
    Rect rect;
};

// The title menu's three buttons as drawn (bottom one first), and a row of two.
const std::vector<Button> kTitle = {{"Continue", {320, 440, 320, 40}},
                                    {"Press to Start", {320, 380, 320, 40}},
                                    {"Get the sequel", {220, 280, 600, 50}}};
const std::vector<Button> kRow = {{"Quit", {270, 290, 200, 52}}, {"Cancel", {490, 290, 200, 52}}};

// One pass drawing `buttons`; returns the focused button's text and the ones that answered.
struct Pass {
    std::string focused;
    std::vector<std::string> pressed;
    bool ring = false;
};
Pass pass(Gui& gui, const std::vector<Button>& buttons, GuiKeys keys = {}, GuiPointer ptr = {},
          InputDevice device = InputDevice::Keyboard) {
    gui.beginPass(960, 540, ptr, {}, keys, device);
    Pass p;
    for (const Button& b : buttons)
        if (gui.button(b.rect, b.text)) p.pressed.emplace_back(b.text);
    for (const GuiElement& e : gui.elements()) {
        if (e.focused) p.focused = e.text;
        p.ring |= e.style.normal == "focus_ring";
    }
    gui.endPass();
    return p;
}

GuiKeys key(char k) {
    GuiKeys g;
    g.up = k == 'u';
    g.down = k == 'd';
    g.left = k == 'l';
    g.right = k == 'r';
    g.press = k == 'p';
    return g;
}

struct NavCase {
    const char* name;
    const std::vector<Button>* layout;
    std::string keys;                  // u d l r
    std::vector<std::string> focused;  // after each key
};

class FocusMoves : public ::testing::TestWithParam<NavCase> {};

TEST_P(FocusMoves, ToTheNearestButtonThatWayAndRoundAtTheEnds) {
    const NavCase& c = GetParam();
    Gui gui;
    EXPECT_EQ(pass(gui, *c.layout).focused, (*c.layout)[0].text) << "the first button drawn";
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        pass(gui, *c.layout, key(c.keys[i]));
        EXPECT_EQ(pass(gui, *c.layout).focused, c.focused[i]) << "after key " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FocusMoves,
                         ::testing::Values(NavCase{"UpTheTitleMenuThenRoundToTheBottom",
                                                   &kTitle,
                                                   "uuu",
                                                   {"Press to Start", "Get the sequel",
                                                    "Continue"}},
                                           NavCase{"DownFromTheBottomRoundsToTheTop",
                                                   &kTitle,
                                                   "dd",
                                                   {"Get the sequel", "Press to Start"}},
                                           NavCase{"LeftAndRightAlongARowRoundInDrawingOrder",
                                                   &kRow,
                                                   "rrl",
                                                   {"Cancel", "Quit", "Cancel"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Focus, EnterPressesTheFocusedButtonAloneInThePassItWentDown) {
    Gui gui;
    EXPECT_EQ(pass(gui, kTitle, key('p')).pressed, std::vector<std::string>{"Continue"})
        << "Enter before any arrow presses the first button";
    pass(gui, kTitle, key('u'));
    EXPECT_TRUE(pass(gui, kTitle).pressed.empty());
    EXPECT_EQ(pass(gui, kTitle, key('p')).pressed, std::vector<std::string>{"Press to Start"});
    // a button gone from the screen gives the focus back to the first one
    pass(gui, {kTitle[0], kTitle[2]});
    EXPECT_EQ(pass(gui, {kTitle[0], kTitle[2]}).focused, "Continue");
}

TEST(Focus, TheRingShowsOnceKeysAreUsedAndTheFocusFollowsTheMouse) {
    Gui gui;
    EXPECT_FALSE(pass(gui, kRow).ring) << "a ring before any key";
    pass(gui, kRow, key('r'));
    EXPECT_TRUE(pass(gui, kRow).ring);
    GuiPointer down;
    down.x = 300;
    down.y = 300;
    down.down = down.pressed = true;
    EXPECT_FALSE(pass(gui, kRow, {}, down).ring) << "the ring stayed under the mouse";
    EXPECT_EQ(pass(gui, kRow).focused, "Quit") << "the focus did not follow the press";
}

TEST(Focus, APromptIsWordedForTheDeviceAndPassedOver) {
    const std::vector<GuiPrompt> prompts = {{"Touch to Start", "Press Enter", "Press A"}};
    Gui gui;
    gui.setPrompts(&prompts);
    const std::vector<Button> screen = {{"Touch to Start", {0, 0, 200, 40}}, kRow[0]};
    auto shown = [&](InputDevice d) {
        pass(gui, screen, {}, {}, d);
        return gui.elements().front().shownText();
    };
    EXPECT_EQ(shown(InputDevice::Touch), "Touch to Start");
    EXPECT_EQ(shown(InputDevice::Keyboard), "Press Enter");
    EXPECT_EQ(shown(InputDevice::Controller), "Press A");
    EXPECT_EQ(gui.elements().front().text, "Touch to Start") << "the button's own text changed";
    EXPECT_EQ(pass(gui, screen, key('p')).pressed, std::vector<std::string>{"Quit"});
}

TEST(Focus, BlockedButtonsAreNotFocused) {
    Gui gui;
    gui.beginPass(960, 540, {}, {}, key('p'), InputDevice::Keyboard);
    gui.setBlocked(true);
    EXPECT_FALSE(gui.button(kRow[0].rect, kRow[0].text));
    gui.setBlocked(false);
    EXPECT_TRUE(gui.button(kRow[1].rect, kRow[1].text)) << "the first button that answers";
    gui.endPass();
}

}  // namespace
}  // namespace tv
