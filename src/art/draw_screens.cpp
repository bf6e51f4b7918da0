// Screens: the studio wordmark, the title picture, buttons, panels, rating badges and plain fills.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "art/draw.h"
#include "art/kit.h"
#include "art/noise.h"

namespace tv::art::draw {

namespace {

using namespace kit;

// A blocky stroke font on a 4 x 6 grid: strokes separated by '|', points by spaces.
struct Glyph {
    char ch;
    // The width in grid units without the gap after the letter.
    float width;
    // Each point is x,y with y growing upwards from the foot of the letter at 0 to its top at 6.
    std::string_view strokes;
};
// Holds capitals only, and not all of them. A character that is not listed leaves an empty space
// in the word, so new text may need new entries.
constexpr Glyph kGlyphs[] = {
    {'A', 4, "0,0 0,4.5 1.5,6 2.5,6 4,4.5 4,0|0,2.6 4,2.6"},
    {'C', 4, "4,4.8 2.8,6 1.4,6 0,4.6 0,1.4 1.4,0 2.8,0 4,1.2"},
    {'E', 4, "4,6 0,6 0,0 4,0|0,3 3,3"},
    {'F', 4, "4,6 0,6 0,0|0,3 3,3"},
    {'G', 4, "4,4.8 2.8,6 1.4,6 0,4.6 0,1.4 1.4,0 2.6,0 4,1.4 4,2.8 2.2,2.8"},
    {'H', 4, "0,0 0,6|4,0 4,6|0,3 4,3"},
    {'I', 1, "0.5,0 0.5,6"},
    {'L', 3.6f, "0,6 0,0 3.6,0"},
    {'M', 5, "0,0 0,6 2.5,2.6 5,6 5,0"},
    {'N', 4, "0,0 0,6 4,0 4,6"},
    {'O', 4, "1.4,0 0,1.4 0,4.6 1.4,6 2.6,6 4,4.6 4,1.4 2.6,0 1.4,0"},
    {'R', 4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0"},
    {'S', 4, "4,4.8 2.8,6 1.2,6 0,4.8 0,4 4,2 4,1.2 2.8,0 1.2,0 0,1.2"},
    {'T', 4, "0,6 4,6|2,6 2,0"},
    {'V', 4, "0,6 2,0 4,6"},
};
// In grid units, like the letter widths. Both the measuring and the drawing add it, and they must
// agree or the text is no longer centred.
constexpr float kGap = 1.5f;

// Returns a pointer into the constant table, or null for an unlisted character, which both callers
// turn into a space 2.5 wide.
const Glyph* glyph(char ch) {
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

// Reads one number from position i and leaves i on the first character that does not belong to it.
// The scale stays 0 until a point is met, then grows tenfold per digit: "4.5" collects v = 45 with
// scale 10 and gives 4.5. Without any digits the result is 0.
float parseNumber(std::string_view s, std::size_t& i) {
    float sign = 1, v = 0, scale = 0;
    if (i < s.size() && s[i] == '-') {
        sign = -1;
        ++i;
    }
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            scale = 1;
        } else {
            v = v * 10 + float(s[i] - '0');
            scale *= 10;
        }
    }
    return sign * (scale > 0 ? v / scale : v);
}

// Adds a gap after each character and takes the last one off again. GAMES is 21 units of letters
// plus four gaps of 1.5, which makes 27.
float textWidth(std::string_view text) {
    float w = 0;
    for (char ch : text) {
        const Glyph* g = glyph(ch);
        w += (g ? g->width : 2.5f) + kGap;
    }
    return text.empty() ? 0 : w - kGap;
}

// The strokes of `text` centred on `centre`, `cap` units tall, slanted by `shear`.
Path text(std::string_view s, Vec2 centre, float cap, float stroke, float shear) {
    Path p;
    // Letters are 6 grid units tall, so this turns grid units into canvas units. The pen position
    // x stays in grid units until a point is placed.
    const float k = cap / 6;
    float x = -textWidth(s) * .5f;
    for (char ch : s) {
        const Glyph* g = glyph(ch);
        if (!g) {
            // Must equal the step textWidth uses for an unknown character.
            x += 2.5f + kGap;
            continue;
        }
        std::vector<Vec2> line;
        // Ends the current stroke. A stroke with a single point draws nothing, and the list is
        // emptied so that the next stroke does not join on to this one.
        auto flush = [&] {
            if (line.size() > 1) p.polyline(line, stroke);
            line.clear();
        };
        std::size_t i = 0;
        const std::string_view st = g->strokes;
        // Bars and spaces are stepped over here and parseNumber consumes the rest. The strings may
        // hold nothing but numbers, commas, spaces and bars, because no branch moves past another
        // character.
        while (i < st.size()) {
            if (st[i] == '|') {
                flush();
                ++i;
                continue;
            }
            if (st[i] == ' ') {
                ++i;
                continue;
            }
            const float gx = parseNumber(st, i);
            if (i < st.size() && st[i] == ',') ++i;
            const float gy = parseNumber(st, i);
            // Subtracting 3 puts the middle of the letter on the centre line. The slant therefore
            // pivots there: with a cap of 16 and a shear of 0.2, the top moves 1.6 to the right
            // and the foot 1.6 to the left.
            const float ux = (x + gx) * k, uy = (gy - 3) * k;
            line.push_back(centre + Vec2{ux + uy * shear, uy});
        }
        // The last stroke has no bar after it and would be lost without this.
        flush();
        x += g->width + kGap;
    }
    return p;
}

void wordmark(Canvas& c, std::string_view s, Vec2 at, float cap, Colour top, Colour bottom,
              Colour glowColour) {
    const Path p = text(s, at, cap, cap * .2f, .2f);
    c.glow(p, glowColour, cap * .12f, .9f);
    c.fill(p, Paint::linear(
                  at + Vec2{0, cap * .5f}, at - Vec2{0, cap * .5f},
                  {{0, lighter(top, .6f)}, {.45f, top}, {.55f, bottom}, {1, darker(bottom, .3f)}}));
}

}  // namespace

Canvas logo(int w, int h, int) {
    Canvas c = canvasFor(w, h, 100);
    const Colour cyan = hex(0x3AD6FF);
    wordmark(c, "TALVON", {0, 3}, 16, hex(0xE8F8FF), hex(0x3A8AFF), cyan);
    const Path games = text("GAMES", {0, -13.5f}, 4.5f, .9f, .2f);
    c.fill(games, hex(0xC8E8FF));
    // GAMES is 27 * 0.75 = 20.25 units wide at this size, so it ends about 10 from the middle and
    // the two bars start clear of it at 12.
    c.fill(Path().rect(-34, -13.9f, -12, -13.1f).rect(12, -13.9f, 34, -13.1f),
           withAlpha(cyan, .8f));
    finish(c, hex(0x060A1A));
    return c;
}

Canvas title(int w, int h, int) {
    Canvas c = canvasFor(w, h, 100);
    const Colour cyan = hex(0x3AD6FF), orange = hex(0xFF8A2A);
    // Speed streaks and a burst of light behind the fighter.
    Rng rng(0x717E);
    for (int i = 0; i < 26; ++i) {
        const float x = rng.range(-46, 46), len = rng.range(6, 18), y = rng.range(-10, 22);
        c.fill(Path().line({x, y}, {x, y - len}, rng.range(.3f, .8f)),
               withAlpha(lighter(cyan, .5f), rng.range(.25f, .6f)), Blend::Add);
    }
    c.fill(
        Path().circle({0, 8}, 24),
        Paint::radial({0, 8}, 24, {{0, withAlpha(hex(0x8AE8FF), .55f)}, {1, withAlpha(cyan, 0)}}),
        Blend::Add);
    // The push and pop keep the move and the scale to the fighter alone; the words below are again
    // placed in canvas units. At 0.34 the nose, 48 above the fighter's centre, lands at 8 + 16.3 =
    // 24.3.
    c.push();
    c.translate({0, 8});
    c.scale(.34f, .34f);
    fighterAt(c, 0);
    c.pop();
    // Comes after the fighter because the letters, from y -13 to 1, overlap its tail.
    wordmark(c, "TALVON", {0, -6}, 14, hex(0xE8F8FF), hex(0x3A8AFF), cyan);
    wordmark(c, "FIGHTER", {0, -19}, 7, hex(0xFFE08A), orange, hex(0xFF5A1A));
    finish(c, hex(0x060A1A));
    return c;
}

Canvas fade(int w, int h, int) {
    Canvas c(w, h);
    c.clear(kBlack);
    return c;
}

Canvas gameOver(int w, int h, int) {
    Canvas c = canvasFor(w, h, 100);
    // The sampler lives inside the lambda, and mutable lets the calls change it from pixel to
    // pixel.
    c.shade([noise = FbmSampler(4, 0, 901)](Vec2 p, int, int y) mutable {
        // The vertical part weighs more, so full darkness is reached 55 units out sideways but
        // about 46 up or down.
        const float d = std::sqrt(p.x * p.x + p.y * p.y * 1.4f) / 55.f;
        Colour col = mix(hex(0x3A0A16), hex(0x040206), std::clamp(d, 0.f, 1.f));
        const float n = noise(p.x * .08f + 5, p.y * .08f + 5);
        // Only noise above 0.55 adds a stain: 0.8 gives a mix of 0.3, and lower values leave the
        // colour alone.
        col = mix(col, hex(0x5A1420), std::max(0.f, n - .55f) * 1.2f);
        // Here y is a pixel row, so the dark lines stay four pixels apart whatever the picture's
        // size.
        if (y % 4 == 0) col = darker(col, .25f);
        return col;
    });
    // Cracks spreading from an impact.
    Rng rng(0xC2AC);
    // Nine cracks start 40 degrees apart, give or take 11. Each takes six steps of 5 to 10 units
    // and turns a little at each one, adding to the previous direction, so it wanders without
    // jumping.
    for (int i = 0; i < 9; ++i) {
        std::vector<Vec2> crack{{12, 10}};
        float a = 2 * kPi * float(i) / 9 + rng.range(-.2f, .2f);
        for (int s = 0; s < 6; ++s) {
            a += rng.range(-.35f, .35f);
            crack.push_back(crack.back() + polar(rng.range(5, 10), a));
        }
        c.fill(Path().polyline(crack, .5f), withAlpha(hex(0xFF5A6A), .35f));
    }
    return c;
}

// Variant 1 is the lit button, with a glow and a brighter rim. Variant 2 is the pressed one: it
// sits one unit lower, loses its lower edge and gloss, and is shaded dark at the top.
Canvas button(int w, int h, int variant) {
    Canvas c = canvasFor(w, h, 100);
    const float dy = variant == 2 ? -1.f : 0.f;
    const Colour body = variant == 1 ? hex(0x3A6AD0) : variant == 2 ? hex(0x1A2C5A) : hex(0x2A4A9A);
    const Colour rim = variant == 1 ? hex(0xA8F0FF) : hex(0x5AB8FF);
    const Path shapePath = Path().roundRect(-47, -10 + dy, 47, 10 + dy, 7);
    if (variant == 1) c.glow(shapePath, hex(0x3AD6FF), 2.5f, 1);
    if (variant != 2)
        c.fill(Path().roundRect(-47, -11.5f, 47, 8.5f, 7), hex(0x0A1430));  // the edge below
    // The list type is spelled out in both branches because bare braces cannot be operands of a
    // conditional expression.
    c.fill(shapePath,
           Paint::linear(
               {0, 10 + dy}, {0, -10 + dy},
               variant == 2 ? std::initializer_list<Stop>{{0, darker(body, .4f)}, {1, body}}
                            : std::initializer_list<Stop>{
                                  {0, lighter(body, .35f)}, {.5f, body}, {1, darker(body, .35f)}}));
    if (variant != 2)
        c.fill(Path().roundRect(-44, 1 + dy, 44, 8.2f + dy, 5), withAlpha(kWhite, .16f));
    // The rim: the rounded outline minus a slightly smaller one.
    Path border;
    // The inner corner radius is 6, one less than the outer, which keeps the rim one unit thick
    // around the corners.
    border.roundRect(-47, -10 + dy, 47, 10 + dy, 7)
        .hole(roundRectPoints(-46, -9 + dy, 46, 9 + dy, 6));
    c.fill(border, rim);
    finish(c, hex(0x040818));
    return c;
}

Canvas focusRing(int w, int h, int) {
    // a bright frame with a soft glow inside the nine-slice border (a quarter of the side)
    Canvas c = canvasFor(w, h, 100);
    // The frame runs from 46 in to 39, that is 4 to 11 units from the edge, well within the border
    // of 25. The same value serves both directions, so the canvas should be square.
    const float e = 46;
    Path ring;
    ring.roundRect(-e, -e, e, e, 14).hole(roundRectPoints(-e + 7, -e + 7, e - 7, e - 7, 9));
    c.glow(ring, hex(0xFFD84A), 4, 1);
    c.fill(ring, hex(0xFFF2B0));
    return c;
}

Canvas panel(int w, int h, int) {
    Canvas c = canvasFor(w, h, 100);
    // Leaves the 2 units above and below that the sides at 48 leave left and right.
    const float hh = halfHeight(c, 100) - 2;
    const Colour cyan = hex(0x5AB8FF);
    c.fill(
        Path().roundRect(-48, -hh, 48, hh, 5),
        Paint::linear({0, hh}, {0, -hh},
                      {{0, withAlpha(hex(0x1A2A50), .92f)}, {1, withAlpha(hex(0x0A1024), .92f)}}));
    c.fill(Path().roundRect(-46, hh - 9, 46, hh - 2, 3), withAlpha(hex(0x2A4A8A), .9f));
    Path border;
    border.roundRect(-48, -hh, 48, hh, 5).hole(roundRectPoints(-47, -hh + 1, 47, hh - 1, 4));
    c.fill(border, cyan);
    // One L-shaped bracket, 12 units long and 1.6 thick, is mirrored into all four corners. It
    // comes after the border so that it lies on top.
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f})
            c.fill(Path().poly({{sx * 48, sy * (hh - 12)},
                                {sx * 48, sy * hh},
                                {sx * 36, sy * hh},
                                {sx * 36, sy * (hh - 1.6f)},
                                {sx * 46.4f, sy * (hh - 1.6f)},
                                {sx * 46.4f, sy * (hh - 12)}}),
                   hex(0xC8F0FF));
    return c;
}

