/*
 * Turns instrument and drum settings into float samples and then into 16-bit PCM. A pitched note
 * takes its length from noteSamples, its raw sound from renderTone and its loudness from the
 * envelope, while drums carry their own decays. Phases, noise and filters are local to each render
 * call, so notes can be rendered in any order. Conversion comes last: peakOf finds the loudest
 * sample, pcmScale turns it into a factor, and the samples are scaled and rounded.
 */
#include "sound/synth.h"

#include <algorithm>

namespace tv::sound::synth {

float Adsr::at(float t, float gate) const {
    auto held = [this](float u) {
        if (u < attack) return attack > 0 ? u / attack : 1.f;
        u -= attack;
        // Here u counts from the end of the attack. With decay .2 and sustain .5, u = .1 gives
        // .75. A decay of 0 skips this line, so it never divides by zero.
        if (u < decay) return 1.f - (1.f - sustain) * u / decay;
        return sustain;
    };
    if (t < gate) return held(t);
    // A release of 0 makes the note silent right at the gate instead of dividing by zero.
    const float r = release > 0 ? 1.f - (t - gate) / release : 0.f;
    return r > 0 ? held(gate) * r : 0.f;
}

void OnePole::setCutoff(float hz) {
    // The upper bound stays below half the sample rate, and the lower one keeps the coefficient
    // above 0 so the filter always moves.
    hz = std::clamp(hz, 10.f, float(kRate) * .45f);
    a_ = 1.f - std::exp(-kTau * hz / float(kRate));
}

// Note 69 is 440 Hz and 12 semitones double it, so 81 gives 880. Fractional notes work too.
float midiToHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

// Renders the bare tone at constant gain, without an envelope. Pitch and cutoff are worked out
// once per control block, and only the oscillators and filters run for each sample. A negative
// count gives an empty vector.
std::vector<float> renderTone(const Instrument& ins, float hz, int samples, std::uint32_t seed) {
    const int total = std::max(0, samples);
    std::vector<float> out(static_cast<std::size_t>(total));
    Noise noise(seed);
    OnePole f1, f2;
    const bool filtered = ins.cutoff > 0;
    const float ratio2 = std::exp2(ins.detune2 / 12.f);
    const float dt = 1.f / float(kRate);
    float phase = 0, phase2 = 0;
    for (int i0 = 0; i0 < total; i0 += kControlBlock) {
        const int n = std::min(kControlBlock, total - i0);
        const float t = float(i0) * dt;
        float semis = 0;
        // The vibrato depth is in semitones and fades in over .2 s after the delay: with a delay
        // of .3, half the depth is reached at .4 s.
        if (ins.vibrato > 0)
            semis += ins.vibrato * std::sin(kTau * ins.vibratoRate * t) *
                     std::clamp((t - ins.vibratoDelay) * 5.f, 0.f, 1.f);
        // The slide begins ins.slide semitones away and reaches the true pitch at slideTime. A
        // slide of 12 over .1 s is still 6 semitones off at .05 s.
        if (ins.slideTime > 0 && t < ins.slideTime) semis += ins.slide * (1 - t / ins.slideTime);
        const float f = semis != 0 ? hz * std::exp2(semis / 12.f) : hz;
        const float inc = f * dt, inc2 = inc * ratio2;
        if (filtered) {
            // The cutoff falls or rises exponentially from cutoff towards cutoffEnd, with about
            // 37% of the gap left after cutoffTime, which must be positive here. A cutoffEnd of 0
            // or less keeps it fixed.
            const float c = ins.cutoffEnd > 0 ? ins.cutoffEnd + (ins.cutoff - ins.cutoffEnd) *
                                                                    std::exp(-t / ins.cutoffTime)
                                              : ins.cutoff;
            f1.setCutoff(c);
            f2.setCutoff(c);
        }
        float* o = &out[std::size_t(i0)];
        for (int k = 0; k < n; ++k) {
            float s = wave(ins.wave, phase, ins.pulse, noise);
            if (ins.mix2 > 0)
                s = s * (1 - ins.mix2) + wave(ins.wave2, phase2, ins.pulse, noise) * ins.mix2;
            phase += inc;
            // One subtraction is enough while a step is under a full cycle, that is, while the
            // frequency is below the sample rate.
            if (phase >= 1) phase -= 1;
            phase2 += inc2;
            if (phase2 >= 1) phase2 -= 1;
            // Two one-pole stages in a row give a steeper slope than one. Their state runs on
            // across control blocks, so only the cutoff changes there, not the signal's history.
            if (filtered) s = f2.lowpass(f1.lowpass(s));
            o[k] = s * ins.gain;
        }
    }
    return out;
}

int noteSamples(const Instrument& ins, int gateSamples) {
    // The release is added to the gate so the tail is not cut off; the extra sample makes up for
    // the fraction that int() drops.
    return std::max(0, gateSamples + int(ins.env.release * float(kRate)) + 1);
}

std::vector<float> renderNote(const Instrument& ins, float hz, int gateSamples,
                              std::uint32_t seed) {
    const int n = noteSamples(ins, gateSamples);
    std::vector<float> out = renderTone(ins, hz, n, seed);
    // The envelope is applied in place over the same n samples that the tone was rendered for.
    envelope(ins.env, gateSamples, n, [&](int i, float level) { out[std::size_t(i)] *= level; });
    return out;
}

std::vector<float> renderDrum(Drum d) {
    const float seconds = d == Drum::Crash     ? 1.2f
                          : d == Drum::OpenHat ? .25f
                          : d == Drum::Kick    ? .4f
                          : d == Drum::Hat     ? .06f
                                               : .22f;
    const int n = int(seconds * float(kRate));
    std::vector<float> out(static_cast<std::size_t>(n));
    // The seed depends only on the drum, so each kind has its own noise sequence.
    Noise noise(0xD2u + std::uint32_t(d));
    OnePole hp, lp;
    float phase = 0;
    switch (d) {
        case Drum::Hat:
        case Drum::OpenHat:
        case Drum::Crash:
            hp.setCutoff(d == Drum::Crash ? 3500.f : 7000.f);
            break;
        default:
            hp.setCutoff(1200.f);
            break;
    }
    lp.setCutoff(d == Drum::Kick ? 3000.f : 12000.f);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(kRate);
        const float ramp = std::min(1.f, t / .0015f);  // no click at the onset
        float s = 0;
        switch (d) {
            case Drum::Kick: {
                // The pitch drops from 160 Hz at the onset towards 45, passing about 87 Hz after
                // 35 ms. Because it keeps changing, the phase is summed step by step rather than
                // computed from t.
                const float f = 45.f + 115.f * std::exp(-t / .035f);
                phase += f / float(kRate);
                s = std::sin(kTau * phase) * std::exp(-t / .16f) +
                    lp.lowpass(noise.next()) * .25f * std::exp(-t / .004f);
                break;
            }
            case Drum::Snare:
            case Drum::Ghost: {
                phase += 185.f / float(kRate);
                const float tone = std::sin(kTau * phase) * std::exp(-t / .05f);
                const float hiss =
                    hp.highpass(noise.next()) * std::exp(-t / (d == Drum::Ghost ? .04f : .09f));
                // A ghost note is the same snare with a shorter hiss, at 30% of the level.
                s = (tone * .55f + hiss * .8f) * (d == Drum::Ghost ? .3f : 1.f);
                break;
            }
            case Drum::Hat:
                s = hp.highpass(noise.next()) * std::exp(-t / .018f) * .5f;
                break;
            case Drum::OpenHat:
                s = hp.highpass(noise.next()) * std::exp(-t / .08f) * .45f;
                break;
            case Drum::Crash:
                s = hp.highpass(noise.next()) * std::exp(-t / .4f) * .4f;
                break;
        }
        // The last 64 samples fade linearly to 1/64, so cutting off the decay makes no click.
        out[std::size_t(i)] = s * ramp * std::min(1.f, float(n - i) / 64.f);
    }
    return out;
}

