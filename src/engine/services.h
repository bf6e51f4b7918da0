// The narrow platform services the core calls: rewarded-video ads, the store link, the debug log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tv {

enum class AdResult : std::uint8_t { Failed, Skipped, Finished };
const char* adResultName(AdResult r);

using AdHandler = std::function<void(AdResult)>;

class AdService {
public:
    virtual ~AdService() = default;
    virtual bool isReady() = 0;  // the default placement
    virtual bool isReady(std::string_view placement) = 0;
    virtual void show() = 0;  // the default placement, no handler
    // The handler is called once, from the game loop at the start of a later frame.
    virtual void show(std::string_view placement, AdHandler handler) = 0;
    // Called by the game at the start of each frame to deliver finished shows.
    virtual void poll() {}
};

// An ad service with nothing to show.
class NoAds final : public AdService {
public:
    bool isReady() override { return false; }
    bool isReady(std::string_view) override { return false; }
    void show() override {}
    void show(std::string_view, AdHandler h) override { pending_ = std::move(h); }
    void poll() override {
        if (pending_) {
            AdHandler h = std::move(pending_);
            pending_ = nullptr;
            h(AdResult::Failed);
        }
    }

private:
    AdHandler pending_;
};

struct Services {
    AdService* ads = nullptr;                           // nullptr: no ads
    std::function<void(std::string_view url)> openUrl;  // never through a shell
    std::function<void(std::string_view line)> log;     // debug log sink
    // The behaviours' own debug lines (the title logs "stage = 0" every frame); when unset they
    // go to `log`. The desktop shows them only when asked.
    std::function<void(std::string_view line)> rulesLog;
    // Leaves the program; nullptr where the player cannot (a phone, a page).
    std::function<void()> quit;
    bool storeApp =
        false;  // a store app opens store links (a phone); elsewhere the game's own card
    std::function<bool()> isFullscreen;      // nullptr where the platform has no fullscreen switch
    std::function<void()> toggleFullscreen;  // (a desktop window has one)
    bool vibrates = false;  // the device can vibrate (the option shows where it can)
    int today = 0;          // the date as YYYYMMDD for the best runs; 0 when not known
};

}  // namespace tv
