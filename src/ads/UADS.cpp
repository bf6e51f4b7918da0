#include "ads/UADS.h"

#include "engine/game.h"
#include "game/blackboard.h"

namespace tv {

namespace {
constexpr const char* kRewardedPlacement = "rewardedVideoZone";
}

void UADS::start() {
    bb().UADS.OPAD = false;
    placementID = TALVON_AD_DEFAULT_PLACEMENT;
    tips = "Watch AD open SuperMode";
}

void UADS::onGui(Gui& gui) {
    const GuiScale s = scale();
    // The font sizes belong to the skin in use when the pass begins, which is the engine's
    // shared default skin and stays as it is; the offer button is drawn with the sizes that
    // customSkin itself holds.
    gui.skin = &customSkin;
    if (!bb().UADS.OPAD && gui.button(s.rect(0, 340, 960, 40), tips)) ShowAd();
    s.end(gui);
}

void UADS::onMessage(std::string_view name) {
    if (name == "ShowRewardedAd") ShowRewardedAd();
}

void UADS::ShowAd() {
    AdService* ads = game().services().ads;
    if (ads && ads->isReady()) {
        // The reward is granted when the ad starts, whatever its outcome.
        ads->show();
        bb().UADS.OPAD = true;
        return;
    }
    i += 1;
    tips = "Ad playback failed, you can try again " + std::to_string(i);
}

void UADS::ShowRewardedAd() {
    AdService* ads = game().services().ads;
    if (!ads || !ads->isReady(kRewardedPlacement)) return;
    ads->show(kRewardedPlacement, [g = &game()](AdResult r) { HandleShowResult(*g, r); });
}

void UADS::HandleShowResult(Game& game, AdResult result) {
    switch (result) {
        case AdResult::Failed:
            game.log("The ad failed to be shown.");
            break;
        case AdResult::Skipped:
            game.log("The ad was skipped before reaching the end.");
            break;
        case AdResult::Finished:
            game.log("The ad was successfully shown.");
            blackboard(game).UADS.ADID = 1;
            break;
    }
}

}  // namespace tv
