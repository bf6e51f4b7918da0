// Scrolling grounds, one per stage: opaque strips whose top edge continues their bottom edge.
#include <algorithm>
#include <cmath>

#include "art/draw.h"
#include "art/kit.h"
#include "art/noise.h"

namespace tv::art::draw {

namespace {

using namespace kit;

// User space is centred: x runs from -24 to 24 and y from -48 to 48. Steps in y that should meet
// across the seam must divide 96 evenly.
constexpr float kWidth = 48, kPeriod = 96;  // user units of every ground strip

// Noise that repeats every kPeriod units in y; `cells` lattice cells per period.
float tileNoise(Vec2 p, int cells, int octaves, std::uint32_t seed) {
    // Scaling by cells / 96 makes one period span exactly `cells` lattice cells, the same number
    // fbm() gets as its period; with 12 cells, one is 8 units long. The offsets move x and y into
    // positive coordinates.
    const float k = float(cells) / kPeriod;
    return fbm((p.x + 100) * k, (p.y + kPeriod * .5f) * k, octaves, cells, seed);
}

// tileNoise() for the many points of a Field: the same values, with lattice work shared between
// neighbouring points.
class TileNoise {
public:
    // Takes the arguments of tileNoise() in the same order, and has to use the same scale and
    // offsets to return the same values.
    TileNoise(int cells, int octaves, std::uint32_t seed)
        : k_(float(cells) / kPeriod), fbm_(octaves, cells, seed) {}
    // Not const, which is why the lambdas that own a TileNoise are marked mutable.
    float operator()(Vec2 p) { return fbm_((p.x + 100) * k_, (p.y + kPeriod * .5f) * k_); }

private:
    float k_;
    FbmSampler fbm_;
};

// A smooth function of the ground sampled every few pixels and read back with bilinear blending:
// the grounds' noise is slow, so this costs a fraction of evaluating it per pixel. Rows wrap, so a
// function that repeats every period keeps the strip seamless. A band of the ground samples only
// the rows its pixels read.
class Field {
public:
    // Samples fn once per grid point, row by row. A 512 by 1024 canvas gets 258 columns and 512
    // rows; the spare columns give the rightmost pixels a neighbour, while the rows need none
    // because they wrap.
    template <class F>
    Field(const Canvas& c, F&& fn)
        : w_(c.width() / kStep + 2), h_(c.height() / kStep), v_(std::size_t(w_ * h_)) {
        // Maps pixel positions to user units, so fn sees the same point whichever band is being
        // drawn.
        const Canvas::Affine user = c.userMap();
        std::vector<bool> read(static_cast<std::size_t>(h_), false);
        for (int y = c.rowBegin(); y < c.rowEnd(); ++y) {  // at() reads rows y / kStep and the next
            // A band of rows 256 to 511 marks grid rows 128 to 256. A band ending at the bottom
            // also marks row 0, through the modulo.
            read[std::size_t(y / kStep % h_)] = true;
            read[std::size_t((y / kStep + 1) % h_)] = true;
        }
        // Unmarked rows stay at zero and are not read by at() for pixels inside the band. The half
        // pixel puts each sample on a pixel centre, so even pixels get the sample itself.
        for (int gy = 0; gy < h_; ++gy)
            for (int gx = 0; gx < w_ && read[std::size_t(gy)]; ++gx)
                v_[std::size_t(gy * w_ + gx)] =
                    fn(user.apply({float(gx * kStep) + .5f, float(gy * kStep) + .5f}));
    }
    // Takes whole-canvas pixel coordinates, and y must lie in the band the Field was built for.
    float at(int x, int y) const {
        const int gx = x / kStep, gy = y / kStep;
        // With a step of 2 the fractions are 0 or .5: pixel x = 5 lies halfway between the samples
        // of pixels 4 and 6.
        const float fx = float(x % kStep) / kStep, fy = float(y % kStep) / kStep;
        // Rows wrap and columns clamp, because the strip repeats in y only. On a canvas 1024 high,
        // pixel row 1023 blends grid rows 511 and 0.
        const int gy1 = (gy + 1) % h_, gx1 = std::min(gx + 1, w_ - 1);
        const float a = v_[std::size_t(gy * w_ + gx)], b = v_[std::size_t(gy * w_ + gx1)];
        const float c = v_[std::size_t(gy1 * w_ + gx)], d = v_[std::size_t(gy1 * w_ + gx1)];
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
    }

private:
    // A step of 2 means roughly one noise evaluation for four pixels. A larger step is cheaper but
    // blurs fine octaves.
    static constexpr int kStep = 2;
    // Declared before v_, whose size is computed from them in the initialiser list.
    int w_, h_;
    std::vector<float> v_;
};

// Draws `fn` three times, a period apart, so shapes crossing the top or bottom edge wrap round.
template <class F>
void tiled(Canvas& c, F&& fn) {
    // A circle of radius 2 at y = 47 sticks out to 49; its copy at -49 fills the matching piece at
    // the bottom. fn runs three times, so random numbers must be drawn before the call or the
    // copies would differ.
    for (float dy : {-kPeriod, 0.f, kPeriod}) {
        // Push and pop keep each shift separate; without them the offsets would add up.
        c.push();
        c.translate({0, dy});
        fn();
        c.pop();
    }
}

// std::fmod(x, m) for a power-of-two m without the library call, exactly (x / m and the product
// are exact): it differs only in the sign of a zero result, and the callers only compare it.
float fmodPow2(float x, float m) { return x - m * std::trunc(x / m); }

// A wavy line that repeats every period: the course of rivers, roads and canyons.
float course(float y, float a1, float a2, float phase) {
    // One full turn per period. The second wave runs at exactly twice that, so the line meets
    // itself at the seam; a factor that is not whole would leave a step there.
    const float t = 2 * kPi * y / kPeriod;
    return a1 * std::sin(t + phase) + a2 * std::sin(2 * t + phase * 1.7f + 1);
}

// The outline of a strip that follows course(). Bands with the same a1, a2 and phase run parallel,
// which is how banks, water and strata are nested. The half width varies by wobble, three waves
// per period.
Path band(float centre, float a1, float a2, float phase, float halfWidth, float wobble = 0) {
    std::vector<Vec2> left, right;
    for (int i = 0; i <= 96; ++i) {
        // 97 points from y = -49 to 49, one unit beyond each end, so the strip's cut ends stay
        // outside the picture.
        const float y = -kPeriod * .5f - 1 + (kPeriod + 2) * float(i) / 96.f;
        const float x = centre + course(y, a1, a2, phase);
        const float wdt = halfWidth + wobble * std::sin(2 * kPi * 3 * y / kPeriod + phase);
        left.push_back({x - wdt, y});
        right.push_back({x + wdt, y});
    }
    std::vector<Vec2> pts(left.begin(), left.end());
    // Down one side and back along the other: the right side is added in reverse so that the
    // outline does not cross itself.
    pts.insert(pts.end(), right.rbegin(), right.rend());
    return Path().poly(pts);
}

// A rough closed outline. The noise is read along a circle, so the last point joins the first
// without a jump. It depends on angle and seed but not on r, so calls with one seed give the same
// shape at different sizes. With rough = .3, noise of .5 gives r and noise of 0 gives .7 r.
std::vector<Vec2> blob(Vec2 centre, float r, std::uint32_t seed, float rough) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * kPi * float(i) / 48;
        const float n = fbm(std::cos(a) * 1.5f + 10, std::sin(a) * 1.5f + 10, 3, 0, seed);
        pts.push_back(centre + polar(r * (1 - rough + rough * 2 * n), a));
    }
    return pts;
}

