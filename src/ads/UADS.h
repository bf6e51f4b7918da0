// The ad offer of the game-over screen: plays a video ad on request and tells the screen, through
// UADS.OPAD and UADS.ADID, that the super continue is unlocked or due.
#pragma once

#include <string>

#include "engine/gui.h"
#include "engine/services.h"
#include "game/behaviour.h"
#include "screens/GuiScale.h"

namespace tv {

class UADS final : public GameBehaviourOf<UADS> {
public:
    GuiSkin customSkin;
    std::string placementID;  // the service's default placement, for reference only
    bool AdnetADCanPlay = false;
    std::string tips;  // text of the offer button
    int i = 0;         // failed attempts on this visit
    static FieldList fields() {
        return {{"customSkin", &UADS::customSkin},
                {"placementID", &UADS::placementID},
                {"AdnetADCanPlay", &UADS::AdnetADCanPlay},
                {"tips", &UADS::tips},
                {"i", &UADS::i}};
    }
    void start() override;
    void onGui(Gui& gui) override;
    // Lets a control of the scene data ask for the rewarded video by name.
    void onMessage(std::string_view name) override;

    // The offer button's action: the default ad if one is ready, otherwise another try counted.
    void ShowAd();
    // The rewarded video of "rewardedVideoZone", when ready, reported to HandleShowResult.
    void ShowRewardedAd();
    // The rewarded video's outcome. It arrives in a later frame, possibly after this screen has
    // gone, so it acts on the game rather than on a behaviour.
    static void HandleShowResult(Game& game, AdResult result);

private:
    float m_fScreenWidth = 960;
    float m_fScreenHeight = 540;
    float m_fScaleWidth = 0;
    float m_fScaleHeigh = 0;
    GuiScale scale() { return {m_fScreenWidth, m_fScreenHeight, m_fScaleWidth, m_fScaleHeigh}; }
};

}  // namespace tv
