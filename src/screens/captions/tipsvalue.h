// The fading captions of a scene's start: the stage caption `stagevalue` and the life-count
// captions `tipsvalue` (10 lives), `tipsvalue30`, `tipsvalue999` and `tipsvalue3` (back to 3).
#pragma once

#include "game/behaviour.h"

namespace tv {

// One step of the fade, timed from the scene load: in by 0.1 opacity a frame until opaque
// (before 5 s), out by 0.1 a frame after 5 s. Returns true once the caption is due to go
// (after 10 s).
bool fadeCaption(Material& material, float sceneSeconds);

// The stage caption: always fades in, shows and fades out.
class stagevalue final : public GameBehaviourOf<stagevalue> {
public:
    void update() override;
    void disappear();
};

// First super continue (10 lives).
class tipsvalue final : public GameBehaviourOf<tipsvalue> {
public:
    void update() override;
    void disappear();
};

// Back from super mode to 3 lives; clears the flag as it goes so it shows once per return.
class tipsvalue3 final : public GameBehaviourOf<tipsvalue3> {
public:
    void update() override;
    void disappear();
};

// Second super continue (30 lives).
class tipsvalue30 final : public GameBehaviourOf<tipsvalue30> {
public:
    void update() override;
    void disappear();
};

// Third and later super continues (999 lives).
class tipsvalue999 final : public GameBehaviourOf<tipsvalue999> {
public:
    void update() override;
    void disappear();
};

}  // namespace tv
