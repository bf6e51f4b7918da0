// Lets the player cut a caption scene short: a tap, a click, a key or a controller button fades
// the screen out and goes on to scene 4 half a second later, as the timed caption would.
#pragma once

#include "engine/behaviour.h"

namespace tv {

class captionSkip final : public BehaviourOf<captionSkip> {
public:
    float fadeSeconds = 0.5f;  // from the press to the next scene
    static FieldList fields() { return {{"fadeSeconds", &captionSkip::fadeSeconds}}; }
    void update() override;

private:
    bool pressed();
    float skippedAt_ = -1;     // scene time of the press; -1 = not skipped
    bool fireWasDown_ = true;  // a button already held when the scene loaded is no press
};

}  // namespace tv
