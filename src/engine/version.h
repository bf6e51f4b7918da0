// The game's version: the number set in CMake, and the commit the program was built from.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// "1.0.0": recordings carry it, and a replay plays back only on the version that recorded it.
std::string_view version();
// The commit, "1a2b3c4d5e6f" (with "-dirty" when the checkout had uncommitted changes), or ""
// when built outside git.
std::string_view versionCommit();

// What --version and the about screen show: "1.0.0 (commit 1a2b3c4d5e6f)", or "1.0.0".
inline std::string versionText() {
    std::string s(version());
    if (!versionCommit().empty()) s += " (commit " + std::string(versionCommit()) + ")";
    return s;
}

}  // namespace tv