void stars(Canvas& c, Rng& rng, int count, float maxR, Colour tint) {
    for (int i = 0; i < count; ++i) {
        const Vec2 p{rng.range(-kWidth * .5f, kWidth * .5f),
                     rng.range(-kPeriod * .5f, kPeriod * .5f)};
        // The product of two random numbers leans towards small values, so most stars are faint
        // specks between a quarter of maxR and maxR.
        const float r = maxR * (.25f + .75f * rng.unit() * rng.unit());
        const Colour col = mix(kWhite, tint, rng.unit() * .6f);
        const float b = rng.range(.4f, 1);
        // Position, size and colour are settled by now, so a star split by the seam matches on
        // both sides. The wide glow is added to the ground and the smaller core is painted over
        // it.
        tiled(c, [&] {
            c.fill(
                Path().circle(p, r * 2.5f),
                Paint::radial(p, r * 2.5f, {{0, withAlpha(col, .5f * b)}, {1, withAlpha(col, 0)}}),
                Blend::Add);
            c.fill(Path().circle(p, r * .7f), withAlpha(col, b));
        });
    }
}

// A soft halo, a thin four-pointed star and a white core, painted in that order so the core stays
// crisp.
void flare(Canvas& c, Vec2 p, float size, Colour col) {
    tiled(c, [&] {
        c.fill(Path().circle(p, size),
               Paint::radial(p, size, {{0, withAlpha(col, .6f)}, {1, withAlpha(col, 0)}}),
               Blend::Add);
        c.fill(Path().star(p, size * 1.4f, size * .08f, 4), withAlpha(lighter(col, .6f), .8f),
               Blend::Add);
        c.fill(Path().circle(p, size * .15f), kWhite);
    });
}

