// Holds the second ad network's identifiers, taken from the build settings; nothing calls that
// network yet.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/behaviour.h"

namespace tv {

class adnetInstate final : public GameBehaviourOf<adnetInstate> {
public:
    void start() override;

private:
    std::string appID;
    std::string androidAppID = TALVON_ADNET_APP_ID;
    std::vector<std::pair<std::string, bool>> placements;  // each with whether it can play
};

}  // namespace tv
