/*
 * Stores num in the blackboard on awake, where gameover's continues read it.
 */
#include "screens/ctn.h"

#include "game/blackboard.h"

namespace tv {

void ctn::awake() { bb().config.ctnu = num; }

}  // namespace tv