// ---- stage 1: grassland and forest ----
void grassland(Canvas& c) {
    // Two scales of noise: 12 cells per period give patches of about 8 units for the base tone, 6
    // cells give 16 units for the lighter meadows.
    const Field fn(c, [t = TileNoise(12, 4, 101)](Vec2 p) mutable { return t(p); }),
        fm(c, [t = TileNoise(6, 3, 102)](Vec2 p) mutable { return t(p); });
    c.shade([&](Vec2, int x, int y) {
        const float n = fn.at(x, y), m = fm.at(x, y);
        Colour g = mix(hex(0x1A3418), hex(0x2E4C22), n);
        // Fades in instead of switching: m = .65 gives half the meadow tone and .75 or more gives
        // all of it.
        if (m > .55f) g = mix(g, hex(0x3C5626), std::min(1.f, (m - .55f) * 5));
        return g;
    });
    // A fixed seed, with the random numbers drawn in full whichever rows are wanted. A band would
    // stop matching the whole picture if a draw were skipped for shapes outside it.
    Rng rng(0x61A55);
    for (int i = 0; i < 7; ++i) {  // fields with crop rows
        const Vec2 at{rng.range(-20, 20), rng.range(-48, 48)};
        const float w = rng.range(4, 7), h = rng.range(4, 8), a = rng.range(-.3f, .3f);
        const Colour tone = i % 2 ? hex(0x4A5626) : hex(0x3A4A20);
        tiled(c, [&] {
            c.push();
            c.translate(at);
            c.rotate(a);
            c.fill(Path().rect(-w, -h, w, h), withAlpha(tone, .85f));
            for (float y = -h + .6f; y < h; y += 1.2f)
                c.fill(Path().rect(-w, y, w, y + .4f), withAlpha(darker(tone, .35f), .6f));
            c.pop();
        });
    }
    c.fill(band(-3, 5, 2.5f, 2.2f, .9f), hex(0x4A3E2A));  // a dirt road
    // Both follow one course; the bank is .8 wider on each side and shows as a rim once the river
    // is painted over it.
    const Path bank = band(7, 6, 3, .5f, 3.4f, .6f), river = band(7, 6, 3, .5f, 2.6f, .6f);
    c.fill(bank, hex(0x3A4A2A));
    c.fill(river, Paint::linear({0, 0}, {1, 0}, {{0, hex(0x1A3A5A)}, {1, hex(0x1A3A5A)}}));
    c.fill(band(7.6f, 6, 3, .5f, .6f, .3f), withAlpha(hex(0x3A6A8A), .5f));
    for (int i = 0; i < 320; ++i) {  // trees, kept out of the river
        Vec2 p{rng.range(-25, 25), rng.range(-48, 48)};
        // Trees stand at scattered points rather than on the pixel grid, so the noise is evaluated
        // directly instead of through a Field.
        const float cluster = tileNoise(p, 8, 2, 103);
        // Outside the clusters about one tree in five survives. The extra random number is drawn
        // only there, so changing the threshold also moves the trees that follow.
        if (cluster < .45f && rng.unit() > .2f) continue;
        // Repeats the centre, amplitudes and phase of the river band above and must change with
        // them. The bank reaches at most 3.4 + .6 = 4 units from the centre line, so 4.2 keeps the
        // tree's middle off it.
        if (std::fabs(p.x - (7 + course(p.y, 6, 3, .5f))) < 4.2f) continue;
        // The same test for the road, whose half width is .9; these numbers must follow the road's
        // band.
        if (std::fabs(p.x - (-3 + course(p.y, 5, 2.5f, 2.2f))) < 1.8f) continue;
        const float r = rng.range(.9f, 1.7f);
        const Colour leaf = mix(hex(0x1E4A1C), hex(0x2E5E26), rng.unit());
        tiled(c, [&] {
            // The shadow falls towards +x and -y while the highlight sits towards -x and +y; the
            // rocks and islands are lit from the same side.
            c.fill(Path().circle(p + Vec2{r * .35f, -r * .4f}, r), withAlpha(hex(0x0A1408), .5f));
            c.fill(Path().circle(p, r),
                   Paint::radial(p + Vec2{-r * .35f, r * .35f}, r * 1.3f,
                                 {{0, lighter(leaf, .25f)}, {.6f, leaf}, {1, darker(leaf, .45f)}}));
        });
    }
}

