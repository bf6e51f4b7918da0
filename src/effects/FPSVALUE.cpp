#include "effects/FPSVALUE.h"

#include <cstdio>
#include <string>

#include "engine/game.h"

namespace tv {

void FPSVALUE::start() {
    if (!entity().hasText) {
        log("FPSVALUE on \"" + entity().name +
            "\" needs a text element to show the frame rate; switched off");
        enabled = false;
        return;
    }
    timeleft = updateInterval;
}

void FPSVALUE::update() {
    if (!enabled) return;  // switched off by start() in this same frame
    const float frameTime = dt();
    timeleft -= frameTime;
    // A frame without time (paused, time scale 0) says nothing about the frame rate and
    // would put 0/0 into the sum.
    if (frameTime > 0) {
        // the time scale cancels the scaling of the frame time: real frames per second
        accum += game().clock.timeScale / frameTime;
        ++frames;
    }
    if (timeleft <= 0 && frames > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f",
                      static_cast<double>(accum / static_cast<float>(frames)));
        entity().text = buf;
        accum = 0;
        frames = 0;
        timeleft = updateInterval;
    }
}

}  // namespace tv
