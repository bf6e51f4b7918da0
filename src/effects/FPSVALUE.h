// The frame-rate readout: the mean frames per second of real time over each interval, shown in
// its entity's text element with two decimals.
#pragma once

#include "game/behaviour.h"

namespace tv {

class FPSVALUE final : public GameBehaviourOf<FPSVALUE> {
public:
    float updateInterval = 0.5f;  // seconds between display updates
    static FieldList fields() { return {{"updateInterval", &FPSVALUE::updateInterval}}; }
    void start() override;
    void update() override;

private:
    float accum = 0;     // sum of the frame rates seen in this interval
    int frames = 0;      // frames counted in this interval
    float timeleft = 0;  // time left in this interval
};

}  // namespace tv