// ---- stage 2: desert canyon ----
void desert(Canvas& c) {
    const Field fn(c, [t = TileNoise(12, 4, 201)](Vec2 p) mutable { return t(p); });
    const Field fd(c, [t = TileNoise(6, 2, 202)](Vec2 p) mutable {
        // Ripples across x, bent by noise. Since y enters only through the repeating noise, the
        // dunes repeat as well. The result stays within 0 to 1.
        return .5f + .5f * std::sin(p.x * .9f + t(p) * 9);
    });
    c.shade([&](Vec2, int x, int y) {
        const float n = fn.at(x, y), dunes = fd.at(x, y);
        return mix(mix(hex(0x5A3E24), hex(0x7A5632), n), hex(0x4A3220), dunes * .35f);
    });
    // Strata of the canyon walls, widest first, then the floor.
    const float phase = 1.3f;
    // The centres drift right as the bands narrow, so the left wall shows wider steps. Before
    // wobble, the first two bands have left edges at -11 and -8.8 but right edges at 11 and 10.
    c.fill(band(0, 5, 2, phase, 11, 1.2f), hex(0x4A301C));
    c.fill(band(.6f, 5, 2, phase, 9.4f, 1.1f), hex(0x6A4428));
    c.fill(band(1.2f, 5, 2, phase, 7.8f, 1.0f), hex(0x3A2414));
    c.fill(band(1.5f, 5, 2, phase, 6.6f, .9f), hex(0x2E1C12));
    c.fill(band(1.4f, 5, 2, phase, .7f, .4f), hex(0x24303A));
    Rng rng(0xDE5E27);
    for (int i = 0; i < 140; ++i) {
        const Vec2 p{rng.range(-25, 25), rng.range(-48, 48)};
        const float r = rng.range(.3f, 1.2f);
        // Uses the centre and course of the canyon floor, whose half width is 6.6, so that stones
        // lying there take the darker tone.
        const bool inCanyon = std::fabs(p.x - (1.5f + course(p.y, 5, 2, phase))) < 6;
        const Colour tone = inCanyon ? hex(0x4A3424) : hex(0x6A4E34);
        tiled(c, [&] {
            c.fill(Path().ellipse(p + Vec2{r * .4f, -r * .3f}, r, r * .8f),
                   withAlpha(hex(0x1A1008), .5f));
            c.fill(Path().ellipse(p, r, r * .8f),
                   Paint::radial(p + Vec2{-r * .3f, r * .3f}, r * 1.3f,
                                 {{0, lighter(tone, .3f)}, {1, darker(tone, .4f)}}));
        });
    }
}

