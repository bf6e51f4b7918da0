// The sound effects: short synthesised one-shots, each a few lines of oscillators and envelopes.
#include "sound/effects.h"

#include <algorithm>
#include <cmath>

#include "sound/synth.h"

namespace tv::sound {

namespace {

using namespace synth;

// Handed to toPcm by finish(), so one value serves the whole set of effects.
constexpr float kPeak = .8f;

// The samples start at zero and the helpers below add to them, which lets layers stack in one
// buffer.
std::vector<float> buffer(float seconds) {
    return std::vector<float>(std::size_t(seconds * float(kRate)));
}
float timeOf(std::size_t i) { return float(i) / float(kRate); }
// A short fade at both ends keeps one-shots free of clicks.
float edges(std::size_t i, std::size_t n) {
    // Frame 0 is multiplied by 0 and the fade-in ends at frame 44; the last frame, where n - i is
    // 1, gets 1/220. In a clip shorter than 264 frames the two ramps meet below full level.
    return std::min({1.f, float(i) / 44.f, float(n - i) / 220.f});
}

// An oscillator whose pitch follows hzAt(t) and loudness env(t); both are sampled once per control
// block and the envelope interpolated, which keeps the per-sample work to a few additions.
template <class F, class E>
void sweep(std::vector<float>& out, Wave w, float pulse, float gain, F&& hzAt, E&& env,
           std::uint32_t seed = 1) {
    Noise noise(seed);
    float phase = 0, level = env(0.f);
    for (std::size_t i0 = 0; i0 < out.size(); i0 += kControlBlock) {
        const std::size_t n = std::min<std::size_t>(kControlBlock, out.size() - i0);
        // The pitch holds still for the block while the level runs straight to its value at the
        // block's end, where the next block picks it up. The last block may be shorter, hence the
        // division by n and not by kControlBlock.
        const float inc = hzAt(timeOf(i0)) / float(kRate), next = env(timeOf(i0 + n)),
                    slope = (next - level) / float(n);
        for (std::size_t k = 0; k < n; ++k) {
            out[i0 + k] += wave(w, phase, pulse, noise) * gain * (level + slope * float(k));
            phase += inc;
            // One subtraction is enough while the pitch stays below kRate, as a step then adds
            // less than a full turn. A negative phase is not wrapped, so hzAt has to stay
            // positive.
            if (phase >= 1) phase -= 1;
        }
        level = next;
    }
}

// Adds filtered noise. The cutoff starts at cutoffFrom and closes in on cutoffTo, covering about
// 63% of the way in sweepTime seconds; it may rise as well as fall. Two one-pole filters in series
// cut more steeply than one.
template <class E>
void noiseBurst(std::vector<float>& out, float gain, float cutoffFrom, float cutoffTo,
                float sweepTime, E&& env, std::uint32_t seed) {
    Noise noise(seed);
    OnePole a, b;
    float level = env(0.f);
    for (std::size_t i0 = 0; i0 < out.size(); i0 += kControlBlock) {
        const std::size_t n = std::min<std::size_t>(kControlBlock, out.size() - i0);
        const float t = timeOf(i0);
        const float c = cutoffTo + (cutoffFrom - cutoffTo) * std::exp(-t / sweepTime);
        a.setCutoff(c);
        b.setCutoff(c);
        const float next = env(timeOf(i0 + n)), slope = (next - level) / float(n);
        for (std::size_t k = 0; k < n; ++k)
            out[i0 + k] += b.lowpass(a.lowpass(noise.next())) * gain * (level + slope * float(k));
        level = next;
    }
}

// A new note starts every step seconds and is held for hold seconds. Notes are added, so a release
// may overlap the next note. Whatever passes the end of out is dropped, so the caller sizes the
// buffer for the last tail.
void notes(std::vector<float>& out, const Instrument& ins, std::initializer_list<float> midi,
           float step, float hold) {
    float at = 0;
    for (float m : midi) {
        const auto n = renderNote(ins, midiToHz(m), int(hold * float(kRate)), 7);
        const std::size_t start = std::size_t(at * float(kRate));
        for (std::size_t i = 0; i < n.size() && start + i < out.size(); ++i) out[start + i] += n[i];
        at += step;
    }
}

Clip finish(std::vector<float> v) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] *= edges(i, v.size());
    Clip c;
    c.samples = toPcm(v, kPeak);
    return c;
}

Clip shoot() {
    auto v = buffer(.09f);
    sweep(
        v, Wave::Square, .5f, .6f, [](float t) { return 1500.f * std::exp(-t * 14.f) + 380.f; },
        [](float t) { return std::exp(-t * 28.f); });
    sweep(
        v, Wave::Square, .25f, .25f, [](float t) { return 3020.f * std::exp(-t * 14.f) + 760.f; },
        [](float t) { return std::exp(-t * 40.f); });
    return finish(std::move(v));
}