// Decorations build up with the level: ribbon tails from 3, laurels from 5, a glowing star from 6,
// rays and a gem at 7. Those that belong behind the medal are painted before its disc.
Canvas rating(int w, int h, int level) {
    Canvas c = canvasFor(w, h, 100);
    struct Tier {
        Colour metal, accent;
    };
    const Tier tiers[7] = {{hex(0x6A6460), hex(0x9A948C)}, {hex(0xB0703A), hex(0xE8A060)},
                           {hex(0xB8C0CC), hex(0xF0F4FA)}, {hex(0xE8B830), hex(0xFFE88A)},
                           {hex(0xF0C040), hex(0xFFF0A0)}, {hex(0x8AE0F0), hex(0xE8FFFF)},
                           {hex(0xFF5AC8), hex(0xFFE0FF)}};
    // Must come before the table lookup: 0 or less becomes level 1, and anything above 7 becomes
    // 7.
    level = std::clamp(level, 1, 7);
    const Tier& t = tiers[level - 1];
    const Vec2 centre{0, -4};
    if (level == 7) {
        for (int i = 0; i < 12; ++i) {
            const float a = 2 * kPi * float(i) / 12;
            c.fill(Path().poly({centre + polar(20, a - .12f), centre + polar(48, a),
                                centre + polar(20, a + .12f)}),
                   withAlpha(mix(hex(0xFFD040), hex(0xFF5AC8), float(i % 3) / 2), .75f),
                   Blend::Add);
        }
    }
    // The upper ends at y -20 lie within the disc of radius 30 and are hidden by it later.
    if (level >= 3) {  // ribbon tails
        const Colour ribbon = level >= 6 ? hex(0x3A4AC8) : hex(0xC8283A);
        c.fill(Path().poly({{-16, -20}, {-4, -20}, {-8, -46}, {-14, -40}, {-22, -44}}), ribbon);
        c.fill(Path().poly({{16, -20}, {4, -20}, {8, -46}, {14, -40}, {22, -44}}),
               darker(ribbon, .2f));
    }
    if (level >= 5) {  // laurels
        for (float s : {-1.f, 1.f})
            for (int i = 0; i < 7; ++i) {
                // Runs from 225 degrees down to about 106, so the leaves climb from the lower side
                // nearly to the top, 36 units out and clear of the disc. The sign s mirrors them.
                const float a = kPi * (1.25f - float(i) * .11f);
                const Vec2 p = centre + Vec2{s * std::cos(a) * -36, std::sin(a) * 36};
                c.fill(Path().ellipse(p, 6, 2.6f, s * (a + kPi * .5f) + (s < 0 ? kPi : 0)),
                       mix(hex(0x3A9A3A), hex(0xE8C040), level >= 6 ? .7f : .1f));
            }
    }
    c.fill(Path().circle(centre, 30),
           Paint::radial(centre + Vec2{-9, 9}, 42,
                         {{0, lighter(t.metal, .6f)}, {.5f, t.metal}, {1, darker(t.metal, .55f)}}));
    c.fill(Path().ring(centre, 30, 25),
           Paint::linear(centre + Vec2{-20, 20}, centre + Vec2{20, -20},
                         {{0, t.accent}, {1, darker(t.metal, .4f)}}));
    const Path star = Path().star(centre, 19, 8, 5, kPi * .5f);
    if (level >= 6) c.glow(star, t.accent, 3, 1);
    c.fill(star, Paint::linear(centre + Vec2{0, 19}, centre - Vec2{0, 19},
                               {{0, kWhite}, {.5f, t.accent}, {1, darker(t.metal, .2f)}}));
    if (level == 1)
        c.fill(Path()
                   .line(centre + Vec2{-14, 14}, centre + Vec2{6, -2}, 1.6f)
                   .line(centre + Vec2{6, -2}, centre + Vec2{2, -12}, 1.4f),
               darker(t.metal, .6f));
    // One small star per rating step along the top.
    for (int i = 0; i < level; ++i) {
        // Spreads the stars evenly about the upright, 0.3 radians apart. Level 3 gives offsets of
        // -0.3, 0 and 0.3, and level 1 a single star in the middle.
        const float a = kPi * .5f + (float(i) - float(level - 1) * .5f) * .3f;
        const Vec2 p = centre + polar(40, a);
        c.fill(Path().star(p, 5.2f, 2.2f, 5, kPi * .5f),
               level == 1 ? hex(0x9A948C) : hex(0xFFE060));
    }
    if (level == 7) gem(c, centre, 5, hex(0xFF5AC8));
    finish(c, hex(0x100A08));
    return c;
}

}  // namespace tv::art::draw
