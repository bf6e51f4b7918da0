// The rewarded video where no ad network exists (the desktop, the browser): a house ad the game
// draws itself over the screen that asked for it, a short trailer of its own stages with a
// countdown. It can be skipped after a few seconds ("skipped"); watched to its end it reports
// "finished"; asked for while one plays, "failed".
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace tv {

class Game;

class HouseAd final : public AdService {
public:
    static constexpr float kLength = 15;    // seconds of real time
    static constexpr float kSkippable = 5;  // the skip button shows from here

    // The game it plays in (set once the game exists).
    void attach(Game& game) { game_ = &game; }

    bool isReady() override { return game_ && !showing_; }
    bool isReady(std::string_view) override { return isReady(); }
    void show() override;
    void show(std::string_view placement, AdHandler handler) override;
    void poll() override;

    bool showing() const { return showing_; }
    // From the card on screen: how the ad ended.
    void ended(AdResult r);

private:
    void open(AdHandler handler);
    Game* game_ = nullptr;
    bool showing_ = false;
    AdHandler handler_;
    std::vector<std::pair<AdHandler, AdResult>> due_;  // delivered by the next poll
};

}  // namespace tv
