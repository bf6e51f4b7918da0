/*
 * Adds up time and pieces per kind of work in atomics that threads share without a lock, until
 * takeArtTimes() empties them into one line of text.
 */
#include "platform/sdl/art_times.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tv::sdl {

namespace {

constexpr std::size_t kKinds = static_cast<std::size_t>(ArtWork::Count);
// In the order of ArtWork's enumerators, which index it; a kind added there without a name here
// leaves a null pointer.
constexpr std::array<const char*, kKinds> kNames = {"draw", "inflate", "resample",
                                                    "turn", "upload",  "wait"};
std::array<std::atomic<long long>, kKinds> nanos{};
std::array<std::atomic<int>, kKinds> pieces{};

}  // namespace

bool artTimesWanted() {
    // Read once, on the first call; later changes to the environment have no effect.
    static const bool wanted = [] {
        const char* v = std::getenv("TALVON_ART_TIMES");
        return v && *v && std::string_view(v) != "0";
    }();
    return wanted;
}

void countArtWork(ArtWork kind, double seconds) {
    const auto k = static_cast<std::size_t>(kind);
    nanos[k] += static_cast<long long>(seconds * 1e9);
    ++pieces[k];
}

std::string takeArtTimes() {
    std::string out;
    for (std::size_t k = 0; k < kKinds; ++k) {
        // Taken before the time, the reverse of countArtWork(), so a piece counted here has
        // already added its nanoseconds.
        const int n = pieces[k].exchange(0);
        const long long ns = nanos[k].exchange(0);
        if (n == 0) continue;
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.1f ms (%d)", out.empty() ? "" : ", ", kNames[k],
                      static_cast<double>(ns) / 1e6, n);
        out += part;
    }
    return out;
}

}  // namespace tv::sdl
