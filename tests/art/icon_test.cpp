// The application icon at the desktop's sizes: a rounded tile, transparent in its corners, with
// the fighter standing out in its middle.
#include "art/icon.h"

#include <gtest/gtest.h>

namespace {

int alphaAt(const tv::art::Image& img, float fx, float fy) {
    const int x = int(fx * float(img.width - 1)), y = int(fy * float(img.height - 1));
    return int(img.rgba[std::size_t(y) * std::size_t(img.width) + std::size_t(x)] & 0xFF);
}
float brightnessAt(const tv::art::Image& img, float fx, float fy) {
    const int x = int(fx * float(img.width - 1)), y = int(fy * float(img.height - 1));
    const std::uint32_t p = img.rgba[std::size_t(y) * std::size_t(img.width) + std::size_t(x)];
    return float((p >> 24 & 0xFF) + (p >> 16 & 0xFF) + (p >> 8 & 0xFF)) / 765.f;
}

TEST(Icon, IsARoundedTileWithTheFighterInItsMiddleAtEveryDesktopSize) {
    for (int size : {48, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const tv::art::Image icon = tv::art::makeIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}})
            EXPECT_EQ(alphaAt(icon, x, y), 0) << "a corner is not cut round";
        for (auto [x, y] : {std::pair{.5f, .06f}, {.06f, .5f}, {.94f, .5f}, {.5f, .94f}})
            EXPECT_EQ(alphaAt(icon, x, y), 255) << "the tile has a hole at its edge";
        // the sky is dark at the edges; the fighter's hull is light in the middle
        EXPECT_LT(brightnessAt(icon, .2f, .12f), .25f);
        EXPECT_GT(brightnessAt(icon, .46f, .62f), .6f) << "no fighter in the middle";
    }
}

}  // namespace
