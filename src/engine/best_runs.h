// The ten best runs (score, where the run ended, the day), kept in the stored settings under
// keys of their own beside the game's: "bestRuns.N.score", "bestRuns.N.scene", "bestRuns.N.date"
// for N from 1 (the best).
#pragma once

#include <string_view>
#include <vector>

#include "engine/settings.h"

namespace tv {

struct BestRun {
    int score = 0;
    int scene = 0;  // the scene the run was lost in (the game names its stage)
    int date = 0;   // YYYYMMDD; 0 when the platform did not know the day
    friend bool operator==(const BestRun&, const BestRun&) = default;
};

struct BestRuns {
    static constexpr int kSize = 10;

    // The table, best first. Places that are missing or hold nonsense (a hand-edited file) end
    // it there.
    static std::vector<BestRun> read(const Settings& s);
    // Puts a run with a score above 0 in its place (below the runs of the same score already
    // there) and drops the eleventh; returns its place from 1, or 0 when it is not among the
    // ten best.
    static int record(Settings& s, const BestRun& run);
    static void clear(Settings& s);
    // Whether a key is one of the table's (the settings file keeps them).
    static bool isKey(std::string_view key);
};

}  // namespace tv
