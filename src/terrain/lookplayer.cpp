#include "terrain/lookplayer.h"

namespace tv {

void lookplayer::update() {
    // a target that is gone (a fighter that was shot down) leaves the piece as it is
    if (Entity* t = resolve(target)) entity().lookAt(t->position());
}

}  // namespace tv
