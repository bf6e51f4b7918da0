/*
 * Probes the candidate folders in turn for scenes/buildlist.json and returns the first that has
 * it; an installed path without it is kept in `looked`, so the final error can name it beside the
 * source tree.
 */
#include "app/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tv {

namespace fs = std::filesystem;

namespace {

// With an error_code, a missing or unreadable path counts as no data instead of throwing.
bool holdsScenes(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes" / "buildlist.json", ec);
}

// The running program's folder; empty when the system does not say.
fs::path programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

Result<std::string> findDataDir() {
    // A variable set to the empty string counts as unset, and the search goes on.
    if (const char* env = std::getenv("TALVON_DATA_DIR"); env && *env) {
        if (holdsScenes(env)) return std::string(env);
        return Error{"TALVON_DATA_DIR is " + oneLine(env) +
                     ", which holds no scenes/buildlist.json"};
    }
    std::string looked;
    if (const fs::path bin = programFolder(); !bin.empty()) {
        const fs::path installed = (bin / TALVON_DATA_FROM_BIN).lexically_normal();
        if (holdsScenes(installed)) return installed.string();
        looked = installed.string() + " or ";
    }
    if (holdsScenes(TALVON_ASSETS_DIR)) return std::string(TALVON_ASSETS_DIR);
    return Error{"cannot find the game's data (scenes/buildlist.json) in " + looked +
                 TALVON_ASSETS_DIR + "; TALVON_DATA_DIR may name the folder that holds it"};
}

}  // namespace tv