float peakOf(const float* v, std::size_t n) {
    // Eight running maxima side by side, which the compiler can keep in one vector register.
    float lanes[8] = {};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) {
            const float a = std::fabs(v[i + std::size_t(k)]);
            lanes[k] = lanes[k] > a ? lanes[k] : a;
        }
    float m = 0;
    for (float l : lanes) m = std::max(m, l);
    // Picks up what is left after the groups of eight: with 19 samples, the last 3. An empty input
    // gives 0.
    for (; i < n; ++i) m = std::max(m, std::fabs(v[i]));
    return m;
}

float pcmScale(float loudest, float peak) {
    // A nearly silent input gets factor 0 and stays silent, rather than having tiny residue blown
    // up to full level.
    return loudest > 1e-9f ? peak * 32767.f / loudest : 0.f;
}

namespace {

// Rounds to nearest; the scale keeps |x| below 32767, so shifting into positive range and
// truncating is exact and branch-free.
std::int16_t sample(float x) { return std::int16_t(int(x + 32768.5f) - 32768); }

}  // namespace

std::vector<std::int16_t> toPcm(const std::vector<float>& v, float peak) {
    // Each call scales by its own loudest sample, so clips converted separately all reach the same
    // peak. That peak must not exceed 1, or sample() leaves its range.
    const float k = pcmScale(peakOf(v.data(), v.size()), peak);
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = sample(v[i] * k);
    return out;
}

// Writes 2*n interleaved values, left first. The scale comes from the caller and must suit the
// louder channel; one shared factor keeps the stereo balance and lets a long mix be converted in
// pieces without level steps.
void toPcmStereo(const float* left, const float* right, std::size_t n, float scale,
                 std::int16_t* out) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)  // whole blocks vectorise
        for (std::size_t j = i; j < i + 16; ++j) {
            out[j * 2] = sample(left[j] * scale);
            out[j * 2 + 1] = sample(right[j] * scale);
        }
    for (; i < n; ++i) {
        out[i * 2] = sample(left[i] * scale);
        out[i * 2 + 1] = sample(right[i] * scale);
    }
}

}  // namespace tv::sound::synth
