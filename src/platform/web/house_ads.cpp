/*
 * Tracks one ad at a time between the game and the page. A show opens the ad, finished only stores
 * the result, and poll hands it to the handler.
 */
#include "platform/web/house_ads.h"

#include "platform/web/js.h"

namespace tv::web {

void HouseAds::open(std::string_view placement) {
    showing_ = true;
    result_.reset();
    tvjs_showAd(placement.data(), placement.size());
}

void HouseAds::show() {
    if (showing_) return;
    handler_ = nullptr;
    open("");
}

void HouseAds::show(std::string_view placement, AdHandler handler) {
    if (showing_) {
        // one ad at a time: a second request fails rather than waiting behind the first
        due_.emplace_back(std::move(handler), AdResult::Failed);
        return;
    }
    handler_ = std::move(handler);
    open(placement);
}

void HouseAds::finished(AdResult r) {
    if (!showing_) return;
    result_ = r;
}

void HouseAds::poll() {
    std::vector<std::pair<AdHandler, AdResult>> due;
    // The list is swapped out first, so a handler that asks for another ad adds to a fresh list,
    // not the one being walked.
    due.swap(due_);
    for (auto& [h, r] : due)
        if (h) h(r);
    if (!showing_ || !result_) return;
    showing_ = false;
    const AdResult r = *result_;
    result_.reset();
    // State is cleared before the call, so the handler can show the next ad at once.
    AdHandler h = std::move(handler_);
    handler_ = nullptr;
    if (h) h(r);
}

}  // namespace tv::web
