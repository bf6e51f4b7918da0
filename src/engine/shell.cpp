#include "engine/shell.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/game.h"
#include "engine/registry.h"

namespace tv {

namespace {

bool hasKey(const std::vector<std::string>& keys, std::string_view k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

// The engine's own card: whether to leave the program.
class QuitQuestion final : public ShellCard {
public:
    void onGui(Gui& gui, Shell& shell) override {
        const ShellLayout l = ShellLayout::of(gui.screenWidth(), gui.screenHeight());
        Shell::dim(gui, 0.5f);
        Shell::panel(gui, l.rect(230, 150, 500, 240));
        const GuiSkin s = Shell::skin(l.font(34), l.font(30));
        gui.skin = &s;
        gui.label(l.rect(250, 175, 460, 80), "Quit Talvon Fighter?");
        if (gui.button(l.rect(270, 290, 200, 52), "Quit")) shell.game().quit();
        if (gui.button(l.rect(490, 290, 200, 52), "Cancel")) shell.close();
        gui.skin = nullptr;
    }
};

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

GuiSkin Shell::skin(int labelSize, int buttonSize) {
    GuiSkin s;
    s.font = "bold";
    s.label.fontSize = labelSize;
    s.button.fontSize = buttonSize;
    s.button.hoverTextColor = {1, 0.95f, 0.5f, 1};
    return s;
}

void Shell::dim(Gui& gui, float alpha) {
    gui.depth = kDepth;
    gui.color = {1, 1, 1, alpha};
    gui.drawTexture(
        Rect{0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())},
        "fade");
    gui.color = {1, 1, 1, 1};
}

void Shell::panel(Gui& gui, Rect r) {
    // a label without text over the panel picture: its frame keeps its width at any size
    static const GuiSkin framed = [] {
        GuiSkin s;
        s.label.normal = "panel";
        return s;
    }();
    const GuiSkin* before = gui.skin;
    const Color tint = gui.color;
    // backed with black inside its frame, so the screen under it does not show through
    const float in = std::min(r.w, r.h) * 0.03f;
    gui.color = {1, 1, 1, 0.85f};
    gui.drawTexture(Rect{r.x + in, r.y + in, r.w - 2 * in, r.h - 2 * in}, "fade");
    gui.color = tint;
    gui.skin = &framed;
    gui.label(r, "");
    gui.skin = before;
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
    if (!hasKey(game_.input.keysDown, toggleKey_)) game_.input.keysDown.push_back(toggleKey_);
}

bool Shell::has(std::string_view name) const {
    return name == "quit" || game_.registry().card(name) != nullptr;
}

bool Shell::open(std::string_view name) {
    if (isOpen(name)) return true;
    if (name == "quit") {
        open("quit", std::make_unique<QuitQuestion>());
        return true;
    }
    const ShellCardFactory* make = game_.registry().card(name);
    if (!make) return false;
    open(std::string(name), (*make)());
    return true;
}

void Shell::open(std::string name, std::unique_ptr<ShellCard> card) {
    cards_.push_back({std::move(name), std::move(card)});
    game_.gui.resetFocus();
}

bool Shell::isOpen(std::string_view name) const {
    return std::any_of(cards_.begin(), cards_.end() - static_cast<std::ptrdiff_t>(closed_),
                       [&](const Open& o) { return o.name == name; });
}

std::vector<std::string> Shell::openCards() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + closed_ < cards_.size(); ++i) out.push_back(cards_[i].name);
    return out;
}

void Shell::close() {
    if (closed_ < cards_.size()) ++closed_;
    if (!inPass_) sweep();
}

void Shell::sweep() {
    // a card closed by its own button is let go once its pass is over
    for (; closed_ > 0 && !cards_.empty(); --closed_) cards_.pop_back();
    closed_ = 0;
    game_.gui.resetFocus();
}

void Shell::sceneChanged() {
    pauseSource_ = nullptr;
    pauseKeeper_ = {};
    resumeWanted_ = false;
    wasPaused_ = false;
    if (!inPass_) cards_.clear();
    else closed_ = cards_.size();
}

void Shell::beginFrame(Input& in) {
    if (resumeWanted_) {
        resumeWanted_ = false;
        if (paused() && !hasKey(in.keysDown, toggleKey_)) in.keysDown.push_back(toggleKey_);
    }
    inPass_ = true;  // a card's step may close it: it is let go once the steps are done
    for (std::size_t i = 0; i < cards_.size(); ++i) cards_[i].card->update(*this, in);
    inPass_ = false;
    if (closed_ > 0) sweep();
    if (!cards_.empty()) {
        // A card takes the keyboard: Escape closes it, and the pause key (which Escape also
        // is on the desktop) stays away from the stage paused under it.
        if (canPause()) std::erase(in.keysDown, toggleKey_);
        if (hasKey(in.keysDown, "escape") && cards_.back().card->closesOnBack()) close();
        return;
    }
    if (hasKey(in.keysDown, "escape") && !canPause() && game_.canQuit()) open("quit");
}

void Shell::beforeSceneGui(Gui& gui) { gui.setBlocked(covering()); }

void Shell::afterSceneGui(Gui& gui) {
    inPass_ = true;
    // what is up as the pass begins is drawn; a card opened by a press in it shows from the next
    // pass, so the one press cannot answer it too
    const std::size_t n = cards_.size();
    const bool isPaused = paused();
    if (isPaused && !wasPaused_) gui.resetFocus();
    wasPaused_ = isPaused;
    if (isPaused) {
        gui.setBlocked(n > 0);
        pauseOverlay(gui, ShellLayout::of(gui.screenWidth(), gui.screenHeight()));
    }
    for (std::size_t i = 0; i < n; ++i) {
        gui.setBlocked(i + 1 < n);  // cards behind the top one stay drawn, unanswering
        gui.skin = nullptr;
        gui.color = {1, 1, 1, 1};
        gui.depth = kDepth;
        cards_[i].card->onGui(gui, *this);
    }
    inPass_ = false;
    if (closed_ > 0) sweep();
    gui.setBlocked(false);
    gui.skin = nullptr;
    gui.color = {1, 1, 1, 1};
    gui.depth = 0;
}

void Shell::pauseOverlay(Gui& gui, const ShellLayout& l) {
    dim(gui, 0.6f);
    GuiSkin s = skin(l.font(64), l.font(30));
    s.label.textColor = {0.75f, 0.9f, 1, 1};
    gui.skin = &s;
    gui.label(l.rect(230, 100, 500, 90), "PAUSED");
    float y = 215;
    if (gui.button(l.rect(330, y, 300, 52), "Resume")) resumeWanted_ = true;
    y += 66;
    if (has("options")) {
        if (gui.button(l.rect(330, y, 300, 52), "Options")) open("options");
        y += 66;
    }
    if (game_.canQuit() && gui.button(l.rect(330, y, 300, 52), "Quit")) open("quit");
    gui.skin = nullptr;
}

}  // namespace tv
