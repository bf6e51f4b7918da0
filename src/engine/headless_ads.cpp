/*
 * Picks an outcome when a placement is shown and holds it with its handler until poll.
 */
#include "engine/headless_ads.h"

namespace tv {

void HeadlessAds::show(std::string_view placement, AdHandler h) {
    shown.emplace_back(placement);
    AdResult r = outcome;
    if (!ready) r = AdResult::Failed;
    else if (!scripted.empty()) {
        r = scripted.front();
        scripted.pop_front();
    }
    due_.emplace_back(std::move(h), r);
}

void HeadlessAds::poll() {
    std::vector<std::pair<AdHandler, AdResult>> due;
    // Emptied before the calls, so a show made by a handler waits for the following poll.
    due.swap(due_);
    for (auto& [h, r] : due)
        if (h) h(r);
}

}  // namespace tv