// ---- stage 3: sea and islands ----
void sea(Canvas& c) {
    const Field fn(c, [t = TileNoise(12, 4, 301)](Vec2 p) mutable { return t(p); });
    // The noise is scaled to a phase in radians, which bends the wave lines drawn below.
    const Field fw(c, [t = TileNoise(24, 2, 302)](Vec2 p) mutable { return t(p) * 12; });
    c.shade([&](Vec2 p, int x, int y) {
        const float n = fn.at(x, y);
        const float waves = std::sin(p.y * 3.1f + fw.at(x, y));
        Colour w = mix(hex(0x0C2644), hex(0x163C62), n);
        // Only the crests are lightened, and at most by half: a wave of 1 gives (1 - .9) * 5 = .5.
        if (waves > .9f) w = mix(w, hex(0x24507A), (waves - .9f) * 5);
        return w;
    });
    struct Island {
        Vec2 at;
        float r;
    };
    const Island islands[] = {
        {{-13, 30}, 6}, {{12, 2}, 8.5f}, {{-10, -22}, 5}, {{16, -38}, 4}, {{-18, 2}, 2.5f}};
    // Goes up by one per island, giving each its own coastline and its own trees.
    std::uint32_t seed = 310;
    for (const Island& is : islands) {
        // The three outlines share a seed and so keep the same shape, one inside the other: for r
        // = 6 the mean sizes are 8.7, 6.48 and 5.52.
        const auto shallow = blob(is.at, is.r * 1.45f, seed, .3f);
        const auto beach = blob(is.at, is.r * 1.08f, seed, .3f);
        const auto land = blob(is.at, is.r * .92f, seed, .3f);
        tiled(c, [&] {
            c.fill(Path().poly(shallow), withAlpha(hex(0x1E6A7A), .55f));
            // The foam line comes before the beach, which covers its inner part.
            c.fill(Path().polyline(beach, .5f, true), withAlpha(hex(0xC8E0E8), .5f));
            c.fill(Path().poly(beach), hex(0x8A7A52));
            c.fill(Path().poly(land),
                   Paint::radial(is.at + Vec2{-is.r * .3f, is.r * .3f}, is.r * 1.2f,
                                 {{0, hex(0x3A6A2E)}, {1, hex(0x1E3E1C)}}));
        });
        Rng rng(seed);
        for (int i = 0; i < int(is.r * 7); ++i) {
            // The square root spreads the trees evenly over the disc; a plain random radius would
            // crowd them in the middle.
            const Vec2 p =
                is.at + polar(is.r * .75f * std::sqrt(rng.unit()), rng.range(0, 2 * kPi));
            const float r = rng.range(.5f, .9f);
            tiled(c, [&] {
                c.fill(Path().circle(p, r),
                       Paint::radial(p + Vec2{-r * .3f, r * .3f}, r * 1.3f,
                                     {{0, hex(0x3E7A32)}, {1, hex(0x14301A)}}));
            });
        }
        ++seed;
    }
}

// Darkens what is already on the canvas, so it has to come after the drawing it should affect.
void dim(Canvas& c, float amount) {
    c.recolour([amount](Colour cur, Vec2) { return darker(cur, amount); });
}

