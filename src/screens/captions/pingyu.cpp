/*
 * Every caption tests the loss count each frame and leaves the drawing to showRatingIf. The bands
 * of the first six meet without gap or overlap, so one count lights exactly one of them; pingyu7
 * can light beside pingyu5 or pingyu6.
 */
#include "screens/captions/pingyu.h"

#include "game/blackboard.h"

namespace tv {

void showRatingIf(Material& material, bool inBand) {
    if (inBand) material.color.a = 1;
}

void pingyu::update() { showRatingIf(material(), bb().config.dead <= 0); }

void pingyu2::update() {
    const int dead = bb().config.dead;
    showRatingIf(material(), dead >= 1 && dead <= 3);
}

void pingyu3::update() {
    const int dead = bb().config.dead;
    showRatingIf(material(), dead >= 4 && dead <= 10);
}

void pingyu4::update() {
    const int dead = bb().config.dead;
    showRatingIf(material(), dead >= 11 && dead <= 30);
}

void pingyu5::update() {
    const int dead = bb().config.dead;
    showRatingIf(material(), dead >= 31 && dead <= 100);
}

void pingyu6::update() { showRatingIf(material(), bb().config.dead > 100); }

void pingyu7::update() {
    showRatingIf(material(), bb().config.dead > 30 && bb().config.qmode == 0);
}

}  // namespace tv