Clip shoot2() {
    auto v = buffer(.18f);
    // The sine term wobbles the saw's pitch by 60 Hz either way, about 41 times a second.
    sweep(
        v, Wave::Saw, 0, .45f,
        [](float t) { return 2300.f * std::exp(-t * 9.f) + 520.f + 60.f * std::sin(t * 260.f); },
        [](float t) { return std::exp(-t * 12.f); });
    sweep(
        v, Wave::Square, .125f, .3f, [](float t) { return 2320.f * std::exp(-t * 9.f) + 530.f; },
        [](float t) { return std::exp(-t * 16.f); });
    noiseBurst(
        v, .25f, 9000, 2000, .03f, [](float t) { return std::exp(-t * 60.f); }, 3);
    return finish(std::move(v));
}

Clip bomb() {
    auto v = buffer(1.4f);
    auto whoosh = buffer(.7f);  // dies away well before the boom does
    // The whoosh needs its own .7 s buffer because its envelope contains (.7 - t), which would
    // turn negative in a longer one.
    noiseBurst(
        whoosh, .5f, 300, 2600, .25f,
        [](float t) {
            // The min gives a .12 s rise and a .15 s closing ramp. The max holds the exponential
            // at 1 until .12 s, so the decay starts only after the rise.
            return std::min({1.f, t / .12f, (.7f - t) / .15f}) *
                   std::exp(-std::max(0.f, t - .12f) * 6.f) * .6f;
        },
        5);
    std::copy(whoosh.begin(), whoosh.end(), v.begin());
    auto boom = buffer(1.4f);
    // Both boom layers stay silent for .1 s; by then the sine's pitch has slid from 100 Hz to
    // about 72 Hz.
    sweep(
        boom, Wave::Sine, 0, 1.f, [](float t) { return 30.f + 70.f * std::exp(-t * 5.f); },
        [](float t) { return t < .1f ? 0.f : std::exp(-(t - .1f) * 3.2f); });
    noiseBurst(
        boom, .9f, 4000, 180, .18f,
        [](float t) { return t < .1f ? 0.f : std::exp(-(t - .1f) * 3.5f); }, 6);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] += boom[i];
    return finish(std::move(v));
}

Clip hit() {
    auto v = buffer(.07f);
    noiseBurst(
        v, .7f, 8000, 1500, .02f, [](float t) { return std::exp(-t * 70.f); }, 7);
    // The straight fall from 240 Hz reaches 142 Hz at .07 s. A clip longer than about .17 s would
    // take the pitch below zero.
    sweep(
        v, Wave::Square, .5f, .35f, [](float t) { return 240.f - t * 1400.f; },
        [](float t) { return std::exp(-t * 45.f); });
    return finish(std::move(v));
}

Clip explode(bool big) {
    const float len = big ? 1.7f : .7f;
    auto v = buffer(len);
    if (big) {
        noiseBurst(
            v, 1.f, 5000, 160, .35f, [](float t) { return std::exp(-t * 2.2f); }, 9);
        sweep(
            v, Wave::Sine, 0, .9f, [](float t) { return 26.f + 60.f * std::exp(-t * 3.f); },
            [](float t) { return std::exp(-t * 2.f); });
        // Crackle: later, smaller bursts scattered over the tail.
        Noise pick(0xC2AC);
        // The bursts are spaced about .09 s apart from .12 s on, shifted by noise so they don't
        // tick evenly. The seeds are constants, so each call builds the same crackle.
        for (int k = 0; k < 9; ++k) {
            const std::size_t start =
                std::size_t((.12f + .09f * float(k) + .04f * pick.next()) * float(kRate));
            Noise n(100 + std::uint32_t(k));
            OnePole lp;
            lp.setCutoff(2500);
            // Each burst starts at about .82 of the one before, from .5 down to about .1 for the
            // ninth.
            float level = .5f * std::exp(-float(k) * .2f);
            const float decay = std::exp(-40.f / float(kRate));
            for (std::size_t i = 0; i < std::size_t(.08f * float(kRate)) && start + i < v.size();
                 ++i, level *= decay)
                v[start + i] += lp.lowpass(n.next()) * level;
        }
    } else {
        noiseBurst(
            v, 1.f, 4500, 250, .15f, [](float t) { return std::exp(-t * 5.5f); }, 8);
        sweep(
            v, Wave::Sine, 0, .8f, [](float t) { return 40.f + 90.f * std::exp(-t * 8.f); },
            [](float t) { return std::exp(-t * 6.f); });
    }
    return finish(std::move(v));
}

Clip pickup() {
    auto v = buffer(.42f);
    Instrument ins;
    ins.pulse = .25f;
    ins.env = {.002f, .05f, .6f, .12f};
    ins.cutoff = 6000;
    ins.gain = .5f;
    // A rising C major arpeggio. The fifth note starts at .22 s and, with .05 s of hold and .12 s
    // of release, ends near .39 s, inside the buffer.
    notes(v, ins, {72, 76, 79, 84, 88}, .055f, .05f);
    return finish(std::move(v));
}