// ---- stage 4: industrial base ----
void industrial(Canvas& c) {
    const Field fn(c, [t = TileNoise(24, 3, 402)](Vec2 p) mutable { return t(p); });
    struct {
        bool known = false;
        float y = 0, fy = 0;
        int py = 0;
    } line;  // what depends on p.y alone, kept while a row of pixels shares it
    c.shade([&](Vec2 p, int x, int y) {
        if (!line.known || !(p.y == line.y)) {
            // Plates are 8 units, so there are 12 rows in a period and the modulo gives row 12 the
            // tint of row 0. For p.y = -20 the offset is 28: plate row 3, and 4 units into it.
            line = {true, p.y, fmodPow2(p.y + 48, 8.f), int(std::floor((p.y + 48) / 8)) % 12};
        }
        const int px = int(std::floor((p.x + 24) / 8)), py = line.py;
        const float tint = hash01(px, py, 401);
        const float n = fn.at(x, y);
        // The hash gives a plate one tint over its whole area, and the noise adds a weaker stain
        // that runs across the seams.
        Colour base = mix(hex(0x262A30), hex(0x343A42), tint * .7f + n * .3f);
        const float fx = fmodPow2(p.x + 24, 8.f), fy = line.fy;
        // The first .18 units of a plate are the dark seam, and the next strip up to .35 is a lit
        // edge; this order lets the seam win where the two cross.
        if (fx < .18f || fy < .18f) base = hex(0x121418);
        else if (fx < .35f || fy < .35f) base = lighter(base, .08f);
        return base;
    });
    // The road down the middle with its dashed line.
    c.fill(Path().rect(-5, -49, 5, 49), hex(0x1C1E22));
    // Three units painted and three left out; 16 such steps fill the period, so the dashes meet at
    // the seam without tiled().
    for (float y = -48; y < 48; y += 6) c.fill(Path().rect(-.25f, y, .25f, y + 3), hex(0x8A7A3A));
    for (float x : {-5.2f, 4.8f}) c.fill(Path().rect(x, -49, x + .4f, 49), hex(0x5A5A50));
    // Pipes along both sides.
    for (float x : {-15.f, -13.6f, 17.f}) {
        c.fill(Path().rect(x - .5f, -49, x + .5f, 49), metal(hex(0x5A6068), x - .5f, x + .5f));
        for (float y = -48; y < 48; y += 8)
            c.fill(Path().rect(x - .7f, y, x + .7f, y + .6f), hex(0x3A3E44));
    }
    Rng rng(0x1D057);
    for (int i = 0; i < 10; ++i) {  // storage tanks, vents and hazard plates on the 8-unit grid
        // Gives x = -20, -16 or -12 on the left and 8, 12 or 16 on the right.
        const float cx =
            (rng.below(2) ? -20.f : 8.f) + float(rng.below(2)) * 4 + (rng.below(2) ? 0.f : 4.f);
        // The middle of one of the 12 plate rows, from -44 to 44.
        const float cy = -44 + float(rng.below(12)) * 8;
        const int kind = i % 3;
        tiled(c, [&] {
            if (kind == 0) {
                c.fill(Path().circle({cx + .4f, cy - .4f}, 3.2f), withAlpha(kBlack, .45f));
                c.fill(
                    Path().circle({cx, cy}, 3.2f),
                    Paint::radial({cx - 1, cy + 1}, 4, {{0, hex(0x6A7078)}, {1, hex(0x2A2E34)}}));
                c.fill(Path().ring({cx, cy}, 2.2f, 1.9f), hex(0x22262A));
            } else if (kind == 1) {
                c.fill(Path().rect(cx - 3, cy - 2.5f, cx + 3, cy + 2.5f), hex(0x1A1C20));
                for (float y = cy - 2; y < cy + 2.2f; y += .8f)
                    c.fill(Path().rect(cx - 2.6f, y, cx + 2.6f, y + .35f), hex(0x3A3E46));
            } else {
                c.fill(Path().rect(cx - 3.6f, cy - 3.6f, cx + 3.6f, cy + 3.6f), hex(0x3A3218));
                // The stripes lean 8 units over the plate's height, so they start far to the left,
                // at -11, to reach the upper left corner. clipRect() then trims them to the plate.
                for (float s = -11; s < 4; s += 1.6f) {
                    const Vec2 stripe[] = {{cx + s, cy - 3.6f},
                                           {cx + s + .8f, cy - 3.6f},
                                           {cx + s + 8, cy + 3.6f},
                                           {cx + s + 7.2f, cy + 3.6f}};
                    const auto part = clipRect(stripe, cx - 3.6f, cy - 3.6f, cx + 3.6f, cy + 3.6f);
                    c.fill(Path().poly(part), hex(0x6A5A1E));
                }
            }
        });
    }
    // Warning lights along the pipes.
    for (float y = -48; y < 48; y += 12) {
        for (float x : {-19.f, 21.f}) {
            const Vec2 p{x, y};
            c.fill(Path().circle(p, 1.2f),
                   Paint::radial(
                       p, 1.2f,
                       {{0, withAlpha(hex(0xFF5A2A), .8f)}, {1, withAlpha(hex(0xFF5A2A), 0)}}),
                   Blend::Add);
            c.fill(Path().circle(p, .25f), hex(0xFFC8A0));
        }
    }
}

