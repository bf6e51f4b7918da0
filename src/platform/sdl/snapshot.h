// Pictures of a running game without any display: a software renderer drawing into memory, the
// same world and GUI passes as the window uses, saved as PNG. The headless demo takes its
// screenshots with it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/game.h"

namespace tv::sdl {

class Snapshotter {
public:
    // nullptr when SDL cannot draw in memory (the reason goes to `warn`).
    static std::unique_ptr<Snapshotter> open(int width, int height,
                                             std::function<void(const std::string&)> warn);
    ~Snapshotter();

    // Draws the game's scene and its last GUI pass; "" on success, else the reason. With a
    // `scale` below 1 the picture is shrunk (smoothly) before it is saved.
    std::string save(const Game& game, const std::string& path, float scale = 1.0f);

private:
    struct Impl;
    explicit Snapshotter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv::sdl
