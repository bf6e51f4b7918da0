/*
 * Draws the shell's five cards in immediate mode: one onGui pass lays out a card, draws it and
 * acts on its buttons. The cards have no fields, so what they show comes from the settings, the
 * services or fixed text in each pass. They open one another by registered name through the shell.
 * Every pass points gui.skin at a skin on its own stack and must set it to null before returning.
 */
#include "screens/cards/cards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/best_runs.h"
#include "engine/game.h"
#include "engine/options.h"
#include "engine/shell.h"
#include "engine/version.h"
#include "game/blackboard.h"

namespace tv {

namespace {

const Color kHeading{0.75f, 0.9f, 1, 1};

void heading(Gui& gui, const ShellLayout& l, Rect r, std::string_view text) {
    GuiSkin s = Shell::skin(l.font(40), l.font(40));
    s.label.textColor = kHeading;
    const GuiSkin* before = gui.skin;
    gui.skin = &s;
    gui.label(r, text);
    gui.skin = before;
}

std::string onOff(bool on) { return on ? "On" : "Off"; }

// Volume in tenths, so that ten steps of "+" come back to exactly 1.
float stepVolume(float v, int tenths) {
    // Rounding to whole tenths also pulls in values off the grid: 0.73 with -1 gives round(6.3) =
    // 6, so 0.6. The clamp holds a step past either end at 0 or 1.
    return std::clamp(std::round(v * 10.0f + static_cast<float>(tenths)) / 10.0f, 0.0f, 1.0f);
}

// The rows share one running y, which the volume and toggle helpers move down by 48 after drawing.
// With every row present the switches end at 326 and the two buttons land at 374, clear of the
// footer at 470.
class OptionsCard final : public ShellCard {
public:
    void onGui(Gui& gui, Shell& shell) override {
        Game& g = shell.game();
        const Services& sv = g.services();
        const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
        Shell::dim(gui, 0.7f);
        Shell::panel(gui, l.rect(150, 12, 660, 516));
        heading(gui, l, l.rect(150, 22, 660, 56), "OPTIONS");
        GuiSkin s = Shell::skin(l.font(26), l.font(26));
        s.label.align = TextAlign::MiddleLeft;
        gui.skin = &s;
        // Rows edit this copy only; comparing it with `before` at the end decides whether anything
        // is saved.
        Options o = Options::read(g.settings);
        const Options before = o;
        float y = 86;
        const float step = 48;
        auto volume = [&](std::string_view name, std::string_view what, float& v) {
            gui.label(l.rect(190, y, 270, 40), name);
            if (gui.button(l.rect(470, y, 60, 40), std::string(what) + " quieter", "\u2212"))
                v = stepVolume(v, -1);
            GuiSkin centred = s;
            centred.label.align = TextAlign::MiddleCenter;
            gui.skin = &centred;
            // Drawn between the two buttons, so a "quieter" press shows in this pass and a
            // "louder" press in the next.
            gui.label(l.rect(535, y, 120, 40),
                      std::to_string(static_cast<int>(std::lround(v * 100))) + " %");
            // Back to the card's skin before `centred` goes out of scope.
            gui.skin = &s;
            if (gui.button(l.rect(660, y, 60, 40), std::string(what) + " louder", "+"))
                v = stepVolume(v, 1);
            y += step;
        };
        // a switch keeps its text (the focus and a scripted press find it), shown with its state
        auto toggle = [&](std::string_view name, bool on) {
            // The text is built from the state passed in, so a press shows its new state in the
            // next pass.
            const bool pressed =
                gui.button(l.rect(190, y, 530, 40), name, std::string(name) + ": " + onOff(on));
            y += step;
            return pressed;
        };
        volume("Music volume", "Music", o.musicVolume);
        volume("Effects volume", "Effects", o.effectsVolume);
        if (toggle("Mute", o.mute)) o.mute = !o.mute;
        // The service checks come first: where one is missing, toggle never runs, y stays put and
        // the rows below close the gap.
        if (sv.isFullscreen && sv.toggleFullscreen && toggle("Fullscreen", sv.isFullscreen()))
            sv.toggleFullscreen();
        if (sv.vibrates && toggle("Vibration", o.vibration)) o.vibration = !o.vibration;
        if (toggle("Reduced flashing", o.reducedFlashing)) o.reducedFlashing = !o.reducedFlashing;
        if (gui.button(l.rect(190, y, 260, 40), "Controls")) shell.open("controls");
        if (gui.button(l.rect(460, y, 260, 40), "Reset best score")) shell.open("resetBest");
        GuiSkin small = Shell::skin(l.font(18), l.font(18));
        small.label.align = TextAlign::MiddleLeft;
        small.label.textColor = {0.75f, 0.8f, 0.9f, 1};
        gui.skin = &small;
        gui.label(l.rect(190, 470, 350, 44), "Talvon Fighter " + versionText());
        gui.skin = &s;
        // The pass runs on to the save below, so closing does not drop a change made in the same
        // pass.
        if (gui.button(l.rect(560, 470, 160, 44), "Back")) shell.close();
        gui.skin = nullptr;
        if (!(o == before)) {
            // saved at once: a crash a second later keeps what the player chose
            o.write(g.settings);
            g.flushSettings();
        }
    }
};

class ControlsCard final : public ShellCard {
public:
    void onGui(Gui& gui, Shell& shell) override {
        const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
        Shell::dim(gui, 0.7f);
        Shell::panel(gui, l.rect(110, 30, 740, 480));
        heading(gui, l, l.rect(110, 40, 740, 56), "CONTROLS");
        static constexpr const char* kRows[][4] = {
            {"", "Keyboard", "Touch", "Controller"},
            {"Steer", "Arrows, WASD", "Drag", "Stick, d-pad"},
            {"Fire", "Space", "Finger down", "A"},
            {"Pause", "H, P, Escape", "Six fingers", "Start"},
            {"Menus", "Arrows, Enter", "Tap", "D-pad, A"},
            {"Back", "Escape", "", "B"},
        };
        GuiSkin s = Shell::skin(l.font(22), l.font(26));
        s.label.align = TextAlign::MiddleLeft;
        gui.skin = &s;
        // Column starts and widths go together: each column ends 5 units before the next starts,
        // as 140 + 115 = 255 against 260.
        const float x[] = {140, 260, 450, 620};
        const float w[] = {115, 185, 165, 200};
        float y = 110;
        // Six rows from 110 in steps of 48 leave y at 398, where the optional line below fits
        // above the Back button at 452.
        for (const auto& row : kRows) {
            for (int c = 0; c < 4; ++c) gui.label(l.rect(x[c], y, w[c], 40), row[c]);
            y += 48;
        }
        if (shell.game().services().toggleFullscreen)
            gui.label(l.rect(140, y, 660, 40), "F11 fullscreen, F12 screenshot");
        if (gui.button(l.rect(650, 452, 160, 44), "Back")) shell.close();
        gui.skin = nullptr;
    }
};

class BestRunsCard final : public ShellCard {
public:
    void onGui(Gui& gui, Shell& shell) override {
        const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
        Shell::dim(gui, 0.7f);
        Shell::panel(gui, l.rect(150, 8, 660, 524));
        heading(gui, l, l.rect(150, 16, 660, 50), "BEST RUNS");
        GuiSkin s = Shell::skin(l.font(22), l.font(26));
        s.label.align = TextAlign::MiddleLeft;
        gui.skin = &s;
        // Read again in every pass, so a reset made from another card shows without reopening this
        // one.
        const std::vector<BestRun> runs = BestRuns::read(shell.game().settings);
        if (runs.empty()) gui.label(l.rect(190, 200, 580, 40), "No runs yet: play one!");
        // Ten rows end at 70 + 9 x 38 + 36 = 448, above the Back button at 478. The loop sets no
        // limit of its own, and an eleventh row would reach 486.
        float y = 70;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            gui.label(l.rect(190, y, 50, 36), std::to_string(i + 1) + ".");
            gui.label(l.rect(245, y, 150, 36), std::to_string(runs[i].score));
            gui.label(l.rect(400, y, 200, 36), stageReached(runs[i].scene));
            gui.label(l.rect(610, y, 160, 36), dayText(runs[i].date));
            y += 38;
        }
        if (gui.button(l.rect(610, 478, 160, 44), "Back")) shell.close();
        gui.skin = nullptr;
    }
};

class ResetBestCard final : public ShellCard {
public:
    void onGui(Gui& gui, Shell& shell) override {
        const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
        Shell::dim(gui, 0.5f);
        Shell::panel(gui, l.rect(210, 140, 540, 260));
        GuiSkin s = Shell::skin(l.font(28), l.font(28));
        gui.skin = &s;
        gui.label(l.rect(240, 160, 480, 110), "Forget the best score and the ten best runs?");
        // Cancel is drawn first, so Enter without a choice keeps them
        if (gui.button(l.rect(490, 300, 200, 52), "Cancel")) shell.close();
        if (gui.button(l.rect(270, 300, 200, 52), "Reset")) {
            Game& g = shell.game();
            // The best score is held in the settings and in the blackboard. Both must go to 0,
            // because runResults takes the larger of the two and would bring the old one back.
            g.settings.setInt("HighS", 0);
            blackboard(g).config.HighS = 0;  // the HUD of a stage paused under the card
            BestRuns::clear(g.settings);
            // One flush after both the score and the table are cleared.
            g.flushSettings();
            shell.close();
        }
        gui.skin = nullptr;
    }
};

// Purely informative: it reads and saves nothing, and Close is its one action.
class SequelCard final : public ShellCard {
public:
    void onGui(Gui& gui, Shell& shell) override {
        const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
        Shell::dim(gui, 0.7f);
        Shell::panel(gui, l.rect(170, 70, 620, 400));
        heading(gui, l, l.rect(170, 86, 620, 60), "TALVON FIGHTER II");
        GuiSkin s = Shell::skin(l.font(26), l.font(28));
        gui.skin = &s;
        gui.label(l.rect(210, 160, 540, 190),
                  "The next game is still in the making, and no store here has it yet. Keep "
                  "flying: it will be announced on the store you got this one from.");
        if (gui.button(l.rect(380, 386, 200, 52), "Close")) shell.close();
        gui.skin = nullptr;
    }
};

// Gives back a factory, not a card: no T exists until the lambda is called, and each call makes a
// new one. Naming unique_ptr<ShellCard> makes the lambda return the base pointer for every card
// type.
template <class T>
ShellCardFactory make() {
    return [] { return std::unique_ptr<ShellCard>(std::make_unique<T>()); };
}

}  // namespace