// ---- stage 5: space station ----
void station(Canvas& c) {
    // The sky comes first because the star glows are added to what lies beneath, and the hull is
    // laid over both.
    c.clear(hex(0x020208));
    Rng rng(0x57A710);
    // Shares its generator with the modules further down, so changing the number of stars also
    // moves the modules.
    stars(c, rng, 140, .16f, hex(0x8AB0FF));
    struct {
        bool known = false;
        float y = 0, edge = 0, fy = 0;
        int py = 0;
    } line;  // what depends on p.y alone, kept while a row of pixels shares it
    c.shade([&line](Vec2 p, int, int) {
        if (!line.known || !(p.y == line.y)) {
            // Hull plating covers the middle; its edge is stepped so open space shows at the sides.
            const int row = int(std::floor((p.y + 48) / 12)) % 8;
            // The edge takes whole steps of 4: a hash of .5 gives 16 + 4 * 1 = 20. It changes
            // every 12 units, or two rows of plates. Plates are 6 units high, not a power of two,
            // hence std::fmod here.
            line = {true, p.y, 16 + 4 * std::floor(hash01(row, 0, 501) * 3),
                    std::fmod(p.y + 48, 6.f), int(std::floor((p.y + 48) / 6)) % 16};
        }
        const float edge = line.edge;
        // Fully transparent, so the stars stay visible beside the hull.
        if (std::fabs(p.x) > edge) return Colour{0, 0, 0, 0};
        const int px = int(std::floor((p.x + 24) / 4)), py = line.py;
        Colour base = mix(hex(0x1C2434), hex(0x2A3446), hash01(px, py, 502));
        const float fx = fmodPow2(p.x + 24, 4.f), fy = line.fy;
        if (fx < .12f || fy < .12f) base = hex(0x10141C);
        // Comes after the seam test so that the bright rim runs unbroken along the hull's edge.
        if (std::fabs(p.x) > edge - .35f) base = hex(0x5A6A88);
        return base;
    });
    c.fill(Path().rect(-5, -49, 5, 49), hex(0x0C1018));  // the central trench
    c.fill(Path().rect(-5, -49, -4.3f, 49), hex(0x3A4660));
    c.fill(Path().rect(4.3f, -49, 5, 49), hex(0x1A2030));
    // Lights stand at -47 to 45, and with a radius of .9 their glows stay inside the strip, so no
    // tiling is needed. The gap across the seam is again 4 units.
    for (float y = -47; y < 48; y += 4) {
        for (float x : {-5.6f, 5.6f}) {
            const Vec2 p{x, y};
            c.fill(
                Path().circle(p, .9f),
                Paint::radial(
                    p, .9f, {{0, withAlpha(hex(0x3AE0FF), .8f)}, {1, withAlpha(hex(0x3AE0FF), 0)}}),
                Blend::Add);
            c.fill(Path().circle(p, .2f), hex(0xC8FAFF));
        }
    }
    for (int i = 0; i < 8; ++i) {  // modules with rows of lit windows
        // Even modules start at x = -14 to -12 and odd ones at 9 to 11. Being 5 wide with a .3
        // border, they stay clear of the trench and its lights. The last one can reach past y =
        // 48, hence tiled().
        const float x = (i % 2 ? 9.f : -14.f) + rng.range(0, 2),
                    y = -44 + float(i) * 12 + rng.range(0, 3);
        tiled(c, [&] {
            c.fill(Path().rect(x - .3f, y - .3f, x + 5.3f, y + 6.3f), hex(0x0A0E14));
            c.fill(Path().rect(x, y, x + 5, y + 6), metalV(hex(0x3A4660), y + 6, y));
            // Whether a window is lit comes from a hash of its position, not from rng. tiled()
            // shifts the canvas and not these coordinates, so the copies agree.
            for (float wy = y + 1; wy < y + 5.5f; wy += 1.5f)
                for (float wx = x + .7f; wx < x + 4.6f; wx += 1.1f)
                    c.fill(Path().rect(wx, wy, wx + .6f, wy + .6f),
                           hash01(int(wx * 10), int(wy * 10), 503) > .3f ? hex(0xFFD27A)
                                                                         : hex(0x2A3040));
        });
    }
}

