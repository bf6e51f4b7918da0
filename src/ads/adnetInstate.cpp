/*
 * Checks the second network's build settings at compile time, so a malformed id or a wrong number
 * of placements stops the build, and splits the placement list into entries when the behaviour
 * starts.
 */
#include "ads/adnetInstate.h"

#include <string_view>

namespace tv {

namespace {

constexpr bool isAppId(std::string_view id) {
    if (id.size() != 24) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}
static_assert(isAppId(TALVON_ADNET_APP_ID), "TALVON_ADNET_APP_ID must be 24 hexadecimal digits");

constexpr std::string_view kPlacements = TALVON_ADNET_PLACEMENTS;

constexpr int countPlacements(std::string_view list) {
    int n = list.empty() ? 0 : 1;
    for (char c : list) n += c == ',';
    return n;
}
static_assert(countPlacements(kPlacements) == 3,
              "TALVON_ADNET_PLACEMENTS must name three placements, comma-separated");

}  // namespace

void adnetInstate::start() {
    appID = androidAppID;
    // Emptied first, so that starting again does not double the list.
    placements.clear();
    std::string_view rest = kPlacements;
    while (true) {
        const std::size_t comma = rest.find(',');
        placements.emplace_back(std::string(rest.substr(0, comma)), false);
        // The last name has no comma after it: "a,b,c" yields a, then b, then c, and ends here.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace tv
