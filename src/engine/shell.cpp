#include "engine/shell.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/game.h"

namespace tv {

namespace {

const GuiSkin& shellSkin() {
    static const GuiSkin skin = [] {
        GuiSkin s;
        s.font = "bold";
        s.button.textColor = {1, 1, 1, 1};
        s.button.hoverTextColor = {1, 0.95f, 0.5f, 1};
        return s;
    }();
    return skin;
}

// The big heading of a screen ("PAUSED"), pale blue without a frame.
GuiSkin headingSkin(int fontSize) {
    GuiSkin s = shellSkin();
    s.label.fontSize = fontSize;
    s.label.textColor = {0.75f, 0.9f, 1, 1};
    return s;
}

bool has(const std::vector<std::string>& keys, std::string_view k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

ShellLayout ShellLayout::of(int width, int height) {
    ShellLayout l;
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    l.unit = std::min(w / 960.0f, h / 540.0f);
    l.left = (w - 960.0f * l.unit) * 0.5f;
    l.top = (h - 540.0f * l.unit) * 0.5f;
    return l;
}

int ShellLayout::font(int size) const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * unit)));
}

void Shell::setPauseSource(const Behaviour& keeper, const PauseSource& source,
                           std::string toggleKey) {
    pauseKeeper_ = keeper.entity().ref();
    pauseSource_ = &source;
    toggleKey_ = std::move(toggleKey);
}

const PauseSource* Shell::pauseSource() const {
    if (!pauseSource_ || !game_.scene().get(pauseKeeper_)) return nullptr;
    return pauseSource_;
}

bool Shell::paused() const {
    const PauseSource* p = pauseSource();
    return p && p->paused();
}

void Shell::setPaused(bool paused) {
    if (!canPause() || this->paused() == paused) return;
    if (!has(game_.input.keysDown, toggleKey_)) game_.input.keysDown.push_back(toggleKey_);
}

void Shell::open(Card card) {
    if (std::find(cards_.begin(), cards_.end(), card) == cards_.end()) cards_.push_back(card);
}

void Shell::close() {
    if (!cards_.empty()) cards_.pop_back();
}

void Shell::sceneChanged() {
    pauseSource_ = nullptr;
    pauseKeeper_ = {};
    resumeWanted_ = false;
    cards_.clear();
}

void Shell::beginFrame(Input& in) {
    if (resumeWanted_) {
        resumeWanted_ = false;
        if (paused() && !has(in.keysDown, toggleKey_)) in.keysDown.push_back(toggleKey_);
    }
    if (!cards_.empty()) {
        // A card takes the keyboard: Escape closes it, and the pause key (which Escape also
        // is on the desktop) stays away from the stage paused under it.
        if (canPause()) std::erase(in.keysDown, toggleKey_);
        if (has(in.keysDown, "escape")) close();
        return;
    }
    if (has(in.keysDown, "escape") && !canPause() && game_.canQuit()) open(Card::QuitQuestion);
}

void Shell::beforeSceneGui(Gui& gui) { gui.setBlocked(covering()); }

void Shell::afterSceneGui(Gui& gui) {
    const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
    // what is up as the pass begins is drawn; a card opened by a press in it shows from the next
    // pass, so the one press cannot answer it too
    const std::vector<Card> open = cards_;
    if (paused()) {
        gui.setBlocked(!open.empty());
        pauseOverlay(gui, l);
    }
    if (!open.empty()) {
        // cards opened behind the top one stay drawn, unanswering
        for (std::size_t i = 0; i < open.size(); ++i) {
            gui.setBlocked(i + 1 < open.size());
            switch (open[i]) {
                case Card::QuitQuestion:
                    quitQuestion(gui, l);
                    break;
            }
        }
    }
    gui.setBlocked(false);
    gui.skin = nullptr;
    gui.color = {1, 1, 1, 1};
    gui.depth = 0;
}

void Shell::pauseOverlay(Gui& gui, const ShellLayout& l) {
    gui.depth = kDepth;
    gui.color = {1, 1, 1, 0.6f};
    gui.drawTexture(
        Rect{0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())},
        "fade");
    gui.color = {1, 1, 1, 1};
    const GuiSkin heading = headingSkin(l.font(64));
    gui.skin = &heading;
    gui.label(l.rect(230, 110, 500, 90), "PAUSED");
    GuiSkin buttons = shellSkin();
    buttons.button.fontSize = l.font(30);
    gui.skin = &buttons;
    float y = 230;
    if (gui.button(l.rect(330, y, 300, 52), "Resume")) resumeWanted_ = true;
    y += 66;
    if (game_.canQuit() && gui.button(l.rect(330, y, 300, 52), "Quit")) open(Card::QuitQuestion);
    gui.skin = nullptr;
}

void Shell::quitQuestion(Gui& gui, const ShellLayout& l) {
    gui.depth = kDepth;
    gui.color = {1, 1, 1, 0.5f};
    gui.drawTexture(
        Rect{0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())},
        "fade");
    gui.color = {1, 1, 1, 1};
    gui.drawTexture(l.rect(230, 150, 500, 240), "panel");
    GuiSkin text = shellSkin();
    text.label.fontSize = l.font(34);
    gui.skin = &text;
    gui.label(l.rect(250, 175, 460, 80), "Quit Talvon Fighter?");
    text.button.fontSize = l.font(30);
    if (gui.button(l.rect(270, 290, 200, 52), "Quit")) game_.quit();
    if (gui.button(l.rect(490, 290, 200, 52), "Cancel")) close();
    gui.skin = nullptr;
}

}  // namespace tv
