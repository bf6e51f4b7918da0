// The rating captions of the ending, `pingyu` to `pingyu7`: each turns opaque when the number
// of fighters lost in this run falls in its band, and stays so for the life of its scene.
#pragma once

#include "game/behaviour.h"

namespace tv {

// Shows (opacity 1, colour kept) the caption when `inBand` holds this frame; never hides it.
void showRatingIf(Material& material, bool inBand);

// No losses.
class pingyu final : public GameBehaviourOf<pingyu> {
public:
    void update() override;
};
// 1 to 3 losses.
class pingyu2 final : public GameBehaviourOf<pingyu2> {
public:
    void update() override;
};
// 4 to 10 losses.
class pingyu3 final : public GameBehaviourOf<pingyu3> {
public:
    void update() override;
};
// 11 to 30 losses.
class pingyu4 final : public GameBehaviourOf<pingyu4> {
public:
    void update() override;
};
// 31 to 100 losses.
class pingyu5 final : public GameBehaviourOf<pingyu5> {
public:
    void update() override;
};
// More than 100 losses.
class pingyu6 final : public GameBehaviourOf<pingyu6> {
public:
    void update() override;
};
// More than 30 losses without a super continue taken from the game-over screen.
class pingyu7 final : public GameBehaviourOf<pingyu7> {
public:
    void update() override;
};

}  // namespace tv
