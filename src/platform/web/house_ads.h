// The rewarded video of the browser build: a local house ad. A show asks the page to put a small
// in-page "ad" up for a few seconds; the page reports whether it was watched to the end or
// skipped, and the result reaches the game's handler at the start of the next frame.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace tv::web {

class HouseAds final : public AdService {
public:
    bool isReady() override { return !showing_; }
    bool isReady(std::string_view) override { return !showing_; }
    void show() override;
    void show(std::string_view placement, AdHandler handler) override;
    void poll() override;

    // From the page: how the ad on screen ended.
    void finished(AdResult r);
    bool showing() const { return showing_; }

private:
    void open(std::string_view placement);
    bool showing_ = false;
    AdHandler handler_;
    std::optional<AdResult> result_;
    std::vector<std::pair<AdHandler, AdResult>> due_;  // delivered by the next poll
};

}  // namespace tv::web
