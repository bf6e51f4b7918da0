// The engine's own screens over a scene's GUI: the pause overlay, drawn whenever the stage is
// paused whatever paused it, and the cards opened over a scene (the quit question). They take
// the GUI pass after the scene's behaviours; only the topmost answers, and the scene's buttons
// below it neither take the pointer nor a press.
#pragma once

#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/gui.h"

namespace tv {

class Game;
class Behaviour;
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

class Shell {
public:
    // GUI depth of the engine's screens: in front of everything a scene draws, its fade included.
    static constexpr int kDepth = -2000;

    enum class Card : std::uint8_t { QuitQuestion };

    explicit Shell(Game& game) : game_(game) {}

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

    void open(Card card);
    const std::vector<Card>& cards() const { return cards_; }
    // Whether an engine screen is up over the scene (its buttons then do not answer).
    bool covering() const { return paused() || !cards_.empty(); }

    // Game side: a new scene, the start of a frame's logic (the keys the screens take) and the
    // GUI pass around the scene's behaviours.
    void sceneChanged();
    void beginFrame(Input& in);
    void beforeSceneGui(Gui& gui);
    void afterSceneGui(Gui& gui);

private:
    const PauseSource* pauseSource() const;
    void pauseOverlay(Gui& gui, const ShellLayout& l);
    void quitQuestion(Gui& gui, const ShellLayout& l);
    void close();

    Game& game_;
    EntityRef pauseKeeper_;
    const PauseSource* pauseSource_ = nullptr;
    std::string toggleKey_;
    bool resumeWanted_ = false;  // the overlay's Resume, done in the next frame's logic
    std::vector<Card> cards_;
};

}  // namespace tv
