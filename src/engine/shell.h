// The engine's own screens over a scene's GUI: the pause overlay, drawn whenever the stage is
// paused whatever paused it, and cards opened over a scene (the quit question, and the game's
// own: options, best runs, ...). They take the GUI pass after the scene's behaviours; only the
// topmost answers, and the scene's buttons below it neither take the pointer nor a press.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entity.h"
#include "engine/gui.h"

namespace tv {

class Game;
class Behaviour;
class Shell;
struct Input;

// A scene's pause as the engine sees it: the behaviour that keeps it says whether it is on.
class PauseSource {
public:
    virtual bool paused() const = 0;

protected:
    ~PauseSource() = default;
};

// Reference rectangles of the engine's screens: a 960 x 540 canvas scaled by one factor (so
// nothing is stretched on a long phone) and centred on the screen.
struct ShellLayout {
    float unit = 1, left = 0, top = 0;
    static ShellLayout of(int width, int height);
    Rect rect(float x, float y, float w, float h) const {
        return {left + x * unit, top + y * unit, w * unit, h * unit};
    }
    int font(int size) const;
};

// A card over the scene, drawn in every GUI pass while it is open.
class ShellCard {
public:
    virtual ~ShellCard() = default;
    virtual void onGui(Gui& gui, Shell& shell) = 0;
    // Once a frame, at the start of its logic, with the frame's input (a card with a clock).
    virtual void update(Shell& /*shell*/, const Input& /*in*/) {}
    // Escape (a controller's B) closes the card unless it says otherwise.
    virtual bool closesOnBack() const { return true; }
};
using ShellCardFactory = std::function<std::unique_ptr<ShellCard>()>;

class Shell {
public:
    // GUI depth of the engine's screens: in front of everything a scene draws, its fade included.
    static constexpr int kDepth = -2000;

    explicit Shell(Game& game) : game_(game) {}
    Game& game() const { return game_; }

    // The behaviour that keeps the scene's pause registers itself when it is created; its
    // `toggleKey` pauses and resumes the stage (the rules' own key).
    void setPauseSource(const Behaviour& keeper, const PauseSource& source, std::string toggleKey);
    bool canPause() const { return pauseSource() != nullptr; }
    bool paused() const;

    // The platform's pause and resume (focus lost, a hidden page, an on-screen button): when the
    // stage is not already so, the toggle key goes down in the input of the next frame, exactly
    // as a player's key would, so a resume runs at the stage's game speed. Call it once the
    // platform has filled that input (the input is recorded as it stands then).
    void setPaused(bool paused);

    // Opens a card by name: "quit" (the engine's), or one the game registered. False when there
    // is no such card. A card already open is not opened twice.
    bool open(std::string_view name);
    void open(std::string name, std::unique_ptr<ShellCard> card);
    bool has(std::string_view name) const;  // a card of that name can be opened
    bool isOpen(std::string_view name) const;
    std::vector<std::string> openCards() const;
    void close();  // the top card
    // Whether an engine screen is up over the scene (its buttons then do not answer).
    bool covering() const { return paused() || !cards_.empty(); }

    // What cards draw with: the screen dimmed, a panel, the shell's skins.
    static void dim(Gui& gui, float alpha);
    static void panel(Gui& gui, Rect r);
    static GuiSkin skin(int labelSize, int buttonSize);

    // Game side: a new scene, the start of a frame's logic (the keys the screens take) and the
    // GUI pass around the scene's behaviours.
    void sceneChanged();
    void beginFrame(Input& in);
    void beforeSceneGui(Gui& gui);
    void afterSceneGui(Gui& gui);

private:
    struct Open {
        std::string name;
        std::unique_ptr<ShellCard> card;
    };
    const PauseSource* pauseSource() const;
    void pauseOverlay(Gui& gui, const ShellLayout& l);
    void sweep();

    Game& game_;
    EntityRef pauseKeeper_;
    const PauseSource* pauseSource_ = nullptr;
    std::string toggleKey_;
    bool resumeWanted_ = false;  // the overlay's Resume, done in the next frame's logic
    bool wasPaused_ = false;
    std::vector<Open> cards_;
    std::size_t closed_ = 0;  // top cards closed during the current pass (still drawn in it)
    bool inPass_ = false;
};

}  // namespace tv
