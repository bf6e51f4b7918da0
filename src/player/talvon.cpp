/*
 * Each pickup answers only to the "player" tag and swaps that entity for player_talvon.
 */
#include "player/talvon.h"

namespace tv {

void talvon::onContact(Entity& other) {
    if (other.tag != "player") return;
    spawn(player_talvon);
    remove();
    remove(other);
}

void talvon_shuangpai::onContact(Entity& other) {
    if (other.tag != "player") return;
    BbConfig& c = bb().config;
    // While this is on, playerScript and playerScript_two reset a negative hp to 0 instead of
    // being lost.
    c.supermode = true;
    c.talvon = 2;
    remove(other);
    spawn(player_talvon);
    remove();
}

void talvon_yueya::onContact(Entity& other) {
    if (other.tag != "player") return;
    BbConfig& c = bb().config;
    c.supermode = true;
    spawn(player_talvon);
    c.talvon = 1;
    remove();
    remove(other);
}

}  // namespace tv
