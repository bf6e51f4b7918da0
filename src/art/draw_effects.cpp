// Effect sheets: explosions, hit sparks and smoke, one frame per cell, left to right, top to
// bottom.
#include <algorithm>
#include <cmath>

#include "art/draw.h"
#include "art/kit.h"
#include "art/noise.h"

namespace tv::art::draw {

namespace {

using namespace kit;

// Heat 1 is white-hot, 0 is cold smoke.
Colour fire(float heat) {
    // Stops must rise strictly in t, because the search takes the first stop at or above heat and
    // then divides by the gap to the one before it. Heat .5 lies halfway between .4 and .6 and
    // gives an even mix of those two colours.
    static constexpr Stop ramp[] = {{0, hex(0x3A3436)},   {.2f, hex(0x5A2C22)},
                                    {.4f, hex(0xD03A12)}, {.6f, hex(0xFF8A20)},
                                    {.8f, hex(0xFFE060)}, {1, hex(0xFFFFF0)}};
    // Callers lean on this clamp: a fresh puff asks for 1.35 and a dying one goes below zero.
    heat = std::clamp(heat, 0.f, 1.f);
    for (std::size_t i = 1; i < std::size(ramp); ++i)
        if (heat <= ramp[i].t)
            return mix(ramp[i - 1].c, ramp[i].c,
                       (heat - ramp[i - 1].t) / (ramp[i].t - ramp[i - 1].t));
    return ramp[std::size(ramp) - 1].c;
}

// Each frame gets its own cell canvas and a time t that runs from 0 in the first cell to exactly 1
// in the last. Dividing by n - 1 means a sheet needs at least two cells.
template <class F>
Canvas sheetOf(int cw, int ch, int cols, int rows, F&& frame) {
    Canvas sheet(cw * cols, ch * rows);
    const int n = cols * rows;
    for (int i = 0; i < n; ++i) {
        Canvas cell = canvasFor(cw, ch, 100);
        frame(cell, float(i) / float(n - 1));
        // Counting from 0, frame 6 of a four-column sheet goes to column 2, row 1.
        sheet.blit(cell, (i % cols) * cw, (i / cols) * ch);
    }
    return sheet;
}

void burst(Canvas& c, float t, bool big) {
    // The fixed seed is restarted for each frame, so every frame draws the same numbers and a puff
    // keeps its angle and size factor while only t moves it. Adding or reordering draws reshapes
    // the whole sheet.
    Rng rng(big ? 0xB16Bu : 0xB00u);
    // Fast start, slow finish: t = .25 already gives 1 - .6^3 = .784, and full size comes at t =
    // .625. Without the min, growth would run past 1 after that.
    const float grow = 1 - std::pow(1 - std::min(1.f, t * 1.6f), 3.f);
    // Opaque until t = .7, then down to .25 rather than 0 in the last frame.
    const float fade = t < .7f ? 1.f : 1 - (t - .7f) / .3f * .75f;
    if (t < .5f) {  // shock ring
        const float r = 14 + 80 * t, wdt = 10 * (1 - t * 2) + 1;
        c.fill(Path().ring({0, 0}, std::min(r + wdt * .5f, 49.f), r - wdt * .5f),
               withAlpha(hex(0xFFE8B0), (1 - t * 2) * .8f), Blend::Add);
    }
    {  // the body of the fireball under the puffs
        const float r = 10 + 24 * grow, heat = 1.1f - t * 1.45f;
        c.fill(Path().circle({0, t * 6}, r),
               Paint::radial({0, t * 6}, r,
                             {{0, withAlpha(fire(heat + .15f), fade)},
                              {.75f, withAlpha(fire(heat - .05f), fade * .8f)},
                              {1, withAlpha(fire(heat - .2f), 0)}}));
    }
    const int puffs = big ? 26 : 16;
    for (int i = 0; i < puffs; ++i) {
        const float a = rng.range(0, 2 * kPi), d = rng.range(.1f, 1.f) * (big ? 26.f : 22.f),
                    lag = rng.range(0, .25f);
        const float r = rng.range(.45f, .75f) * (big ? 20.f : 18.f) * (.35f + .75f * grow);
        const Vec2 at = polar(d * (.3f + grow) + t * 6, a) + Vec2{0, t * 8};
        // lag lets some puffs cool early: at t = .5 heat lies between .15 and .4, so smoke and
        // flame show side by side.
        const float heat = 1.15f - t * 1.5f - lag;
        c.fill(Path().circle(at, r), Paint::radial(at + Vec2{-r * .2f, r * .2f}, r,
                                                   {{0, withAlpha(fire(heat + .2f), fade)},
                                                    {.7f, withAlpha(fire(heat), fade * .95f)},
                                                    {1, withAlpha(fire(heat - .15f), 0)}}));
    }
    if (t < .35f) {
        const float k = 1 - t / .35f;
        c.fill(Path().circle({0, 0}, 30 * grow + 8),
               Paint::radial({0, 0}, 30 * grow + 8,
                             {{0, withAlpha(kWhite, k)}, {1, withAlpha(hex(0xFFE080), 0)}}),
               Blend::Add);
        // These draws come after those of the puffs, so leaving them out once the flash is over
        // does not disturb the puffs.
        for (int i = 0; i < (big ? 12 : 8); ++i) {
            const float a = rng.range(0, 2 * kPi), len = rng.range(20, 46) * (.4f + t * 1.7f);
            c.fill(Path().line(polar(len * .5f, a), polar(len, a), 2.2f * k + .6f),
                   withAlpha(hex(0xFFF0A0), k), Blend::Add);
        }
    }
    if (big && t > .15f && t < .75f) {  // secondary blasts
        for (int i = 0; i < 3; ++i) {
            const Vec2 at = polar(24, float(i) * 2.1f + .5f);
            // Local time of one blast. Starts are .1 apart and each lasts .35, giving the windows
            // .15 to .5, .25 to .6 and .35 to .7.
            const float lt = (t - .15f - float(i) * .1f) / .35f;
            if (lt <= 0 || lt >= 1) continue;
            const float r = 6 + 14 * lt;
            c.fill(Path().circle(at, r), Paint::radial(at, r,
                                                       {{0, fire(1.1f - lt)},
                                                        {.7f, fire(.8f - lt)},
                                                        {1, withAlpha(fire(.5f - lt), 0)}}));
        }
    }
}

}  // namespace

Canvas explosion(int w, int h, int variant) {
    return sheetOf(w, h, 4, 4, [&](Canvas& c, float t) { burst(c, t, variant == 1); });
}

Canvas spark(int w, int h, int) {
    return sheetOf(w, h, 4, 2, [](Canvas& c, float t) {
        Rng rng(0x5BA2C);
        const float k = 1 - t;
        const Colour hot = hex(0xFFF0A0), edge = hex(0xFFB030);
        for (int i = 0; i < 7; ++i) {
            // Jitter of at most .3 of a step either way keeps neighbouring rays at least .4 of a
            // step apart.
            const float a = 2 * kPi * (float(i) + rng.range(-.3f, .3f)) / 7,
                        len = rng.range(30, 48);
            // The inner end moves faster than the outer one, so a ray flies outwards and shortens:
            // from 0 to .45 of len at the start, from .8 to 1 at the end.
            const float inner = len * t * .8f, outer = len * (.45f + t * .55f);
            const Path ray = Path().line(polar(inner, a), polar(outer, a), 6 * k + 2);
            c.glow(ray, edge, 4, .8f * k + .2f);
            c.fill(ray, withAlpha(hot, .4f + .6f * k));
        }
        const float r = 16 * k + 4;
        c.fill(Path().circle({0, 0}, r),
               Paint::radial({0, 0}, r,
                             {{0, withAlpha(kWhite, k * .9f + .1f)}, {1, withAlpha(hot, 0)}}),
               Blend::Add);
    });
}

Canvas smoke(int w, int h, int) {
    return sheetOf(w, h, 4, 4, [](Canvas& c, float t) {
        Rng rng(0x5307E);
        // As in burst, one seed per frame keeps the six puffs the same while t spreads, enlarges
        // and thins them.
        const float alpha = .85f * (1 - t) + .15f;
        for (int i = 0; i < 6; ++i) {
            const Vec2 at =
                polar(rng.range(6, 18) * (.5f + t), rng.range(0, 2 * kPi)) + Vec2{0, t * 6};
            const float r = rng.range(20, 27) * (.8f + t * .7f);
            const Colour tone = mix(hex(0xC0BCC8), hex(0x5A5660), rng.unit());
            c.fill(Path().circle(at, r), Paint::radial(at + Vec2{-r * .3f, r * .3f}, r * 1.2f,
                                                       {{0, withAlpha(lighter(tone, .3f), alpha)},
                                                        {.8f, withAlpha(tone, alpha * .8f)},
                                                        {1, withAlpha(tone, 0)}}));
        }
        // Applied once, after all the puffs are down, so it works on the finished cloud.
        c.soften(2);
    });
}

}  // namespace tv::art::draw
