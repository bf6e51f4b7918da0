// The camera fade: a full-screen cover that clears when a scene opens and closes before the next.
#pragma once

#include <string>

#include "game/behaviour.h"

namespace tv {

class FadeInOut final : public GameBehaviourOf<FadeInOut> {
public:
    std::string fadeOutTexture;
    float fadeSpeed = 0.3f;
    int drawDepth = -1000;
    static FieldList fields() {
        return {{"fadeOutTexture", &FadeInOut::fadeOutTexture, FieldType::Texture},
                {"fadeSpeed", &FadeInOut::fadeSpeed},
                {"drawDepth", &FadeInOut::drawDepth}};
    }
    void start() override;
    void onGui(Gui& gui) override;
    // The frame a scene loads in already shows the cover its start opens with.
    void onGuiBeforeStart(Gui& gui) override { drawCover(gui, 1.0f); }
    void onMessage(std::string_view name) override;

    void fadeIn() { fadeDir = -2; }
    void fadeOut() { fadeDir = 2; }

private:
    void drawCover(Gui& gui, float opacity) const;
    float alpha = 1;  // opacity of the cover: 0 clear, 1 covered
    int fadeDir = -1;
};

}  // namespace tv
