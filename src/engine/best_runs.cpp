/*
 * Keeps a ranked score table as separate integer settings, three for each place. Recording reads
 * the table, inserts the run in memory and rewrites all places. Reading stops at the first bad
 * place, so the next run recorded also erases whatever was stored after it.
 */
#include "engine/best_runs.h"

#include <string>

namespace tv {

namespace {

constexpr std::string_view kPrefix = "bestRuns.";
constexpr std::string_view kFields[] = {"score", "scene", "date"};

std::string key(int place, std::string_view field) {
    return std::string(kPrefix) + std::to_string(place) + "." + std::string(field);
}

// Covers all ten places whatever the size of runs: keys past its end are deleted, so old entries
// cannot reappear behind a shorter table, and an empty list clears everything.
void write(Settings& s, const std::vector<BestRun>& runs) {
    for (int i = 0; i < BestRuns::kSize; ++i) {
        const int place = i + 1;
        if (static_cast<std::size_t>(i) < runs.size()) {
            const BestRun& r = runs[static_cast<std::size_t>(i)];
            s.setInt(key(place, "score"), r.score);
            s.setInt(key(place, "scene"), r.scene);
            s.setInt(key(place, "date"), r.date);
        } else {
            for (std::string_view f : kFields) s.deleteKey(key(place, f));
        }
    }
}

}  // namespace

std::vector<BestRun> BestRuns::read(const Settings& s) {
    std::vector<BestRun> out;
    for (int place = 1; place <= kSize; ++place) {
        BestRun r;
        // The default of -1 makes a missing place fail the score check below, which ends the
        // table.
        r.score = s.getInt(key(place, "score"), -1);
        r.scene = s.getInt(key(place, "scene"), 0);
        r.date = s.getInt(key(place, "date"), 0);
        // best first: a run out of order or without a score is damage, and the table ends there
        if (r.score <= 0 || (!out.empty() && r.score > out.back().score) || r.date < 0) break;
        out.push_back(r);
    }
    return out;
}

int BestRuns::record(Settings& s, const BestRun& run) {
    if (run.score <= 0) return 0;
    std::vector<BestRun> runs = read(s);
    // Equal scores are passed over, so the older run ranks higher: with 90, 70, 70 stored, a new
    // 70 stops at index 3 and takes place 4.
    std::size_t at = 0;
    while (at < runs.size() && runs[at].score >= run.score) ++at;
    if (at >= static_cast<std::size_t>(kSize)) return 0;
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), run);
    if (runs.size() > static_cast<std::size_t>(kSize)) runs.resize(kSize);
    write(s, runs);
    return static_cast<int>(at) + 1;
}

void BestRuns::clear(Settings& s) { write(s, {}); }

bool BestRuns::isKey(std::string_view k) {
    // substr stops at the key's end, so a key shorter than the prefix just compares unequal.
    if (k.substr(0, kPrefix.size()) != kPrefix) return false;
    k.remove_prefix(kPrefix.size());
    const auto dot = k.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view n = k.substr(0, dot), field = k.substr(dot + 1);
    // Takes 1 to 10 only as key() spells them, so "0", "01" and "11" fail. The limit is written
    // out here and must follow kSize.
    const bool number = n == "10" || (n.size() == 1 && n[0] >= '1' && n[0] <= '9');
    if (!number) return false;
    for (std::string_view f : kFields)
        if (field == f) return true;
    return false;
}

}  // namespace tv
