// Registers the pause, tips and captions of src/screens/captions.
#include "game/blackboard.h"
#include "game/register.h"
#include "screens/captions/caption.h"
#include "screens/captions/captionSkip.h"
#include "screens/captions/pause.h"
#include "screens/captions/pingyu.h"
#include "screens/captions/tips.h"
#include "screens/captions/tipsvalue.h"

namespace tv {

// Pairs each class with a string of the same spelling. The string is a separate literal, so
// renaming a class does not change the name it is registered under.
void registerCaptions(Registry& r) {
    useBlackboard(r);
    r.add<pause>("pause");
    r.add<tips>("tips");
    r.add<stagevalue>("stagevalue");
    r.add<tipsvalue>("tipsvalue");
    r.add<tipsvalue3>("tipsvalue3");
    r.add<tipsvalue30>("tipsvalue30");
    r.add<tipsvalue999>("tipsvalue999");
    r.add<pingyu>("pingyu");
    r.add<pingyu2>("pingyu2");
    r.add<pingyu3>("pingyu3");
    r.add<pingyu4>("pingyu4");
    r.add<pingyu5>("pingyu5");
    r.add<pingyu6>("pingyu6");
    r.add<pingyu7>("pingyu7");
    r.add<caption>("caption");
    // The one type here built on BehaviourOf instead of GameBehaviourOf; it works from input and
    // scene time alone.
    r.add<captionSkip>("captionSkip");
}

}  // namespace tv
