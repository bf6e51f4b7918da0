// One game in a browser page: the core with the page's settings, ads and links, fed by the page's
// input once per animation frame, with what the page draws, plays and tests kept ready to read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/house_ad.h"
#include "engine/game.h"
#include "platform/headless/attract.h"
#include "platform/headless/replay.h"
#include "platform/web/frame_out.h"

namespace tv::web {

class WebApp {
public:
    // `config`: {"scene": build number or file in the page's file system, "settings": the
    // localStorage items, "record": write a replay of the live game, "attractAfter": seconds on
    // the title without input before the attract mode plays (default 30)}.
    explicit WebApp(std::string_view config);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // The message of a failed start ("" when the scene loaded).
    const std::string& startError() const { return startError_; }

    // The page's input for the next frame (JSON; see web/input.js).
    void setInput(std::string_view json);
    // Runs one frame of `dt` seconds of real time with a GUI of width x height pixels and the
    // world drawn on worldWidth x worldHeight pixels; returns the number of quads.
    int frame(float dt, int guiWidth, int guiHeight, int worldWidth, int worldHeight);

    const std::vector<float>& quads() const { return quads_; }
    // {"gui": [...], "texts": [...], "audio": [...], "scene": n, "timeScale": x, "error": "...",
    //  "attract": whether the attract mode's game is what is shown, "paused": a stage's pause is
    //  on, "canPause": the scene has a pause, "file": the scene's file, "hits": fighters and
    //  wingmen lost so far (the page vibrates when it grows)}
    const std::string& report() const { return report_; }

    // The simulator's dump line of the current state (for tests).
    std::string dump();
    std::string hash() const;
    // Ends the live recording and returns it ("" when none was made).
    std::string takeRecording();
    // Plays a recording back in a fresh game, as the native replay does; returns
    // {"status", "frames", "checks", "hash", "message"}.
    static std::string replay(std::string_view recording);

    void flushSettings() { game_->flushSettings(); }
    // The page's settings under their own keys: "mute" (default 0), "vibration" (default 1).
    // The page's pause or resume (a hidden page, its pause button), made in the input just set
    // as the engine makes any platform's, so the pause overlay shows it like every other pause.
    void setPaused(bool paused);
    int option(std::string_view key) const;
    void setOption(std::string_view key, int value);
    float timeScale() const { return game_->clock.timeScale; }
    int targetFrameRate() const { return game_->clock.targetFrameRate; }
    const std::string& textureName(int i) const { return textures_.name(i); }

private:
    HouseAd ads_;  // the game's own trailer, as on the desktop
    std::unique_ptr<Game> game_;
    std::unique_ptr<Recorder> recorder_;
    std::string recordPath_;
    std::string startError_;
    TextureTable textures_;
    AudioOut audio_;
    std::vector<float> quads_;
    std::string report_;
    GuiPointer pointer_;
    AttractMode attract_;
    bool inputSeen_ = false;  // the player did something since the last frame
    int hits_ = 0;
    int lastDead_ = 0, lastWingman_ = 0;
};

// A recording the module wrote, whole ("" when it cannot be read).
std::string readRecording(const char* path);

}  // namespace tv::web
