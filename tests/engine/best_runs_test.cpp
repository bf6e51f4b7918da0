// The table of the ten best runs in the stored settings: places, ties, the eleventh run, and
// what a damaged table reads as.
#include "engine/best_runs.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The tests record runs into an in-memory Settings object and read the table back, here as bare
// scores in order of place. Recording returns the place a run took, counted from 1, or 0 when it
// was not kept.
std::vector<int> scores(const Settings& s) {
    std::vector<int> out;
    for (const BestRun& r : BestRuns::read(s)) out.push_back(r.score);
    return out;
}

TEST(BestRuns, KeepsTheTenBestInOrderWithATieBelowTheRunsBeforeIt) {
    Settings s;
    EXPECT_EQ(BestRuns::record(s, {500, 4, 20261224}), 1);
    EXPECT_EQ(BestRuns::record(s, {900, 7, 20261225}), 1);
    EXPECT_EQ(BestRuns::record(s, {500, 9, 20261226}), 3) << "a tie goes below the older run";
    EXPECT_EQ(BestRuns::record(s, {0, 4, 0}), 0) << "a run that scored nothing is not kept";
    // Seven rising scores fill the table to ten, each going in above the one before.
    for (int i = 0; i < 7; ++i) BestRuns::record(s, {100 + i, 4, 0});
    EXPECT_EQ(scores(s), (std::vector<int>{900, 500, 500, 106, 105, 104, 103, 102, 101, 100}));
    EXPECT_EQ(BestRuns::record(s, {50, 4, 0}), 0) << "an eleventh below the ten best";
    // The new 101 goes below the 101 already in ninth place and pushes out the 100.
    EXPECT_EQ(BestRuns::record(s, {101, 6, 0}), 10) << "a tie with the tenth does not beat it";
    EXPECT_EQ(BestRuns::read(s).back(), (BestRun{101, 6, 0}));
    EXPECT_EQ(BestRuns::read(s)[2], (BestRun{500, 9, 20261226}));
    BestRuns::clear(s);
    EXPECT_TRUE(BestRuns::read(s).empty());
    for (const auto& [k, v] : s.values()) EXPECT_FALSE(BestRuns::isKey(k)) << k;
}

TEST(BestRuns, ADamagedTableEndsAtTheFirstPlaceThatMakesNoSense) {
    Settings s;
    BestRuns::record(s, {900, 4, 0});
    BestRuns::record(s, {800, 4, 0});
    BestRuns::record(s, {700, 4, 0});
    // A second place above the first ends the reading there, so the intact 700 in third place is
    // lost as well.
    s.setInt("bestRuns.2.score", 5000);  // out of order: hand-edited
    EXPECT_EQ(scores(s), (std::vector<int>{900}));
    EXPECT_EQ(BestRuns::record(s, {850, 4, 0}), 2) << "the next run mends the table";
    EXPECT_EQ(scores(s), (std::vector<int>{900, 850}));
}

TEST(BestRuns, TheSettingsFileKeepsTheTableAndNothingLikeIt) {
    for (const char* k : {"bestRuns.1.score", "bestRuns.10.date", "bestRuns.3.scene"})
        EXPECT_TRUE(FileSettingsStorage::isKnownKey(k)) << k;
    // Places run from 1 to 10 without leading zeros, and a key needs a known field after the
    // place.
    for (const char* k : {"bestRuns.0.score", "bestRuns.11.score", "bestRuns.1.name",
                          "bestRuns.01.score", "bestRuns.1"})
        EXPECT_FALSE(FileSettingsStorage::isKnownKey(k)) << k;
}

}  // namespace
}  // namespace tv