Clip button() {
    auto v = buffer(.06f);
    sweep(
        v, Wave::Sine, 0, .7f, [](float) { return 1320.f; },
        [](float t) { return std::exp(-t * 60.f); });
    sweep(
        v, Wave::Square, .5f, .15f, [](float) { return 660.f; },
        [](float t) { return std::exp(-t * 90.f); });
    return finish(std::move(v));
}

Clip pause() {
    auto v = buffer(.32f);
    Instrument ins;
    ins.wave = Wave::Triangle;
    ins.env = {.003f, .05f, .7f, .1f};
    ins.gain = .7f;
    notes(v, ins, {81, 76}, .1f, .09f);
    return finish(std::move(v));
}

Clip alarm() {
    // Two-tone warning, rising and falling twice a second.
    auto v = buffer(2.f);
    // Taking off a quarter turn starts the sine at its lowest point: 360 Hz at t = 0, 880 Hz at
    // .25 s and 360 Hz again at .5 s. The envelope opens in 30 ms and closes over the last 80 ms.
    sweep(
        v, Wave::Saw, 0, .4f,
        [](float t) { return 620.f + 260.f * std::sin(kTau * 2.f * t - kTau * .25f); },
        [](float t) { return std::min(1.f, t / .03f) * std::min(1.f, (2.f - t) / .08f); });
    // Centre and swing are half the saw's, so this layer stays an octave below it.
    sweep(
        v, Wave::Square, .5f, .3f,
        [](float t) { return 310.f + 130.f * std::sin(kTau * 2.f * t - kTau * .25f); },
        [](float t) { return std::min(1.f, t / .03f) * std::min(1.f, (2.f - t) / .08f); });
    OnePole lp;
    lp.setCutoff(3000);
    for (float& s : v) s = lp.lowpass(s);
    return finish(std::move(v));
}

Clip lifeLost() {
    // A falling cry over a dull thud: the fighter is gone.
    auto v = buffer(1.1f);
    sweep(
        v, Wave::Square, .3f, .35f, [](float t) { return 760.f * std::exp(-t * 2.4f) + 70.f; },
        [](float t) { return std::min(1.f, t / .01f) * std::exp(-t * 2.f); });
    sweep(
        v, Wave::Sine, 0, .6f, [](float t) { return 55.f + 90.f * std::exp(-t * 6.f); },
        [](float t) { return std::exp(-t * 3.5f); });
    noiseBurst(
        v, .5f, 3000, 200, .3f, [](float t) { return std::exp(-t * 7.f); }, 21);
    return finish(std::move(v));
}

Clip continueChime() {
    auto v = buffer(.9f);
    Instrument bell;
    bell.wave = Wave::Sine;
    bell.wave2 = Wave::Triangle;
    bell.mix2 = .35f;
    bell.detune2 = 12;
    bell.env = {.002f, .3f, .25f, .3f};
    bell.gain = .5f;
    // Notes start .08 s apart but are held for .25 s, so they ring over one another. The last
    // starts at .32 s and ends near .87 s.
    notes(v, bell, {67, 72, 76, 79, 84}, .08f, .25f);
    return finish(std::move(v));
}

Clip coin() {
    auto v = buffer(.38f);
    Instrument ins;
    ins.pulse = .5f;
    ins.env = {.001f, .25f, .0f, .02f};
    ins.cutoff = 7000;
    ins.gain = .5f;
    // Rendered before ins.env is replaced, so the first note keeps the envelope without sustain.
    const auto a = renderNote(ins, midiToHz(83), int(.06f * float(kRate)), 1);
    ins.env = {.001f, .3f, .15f, .02f};
    const auto b = renderNote(ins, midiToHz(88), int(.3f * float(kRate)), 2);
    for (std::size_t i = 0; i < a.size() && i < v.size(); ++i) v[i] += a[i];
    // The second note enters where the first one's hold ends; .06 + .3 + .02 s fills the .38 s
    // buffer.
    const std::size_t start = std::size_t(.06f * float(kRate));
    for (std::size_t i = 0; i < b.size() && start + i < v.size(); ++i) v[start + i] += b[i];
    return finish(std::move(v));
}

}  // namespace

// Builds the clip anew on each call. The ids have to agree with kEffectIds in the header, so a new
// effect needs an entry there and a branch here; without the branch it falls through to the empty
// Clip.
Clip makeEffect(std::string_view id) {
    if (id == "shoot") return shoot();
    if (id == "shoot2") return shoot2();
    if (id == "bomb") return bomb();
    if (id == "hit") return hit();
    if (id == "explode") return explode(false);
    if (id == "explode_big") return explode(true);
    if (id == "pickup") return pickup();
    if (id == "button") return button();
    if (id == "pause") return pause();
    if (id == "alarm") return alarm();
    if (id == "continue") return continueChime();
    if (id == "coin") return coin();
    if (id == "life_lost") return lifeLost();
    return {};
}

}  // namespace tv::sound
