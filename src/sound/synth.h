// The synthesiser's parts: oscillators, envelopes, one-pole filters, instruments and drum voices.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv::sound::synth {

inline constexpr int kRate = 44100;
inline constexpr float kTau = 6.28318530718f;

enum class Wave : std::uint8_t { Square, Saw, Triangle, Sine, Noise };

// xorshift32: deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x1234567u) : s_(seed ? seed : 1u) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_ >> 8) * (2.f / 16777216.f) - 1.f;
    }

private:
    std::uint32_t s_;
};

// sin(2 pi phase) for phase in [0, 1), to about 0.1%: a corrected parabola, far cheaper than sinf.
inline float fastSin(float phase) {
    const float x = 2.f * phase - 1.f;
    const float y = 4.f * x * (1.f - std::fabs(x));
    return -(.225f * (y * std::fabs(y) - y) + y);
}

// One sample of a waveform at `phase` in [0, 1); `pulse` is the square's duty cycle.
inline float wave(Wave w, float phase, float pulse, Noise& noise) {
    switch (w) {
        case Wave::Square:
            return phase < pulse ? 1.f : -1.f;
        case Wave::Saw:
            return 2.f * phase - 1.f;
        case Wave::Triangle:
            return 1.f - 4.f * std::fabs(phase - .5f);
        case Wave::Sine:
            return fastSin(phase);
        case Wave::Noise:
            return noise.next();
    }
    return 0;
}

// Pitch, filter and envelope change slowly: they are worked out once per block of this many
// samples.
inline constexpr int kControlBlock = 32;

struct Adsr {
    float attack = .005f, decay = .1f, sustain = .7f, release = .1f;
    // Level `t` seconds after note-on for a note held `gate` seconds.
    float at(float t, float gate) const;
};

// One-pole filter; lowpass() and highpass() share the state, use one or the other.
class OnePole {
public:
    void setCutoff(float hz);
    float lowpass(float x) {
        z_ += a_ * (x - z_);
        return z_;
    }
    float highpass(float x) { return x - lowpass(x); }

private:
    float a_ = 1, z_ = 0;
};

struct Instrument {
    Wave wave = Wave::Square;
    float pulse = .5f;
    Wave wave2 = Wave::Square;  // a second oscillator mixed in by `mix2`
    float mix2 = 0;
    float detune2 = 0;  // semitones
    Adsr env;
    float cutoff = 0, cutoffEnd = 0, cutoffTime = .2f;  // lowpass sweep in Hz; 0 leaves it open
    float vibrato = 0, vibratoRate = 5.5f, vibratoDelay = .18f;  // depth in semitones
    float slide = 0, slideTime = 0;  // starts `slide` semitones off and glides to pitch
    float gain = 1;
};

float midiToHz(float midi);
// The instrument's sound before its envelope: `samples` long, the same whatever the note's length,
// so one rendering serves every note of that pitch.
std::vector<float> renderTone(const Instrument& ins, float hz, int samples, std::uint32_t seed);
int noteSamples(const Instrument& ins, int gateSamples);  // the gate plus the release tail
// Calls out(i, level) for each sample of a note held `gateSamples`, level following the envelope.
template <class F>
void envelope(const Adsr& env, int gateSamples, int samples, F&& out) {
    const float dt = 1.f / float(kRate), gate = float(gateSamples) * dt;
    float level = env.at(0, gate);
    for (int i0 = 0; i0 < samples; i0 += kControlBlock) {
        const int n = samples - i0 < kControlBlock ? samples - i0 : kControlBlock;
        const float next = env.at(float(i0 + n) * dt, gate), slope = (next - level) / float(n);
        for (int k = 0; k < n; ++k) out(i0 + k, level + slope * float(k));
        level = next;
    }
}
// A note held `gateSamples`, followed by its release tail.
std::vector<float> renderNote(const Instrument& ins, float hz, int gateSamples, std::uint32_t seed);

enum class Drum : std::uint8_t { Kick, Snare, Ghost, Hat, OpenHat, Crash };
std::vector<float> renderDrum(Drum d);

// Scales so the loudest sample sits at `peak`, then converts; never clips.
std::vector<std::int16_t> toPcm(const std::vector<float>& v, float peak);
// The same in pieces, for sound made a block at a time: the largest magnitude of each block, the
// scale that puts the loudest of them at `peak`, then each block converted with it.
float peakOf(const float* v, std::size_t n);
float pcmScale(float loudest, float peak);
void toPcmStereo(const float* left, const float* right, std::size_t n, float scale,
                 std::int16_t* interleaved);

}  // namespace tv::sound::synth
