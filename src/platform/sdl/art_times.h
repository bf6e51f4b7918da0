// Where the time making pictures goes, per kind of work, for a developer chasing a late frame:
// with TALVON_ART_TIMES=1 every frame that made any picture logs one line on standard error.
#pragma once

#include <chrono>
#include <string>

namespace tv::sdl {

enum class ArtWork { Draw, Inflate, Resample, Turn, Upload, Wait, Count };

bool artTimesWanted();
// Adds `seconds` of one piece of `kind` (from any thread).
void countArtWork(ArtWork kind, double seconds);
// "draw 12.3 ms (4), resample ..." for what was counted since the last call; "" for nothing.
std::string takeArtTimes();

// Times a scope as one piece of `kind`, when the times are wanted.
class ArtTimer {
public:
    explicit ArtTimer(ArtWork kind)
        : kind_(kind), on_(artTimesWanted()), start_(on_ ? Clock::now() : Clock::time_point{}) {}
    ~ArtTimer() {
        if (on_) countArtWork(kind_, std::chrono::duration<double>(Clock::now() - start_).count());
    }
    ArtTimer(const ArtTimer&) = delete;
    ArtTimer& operator=(const ArtTimer&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    ArtWork kind_;
    bool on_;
    Clock::time_point start_;
};

}  // namespace tv::sdl