// ---- nebula grounds: final stage, title and ending ----
void nebula(Canvas& c, Colour deep, Colour a, Colour b, std::uint32_t seed, int starCount) {
    const Field fn(
        c, [warp = TileNoise(6, 2, seed + 1), t = TileNoise(8, 5, seed + 2)](Vec2 p) mutable {
            // Pushes the sample point sideways by a second noise, which pulls the clouds into
            // wisps. Only x is shifted, so the pattern still repeats in y.
            return t(p + Vec2{warp(p) * 12, 0});
        });
    const Field fm(c, [t = TileNoise(12, 3, seed + 3)](Vec2 p) mutable { return t(p); });
    c.shade([&](Vec2, int x, int y) {
        const float n = fn.at(x, y), m = fm.at(x, y);
        // Noise below .42 leaves clear sky, and cover is complete at about .87. The blend below
        // uses three quarters of it, so the deep colour still shows through the thickest cloud.
        const float cloud = std::clamp((n - .42f) * 2.2f, 0.f, 1.f);
        Colour col = mix(deep, mix(a, b, m), cloud * .75f);
        return col;
    });
    Rng rng(seed);
    stars(c, rng, starCount, .18f, lighter(b, .3f));
    for (int i = 0; i < 5; ++i)
        flare(c, {rng.range(-20, 20), rng.range(-48, 48)}, rng.range(1, 1.8f), lighter(a, .5f));
}

void dawn(Canvas& c) {
    const Field fn(c, [t = TileNoise(8, 5, 801)](Vec2 p) mutable { return t(p); }),
        fm(c, [t = TileNoise(16, 3, 802)](Vec2 p) mutable { return t(p); });
    c.shade([&](Vec2, int x, int y) {
        const float n = fn.at(x, y), m = fm.at(x, y);
        const Colour sky = mix(hex(0x2A2A5A), hex(0x4A3A6A), m);
        // A steeper ramp than in nebula(): cloud starts at .45 and is full near .78, which gives
        // firmer edges.
        const float cloud = std::clamp((n - .45f) * 3, 0.f, 1.f);
        // The noise that tints the sky also picks the cloud's colour, from orange at .4 to pale
        // gold at .9.
        const Colour lit = mix(hex(0xE08A5A), hex(0xFFD8A0), std::clamp((m - .4f) * 2, 0.f, 1.f));
        return mix(sky, lit, cloud * .8f);
    });
    Rng rng(0xE2D1);
    stars(c, rng, 40, .12f, hex(0xFFE0C0));
}

}  // namespace

// The whole picture is the band from 0 to h, so both functions share one drawing path and their
// pixels agree.
Canvas background(int w, int h, int variant) { return backgroundRows(w, h, variant, 0, h); }

Canvas backgroundRows(int w, int h, int variant, int rowBegin, int rowEnd) {
    // Receives the full size as well as the band, so the layout does not depend on which rows are
    // wanted.
    Canvas c = canvasFor(w, h, kWidth, rowBegin, rowEnd);
    switch (variant) {
        case 1:
            grassland(c);
            // Dims the finished scene, trees and river included, so it must stay after
            // grassland().
            dim(c, .15f);
            break;
        case 2:
            desert(c);
            dim(c, .22f);
            break;
        case 3:
            sea(c);
            break;
        case 4:
            industrial(c);
            break;
        case 5:
            station(c);
            break;
        case 6:
            nebula(c, hex(0x04030A), hex(0x4A1A6A), hex(0x0A4A5A), 601, 260);
            break;
        case 7:
            nebula(c, hex(0x02061A), hex(0x1A3A8A), hex(0x3A1A6A), 701, 320);
            break;
        // Variant 8 arrives here, as does any value outside 1 to 7.
        default:
            dawn(c);
            break;
    }
    return c;
}

}  // namespace tv::art::draw
