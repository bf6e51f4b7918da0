// Registers the behaviours of src/screens.
#include "game/blackboard.h"
#include "game/register.h"
#include "screens/EndScript.h"
#include "screens/FadeInOut.h"
#include "screens/FullImage.h"
#include "screens/Score.h"
#include "screens/cards/cards.h"
#include "screens/ctn.h"
#include "screens/gameover.h"
#include "screens/logo.h"
#include "screens/runResults.h"
#include "screens/staffover.h"
#include "screens/stage.h"
#include "screens/startgame.h"
#include "screens/titleExtras.h"
#include "screens/titleGui.h"

namespace tv {

void registerScreens(Registry& r) {
    useBlackboard(r);
    r.add<Score>("Score");
    r.add<FadeInOut>("FadeInOut");
    r.add<logo>("logo");
    r.add<stage>("stage");
    r.add<FullImage>("FullImage");
    r.add<titleGui>("titleGui");
    r.add<startgame>("startgame");
    r.add<staffover>("staffover");
    r.add<EndScript>("EndScript");
    r.add<gameover>("gameover");
    r.add<ctn>("ctn");
    // the title's prompt does nothing when touched; with keys it tells what does start the game
    r.addPrompt({"Touch to Start", "Press Enter", "Press A"});
    // presentation of our own beside the rules' screens
    r.add<titleExtras>("titleExtras");
    r.add<runResults>("runResults");
    registerCards(r);
}

}  // namespace tv
