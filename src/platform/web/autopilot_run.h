// A recording made in the browser's module: the autopilot plays one scene from its start, so a
// test can play the recording back natively and find where the two builds part.
#pragma once

#include <string>
#include <string_view>

namespace tv::web {

// The recording (as a replay file holds it) of the autopilot playing `scene` (a build number)
// with the blackboard assignments `sets` ("owner.field=VALUE", one a line) for up to `seconds`
// of game time, or until another scene loads. "" when the scene or an assignment is refused.
std::string recordAutopilot(std::string_view scene, std::string_view sets, double seconds);

}  // namespace tv::web