// A table, because scene numbers do not follow stage order: 5 is practice and 14 the boss rush.
// Scenes can share a stage, as 4 and 6 do, and a number not listed gives "-".
std::string stageReached(int scene) {
    switch (scene) {
        case 4:
        case 6:
            return "Stage 1";
        case 7:
        case 8:
            return "Stage 2";
        case 9:
        case 10:
            return "Stage 3";
        case 11:
        case 12:
            return "Stage 4";
        case 13:
            return "Stage 5";
        case 17:
            return "Final battle";
        case 19:
            return "The ending";
        case 14:
            return "Boss rush";
        case 5:
            return "Practice";
        default:
            return "-";
    }
}

// Splits the number by decimal places: 20261225 / 10000 = 2026, 202612 % 100 = 12 and 20261225 %
// 100 = 25. Month and day are not checked against the calendar. Zero and negative values count as
// no date.
std::string dayText(int date) {
    if (date <= 0) return {};
    char buf[16];
    // Even the largest int gives 12 characters, which fit the buffer with their terminator.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    return buf;
}

// The options card opens "controls" and "resetBest" by these strings, so a name changed here must
// change there too.
void registerCards(Registry& r) {
    r.addCard("options", make<OptionsCard>());
    r.addCard("controls", make<ControlsCard>());
    r.addCard("bestRuns", make<BestRunsCard>());
    r.addCard("resetBest", make<ResetBestCard>());
    r.addCard("sequel", make<SequelCard>());
}

}  // namespace tv
