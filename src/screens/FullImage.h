// A picture over the whole screen, scaled to fit with its shape kept.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace tv {

class FullImage final : public BehaviourOf<FullImage> {
public:
    std::string StartingImage;
    static FieldList fields() {
        return {{"StartingImage", &FullImage::StartingImage, FieldType::Texture}};
    }
    void onGui(Gui& gui) override;
};

}  // namespace tv
