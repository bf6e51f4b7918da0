// A picture over the whole screen, scaled to fit with its shape kept.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class FullImage final : public GameBehaviourOf<FullImage> {
public:
    std::string StartingImage;
    static FieldList fields() {
        return {{"StartingImage", &FullImage::StartingImage, FieldType::Texture}};
    }
    void onGui(Gui& gui) override;
};

}  // namespace tv
