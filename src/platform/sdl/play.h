// The desktop game: a window (or an offscreen surface) running the game loop with fixed 1/60 s
// logic steps, drawing, sound, input and the settings file in the user's data folder.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace tv::sdl {

struct PlayOptions {
    std::string scene = "0";      // build number or scene file
    std::uint64_t frames = 0;     // logic steps to run, 0 = until the window is closed
    std::string screenshot;       // save the last frame here as PNG when the run ends
    std::string dumpFile;         // state as JSON Lines, as the simulator writes it
    std::uint64_t dumpEvery = 0;  // a line after every N-th step (0: only the last)
    std::string settingsFile;     // "" = settings.json in the user's data folder
    bool unpaced = false;         // one step per drawn frame, as fast as possible
    double attractAfter =
        30;            // seconds on the title without input before the attract mode (0: never)
    bool log = false;  // the behaviours' debug lines on standard error too (or TALVON_LOG=1)
};

// Exit status of runPlay when no window can be opened at all (no display).
inline constexpr int kNoDisplay = 3;

// Runs the game; returns the exit status (0 ok, 2 bad scene or file, kNoDisplay).
int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

// Saves what the renderer has drawn so far as a PNG; "" on success, else the reason.
std::string savePng(SDL_Renderer* renderer, const std::string& path);

// The user's data folder for the game (with a trailing '/'); "" when there is none.
std::string dataFolder();

}  // namespace tv::sdl
