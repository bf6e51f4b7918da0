// HeadlessAds: the rewarded-video service of tests and the simulator, whose readiness and show
// outcomes the run sets; results arrive at the next poll, as a real service's would.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace tv {

class HeadlessAds final : public AdService {
public:
    bool ready = true;
    AdResult outcome = AdResult::Finished;  // default outcome of a show
    std::deque<AdResult> scripted;          // outcomes of the next shows, first first
    std::vector<std::string> shown;         // placements shown ("" = default)

    bool isReady() override { return ready; }
    bool isReady(std::string_view) override { return ready; }
    void show() override { shown.emplace_back(); }
    void show(std::string_view placement, AdHandler h) override;
    void poll() override;

private:
    std::vector<std::pair<AdHandler, AdResult>> due_;
};

}  // namespace tv
