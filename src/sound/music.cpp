// The step sequencer: reads a song's phrases and renders lead, harmony, backing, bass and drums.
#include "sound/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sound/synth.h"

namespace tv::sound::music {

namespace {

using namespace synth;

// Semitones above the tonic for each degree; scalePitch() adds the octaves.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// step and length count sixteenths, step from the phrase's start. parseMelody() leaves rests out
// of its result, so the notes it hands on have degrees 1 to 7.
struct Note {
    int step = 0, length = 0;
    int degree = 0;  // 1..7, 0 for a rest
    int accidental = 0, octave = 0;
};

// flat lowers the root by a semitone; triad() then builds the other two tones from that root.
struct Chord {
    int step = 0, length = 0;
    int degree = 1;
    bool flat = false;
    char quality = 0;  // 'M', 'm' or 0 for the scale's own
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parses a melody; `bars` gets the bar count. Returns an error message, empty when fine.
std::string parseMelody(std::string_view s, std::vector<Note>& out, int& bars) {
    // length carries over from note to note and starts as a quarter, so "1:2 2 3" is three
    // eighths.
    int step = 0, barStart = 0, length = 4;
    bars = 0;
    auto closeBar = [&]() -> std::string {
        // A bar must be filled exactly, so no note can run across a '|'. An empty bar is refused
        // too, as having 0 sixteenths.
        if (step - barStart != kStepsPerBar)
            return "bar " + std::to_string(bars + 1) + " has " + std::to_string(step - barStart) +
                   " sixteenths";
        ++bars;
        barStart = step;
        return {};
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == '|') {
            if (auto e = closeBar(); !e.empty()) return e;
            ++i;
            continue;
        }
        Note n;
        if (c == 'r') {
            ++i;
        } else if (c >= '1' && c <= '7') {
            n.degree = c - '0';
            ++i;
        } else {
            return std::string("unexpected '") + c + "'";
        }
        // Marks add up and may come in any order: 1#'' is degree 1 raised by a semitone and two
        // octaves.
        for (; i < s.size(); ++i) {
            if (s[i] == '#') ++n.accidental;
            else if (s[i] == 'b') --n.accidental;
            else if (s[i] == '\'') ++n.octave;
            else if (s[i] == ',') --n.octave;
            else break;
        }
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (i >= s.size() || !isDigit(s[i])) return "length missing after ':'";
            length = 0;
            for (; i < s.size() && isDigit(s[i]); ++i) length = length * 10 + (s[i] - '0');
            if (length <= 0) return "zero length";
        }
        n.step = step;
        n.length = length;
        step += length;
        // A rest has already moved step on and leaves nothing to play.
        if (n.degree) out.push_back(n);
    }
    // The last bar may lack its closing '|'. After one, step equals barStart and no extra bar is
    // counted.
    if (step > barStart)
        if (auto e = closeBar(); !e.empty()) return e;
    return {};
}

// Spaces separate bars and '/' divides one: "1 4/5m" gives the first bar to one chord and 8 steps
// of the second to each of the other two.
std::string parseChords(std::string_view s, std::vector<Chord>& out, int& bars) {
    bars = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        std::vector<Chord> inBar;
        while (i < s.size() && s[i] != ' ') {
            Chord c;
            if (s[i] == 'b') {
                c.flat = true;
                ++i;
            }
            if (i >= s.size() || s[i] < '1' || s[i] > '7')
                return "chord " + std::to_string(bars + 1) + " has no degree";
            c.degree = s[i++] - '0';
            if (i < s.size() && (s[i] == 'M' || s[i] == 'm')) c.quality = s[i++];
            inBar.push_back(c);
            if (i < s.size() && s[i] == '/') ++i;
        }
        // inBar has at least one entry, since the bar began on a character other than a space.
        // Steps are whole: two chords get 8 each and four get 4, while three get 5 and leave the
        // bar's last step without a chord.
        const int each = kStepsPerBar / int(inBar.size());
        for (std::size_t k = 0; k < inBar.size(); ++k) {
            inBar[k].step = bars * kStepsPerBar + int(k) * each;
            inBar[k].length = each;
            out.push_back(inBar[k]);
        }
        ++bars;
    }
    return {};
}

// What the sequencer plays, in the order it plays it. The tune is mixed a block of frames at a
// time from this list; each frame adds its parts in the list's order whatever the block, so the
// sum comes out the same as mixing the whole loop at once, without a float buffer the loop's size.
struct Event {
    enum Kind : std::uint8_t { Note, Pad, Hit };
    Kind kind = Note;
    bool lead = false;         // feeds the echo
    int at = 0;                // first frame, within the loop
    int length = 0;            // frames, release tail included
    const float* src[3] = {};  // a note's or a hit's sound; a pad's three tones
    // Left and right gains with the pan worked in. A pad has a pair for each tone; notes and hits
    // use index 0.
    float gl[3] = {}, gr[3] = {};
    float send = 0;  // a lead note's gain into the echo
    // Points into the arranger's ins_; null for a hit, which has no envelope.
    const Adsr* env = nullptr;
    // Seconds from the note's start to its release.
    float gateTime = 0;
};

// Frames [k0, k1) of one control block of a note; `l`, `r`, `src` point at frame k0.
void addNote(float* __restrict l, float* __restrict r, const float* __restrict src, int k0, int k1,
             float level, float slope, float gl, float gr) {
    // k0 is added back so the level ramp runs on from where an earlier mixing block broke off
    // inside the control block.
    for (int k = 0; k < k1 - k0; ++k) {
        const float s = src[k] * (level + slope * float(k0 + k));
        l[k] += s * gl;
        r[k] += s * gr;
    }
}
void addSend(float* __restrict bus, const float* __restrict src, int k0, int k1, float level,
             float slope, float gain) {
    // The feed is mono and has no pan; the echo places it left and right itself.
    for (int k = 0; k < k1 - k0; ++k) bus[k] += src[k] * (level + slope * float(k0 + k)) * gain;
}
void addPad(float* __restrict l, float* __restrict r, const float* __restrict a,
            const float* __restrict b, const float* __restrict c, int k0, int k1, float level,
            float slope, const float* gl, const float* gr) {
    for (int k = 0; k < k1 - k0; ++k) {
        const float e = level + slope * float(k0 + k);
        const float va = a[k] * e, vb = b[k] * e, vc = c[k] * e;
        // The three tones are summed first and then added to the mix. Float sums depend on their
        // order, so regrouping them could change the rounding.
        l[k] += ((0.f + va * gl[0]) + vb * gl[1]) + vc * gl[2];
        r[k] += ((0.f + va * gr[0]) + vb * gr[1]) + vc * gr[2];
    }
}
void addHit(float* __restrict l, float* __restrict r, const float* __restrict src, int count,
            float gl, float gr) {
    for (int k = 0; k < count; ++k) {
        l[k] += src[k] * gl;
        r[k] += src[k] * gr;
    }
}

// Adds frames [i0, i1) of `e` to a block at `out`; `l` and `r` null for the echo's feed alone.
void addEvent(const Event& e, int i0, int i1, int out, float* l, float* r, float* send) {
    // This branch and the pad's write to l and r unchecked. mixBlock() passes null only with lead
    // events, and play() makes those as notes.
    if (e.kind == Event::Hit) {
        addHit(l + out, r + out, e.src[0] + i0, i1 - i0, e.gl[0], e.gr[0]);
        return;
    }
    // The envelope's level and slope are those of the note's own control blocks, as if the note
    // were played whole.
    const float dt = 1.f / float(kRate);
    // Steps back to the control block holding i0, counted from the note's start. Were a control
    // block 64 frames, i0 = 100 would give c = 64 and k0 = 36, with the slope still spanning the
    // whole block.
    for (int c = i0 - i0 % kControlBlock; c < i1; c += kControlBlock) {
        // The last control block is cut at the note's end. mixBlock() keeps i1 within e.length, so
        // nb stays positive.
        const int nb = std::min(kControlBlock, e.length - c);
        const float level = e.env->at(float(c) * dt, e.gateTime),
                    next = e.env->at(float(c + nb) * dt, e.gateTime),
                    slope = (next - level) / float(nb);
        const int k0 = std::max(i0, c) - c, k1 = std::min(i1, c + nb) - c, o = out + (c + k0 - i0);
        if (e.kind == Event::Pad) {
            addPad(l + o, r + o, e.src[0] + c + k0, e.src[1] + c + k0, e.src[2] + c + k0, k0, k1,
                   level, slope, e.gl, e.gr);
            continue;
        }
        if (l) addNote(l + o, r + o, e.src[0] + c + k0, k0, k1, level, slope, e.gl[0], e.gr[0]);
        if (e.lead) addSend(send + o, e.src[0] + c + k0, k0, k1, level, slope, e.send);
    }
}

// Turns a song into one looped clip. phrase() and drums() only queue events, and run() then mixes
// the queue. Events point into tones_, drumHits_ and ins_, so those must not change once events
// are queued, nor may the object be copied and the original dropped. The song is held by reference
// and has to outlive the object.
class Arranger {
public:
    explicit Arranger(const Song& s) : song_(s), sps_(samplesPerStep(s.bpm)), frames_(framesOf(s)) {
        setUpInstruments();
    }

    // Call it once per object: events_ is added to and not cleared, so a second run would mix each
    // part twice.
    Clip run(int blockFrames);

private:
    enum Voice { LeadVoice, HarmonyVoice, BassVoice, PadVoice, ArpVoice, StabVoice, VoiceCount };

    int scalePitch(int index) const {  // index 0 is the tonic; any integer
        const int* scale = song_.minor ? kMinor : kMajor;
        // Rounds down, which plain division does not do for negatives. Index -1 gives oct -1 and
        // scale[6], in major root - 12 + 11, a semitone under the tonic.
        const int oct = index >= 0 ? index / 7 : -((-index + 6) / 7);
        return song_.root + 12 * oct + scale[index - oct * 7];
    }
    std::array<int, 3> triad(const Chord& c) const {
        int r = scalePitch(c.degree - 1) - (c.flat ? 1 : 0);
        int third = scalePitch(c.degree + 1), fifth = scalePitch(c.degree + 3);
        // A flat chord without a quality counts as major, since the scale's own third and fifth
        // belong to the unlowered degree. In major with root 60, b7 gives 71 - 1 = 70, then 74 and
        // 77.
        const char q = c.quality ? c.quality : (c.flat ? 'M' : 0);
        if (q == 'M') third = r + 4, fifth = r + 7;
        if (q == 'm') third = r + 3, fifth = r + 7;
        return {r, third, fifth};
    }
    static int into(int midi, int lo) {  // moves a pitch into [lo, lo + 12)
        while (midi < lo) midi += 12;
        while (midi >= lo + 12) midi -= 12;
        return midi;
    }

    void setUpInstruments();
    const std::vector<float>& tone(Voice v, int midi, int samples);
    // The second modulo takes care of negative frames: in a loop of 1000, -30 becomes 970.
    int loopFrame(int frame) const { return ((frame % frames_) + frames_) % frames_; }
    void hit(const std::vector<float>& buf, int frame, float gain, float pan);
    void play(Voice v, int midi, int step, int lengthSteps, float legato, float gain, float pan,
              bool lead = false);
    // A sustained chord, its three tones spread across the stereo field.
    void padChord(const std::array<int, 3>& t, int step, int lengthSteps);
    void phrase(const Phrase& p, int firstBar, bool harmony);
    void drums(int bar);
    // Frames [from, from + count) of the loop (no wrap) added into the block buffers; `l` and `r`
    // null for the echo's feed alone.
    void mixBlock(int from, int count, float* l, float* r, float* send) const;
    void mixSend(int from, int count, float* send) const;  // wraps round the loop

    const Song& song_;
    // Frames in a sixteenth, and frames in the whole loop.
    int sps_, frames_;
    std::array<Instrument, VoiceCount> ins_{};
    // Each tone is rendered before any event points into it, and never resized after.
    std::map<std::pair<int, int>, std::vector<float>> tones_;
    // Frames needed by the longest note of each voice and pitch.
    std::map<std::pair<int, int>, int> longest_;
    // While set, play() and padChord() record lengths and queue nothing.
    bool measuring_ = false;
    std::vector<Event> events_;
    std::array<std::vector<float>, 6> drumHits_;
};

void Arranger::setUpInstruments() {
    // The values are positional, so a member added to or moved in Instrument shifts the lists in
    // this function. lead is a reference, which puts the chosen set straight into ins_.
    Instrument& lead = ins_[LeadVoice];
    switch (song_.lead) {
        case Lead::Pulse:
            lead = {Wave::Square,
                    .25f,
                    Wave::Square,
                    .3f,
                    .07f,
                    {.004f, .12f, .65f, .09f},
                    4200,
                    2400,
                    .3f,
                    .12f,
                    5.5f,
                    .2f,
                    0,
                    0,
                    .32f};
            break;
        case Lead::Saw:
            lead = {Wave::Saw, .5f,  Wave::Saw, .5f,  .1f,  {.006f, .15f, .7f, .1f},
                    3600,      1800, .3f,       .15f, 5.5f, .2f,
                    0,         0,    .34f};
            break;
        case Lead::Soft:
            lead = {
                Wave::Triangle, .5f, Wave::Sine, .3f, 12, {.02f, .2f, .6f, .25f}, 0, 0, .2f, .1f, 5,
                .25f,           0,   0,          .45f};
            break;
        case Lead::Bell:
            lead = {Wave::Sine, .5f, Wave::Triangle,
                    .35f,       12,  {.002f, .35f, .35f, .3f},
                    0,          0,   .2f,
                    .06f,       5,   .3f,
                    0,          0,   .45f};
            break;
    }
    // From here on the voices are the same for every song.
    ins_[HarmonyVoice] = {Wave::Square,
                          .5f,
                          Wave::Square,
                          0,
                          0,
                          {.01f, .1f, .6f, .1f},
                          2400,
                          0,
                          .2f,
                          .1f,
                          5.5f,
                          .2f,
                          0,
                          0,
                          .14f};
    ins_[BassVoice] = {Wave::Triangle,
                       .5f,
                       Wave::Square,
                       .35f,
                       0,
                       {.003f, .15f, .6f, .05f},
                       1100,
                       450,
                       .12f,
                       0,
                       0,
                       0,
                       0,
                       0,
                       .34f};
    ins_[PadVoice] = {Wave::Saw, .5f, Wave::Saw, .5f, .12f, {.08f, .3f, .7f, .3f}, 1500, 0, .2f, 0,
                      0,         0,   0,         0,   .09f};
    ins_[ArpVoice] = {Wave::Square,
                      .125f,
                      Wave::Square,
                      0,
                      0,
                      {.002f, .08f, .2f, .05f},
                      3500,
                      1400,
                      .08f,
                      0,
                      0,
                      0,
                      0,
                      0,
                      .11f};
    ins_[StabVoice] = {Wave::Saw, .5f, Wave::Square, .5f, .08f, {.003f, .1f, .3f, .05f},
                       2500,      900, .07f,         0,   0,    0,
                       0,         0,   .1f};
    // Has to happen before drums(), as hit() stores pointers into these buffers.
    for (int d = 0; d < 6; ++d) drumHits_[std::size_t(d)] = renderDrum(Drum(d));
}

const std::vector<float>& Arranger::tone(Voice v, int midi, int samples) {
    // Songs repeat their pitches: each voice renders a pitch once, long enough for its longest note
    // (found by a first pass over the song), and every note is that tone under its own envelope.
    std::vector<float>& t = tones_[{int(v), midi}];
    // run() asks for each tone's longest length first, so in the second pass this test fails and
    // no buffer moves under an event. The returned reference stays good as well, since std::map
    // does not move its elements on insertion.
    if (int(t.size()) < samples)
        t = renderTone(ins_[std::size_t(v)], midiToHz(float(midi)), samples,
                       std::uint32_t(midi * 31 + int(v)));
    return t;
}

void Arranger::play(Voice v, int midi, int step, int lengthSteps, float legato, float gain,
                    float pan, bool lead) {
    const Instrument& ins = ins_[std::size_t(v)];
    // gate is how long the note is held and len adds the release. At 5000 frames a step, two steps
    // with legato .8 are held for 8000 frames.
    const int gate = std::max(1, int(float(lengthSteps * sps_) * legato)),
              len = noteSamples(ins, gate);
    if (measuring_) {
        int& need = longest_[{int(v), midi}];
        need = std::max(need, len);
        return;
    }
    Event e;
    e.kind = Event::Note;
    e.lead = lead;
    e.at = loopFrame(step * sps_);
    e.length = len;
    e.src[0] = tone(v, midi, len).data();
    // Pan runs from 0 at the left to 1 at the right over a quarter turn, which keeps the power
    // constant: .5 gives about .71 on each side.
    e.gl[0] = std::cos(pan * kTau * .25f) * gain;
    e.gr[0] = std::sin(pan * kTau * .25f) * gain;
    e.send = gain;
    e.env = &ins.env;
    e.gateTime = float(gate) * (1.f / float(kRate));
    events_.push_back(e);
}

void Arranger::padChord(const std::array<int, 3>& t, int step, int lengthSteps) {
    // Each tone is folded into 55..66 on its own, which keeps the pad in one register and may
    // invert the chord.
    const int tones[3] = {into(t[0], 55), into(t[1], 55), into(t[2], 55)};
    const Instrument& ins = ins_[PadVoice];
    const int gate = std::max(1, int(float(lengthSteps * sps_) * .98f)),
              len = noteSamples(ins, gate);
    if (measuring_) {
        for (int k : tones)
            longest_[{int(PadVoice), k}] = std::max(longest_[{int(PadVoice), k}], len);
        return;
    }
    Event e;
    e.kind = Event::Pad;
    e.at = loopFrame(step * sps_);
    e.length = len;
    const float pans[3] = {.3f, .5f, .7f};
    for (int k = 0; k < 3; ++k) {
        e.src[k] = tone(PadVoice, tones[k], len).data();
        e.gl[k] = std::cos(pans[k] * kTau * .25f);
        e.gr[k] = std::sin(pans[k] * kTau * .25f);
    }
    e.env = &ins.env;
    e.gateTime = float(gate) * (1.f / float(kRate));
    events_.push_back(e);
}

// buf has to outlive the event, which keeps only a pointer to its samples.
void Arranger::hit(const std::vector<float>& buf, int frame, float gain, float pan) {
    Event e;
    e.kind = Event::Hit;
    e.at = loopFrame(frame);
    e.length = int(buf.size());
    e.src[0] = buf.data();
    e.gl[0] = std::cos(pan * kTau * .25f) * gain;
    e.gr[0] = std::sin(pan * kTau * .25f) * gain;
    events_.push_back(e);
}

// Runs once in each pass. Both have to make the same calls, or a tone could turn out shorter than
// a note that uses it.
void Arranger::phrase(const Phrase& p, int firstBar, bool harmony) {
    const int base = firstBar * kStepsPerBar;
    std::vector<Chord> chords;
    int bars = 0;
    // The error text is dropped here; check() is what reports it.
    parseChords(p.chords, chords, bars);
    for (const Chord& c : chords) {
        const auto t = triad(c);
        const int step = base + c.step;
        const int root = into(t[0], 36);
        switch (song_.bass) {
            case Bass::Octave:
                // Eighths alternate between root and octave: low at k = 0 and 4, high at 2 and 6.
                // k counts from the chord's start, so each change lands on the root.
                for (int k = 0; k < c.length; k += 2)
                    play(BassVoice, root + ((k / 2) % 2) * 12, step + k, 2, .8f, 1, .5f);
                break;
            case Bass::Drive:
                for (int k = 0; k < c.length; k += 2)
                    play(BassVoice, root, step + k, 2, .6f, k % 4 ? .8f : 1.f, .5f);
                break;
            case Bass::Walk: {
                // Root, fifth, octave, fifth in quarters; a half-bar chord gets only the first
                // two. The fifth is folded on its own and may lie below the root.
                const int pattern[4] = {root, into(t[2], 36), root + 12, into(t[2], 36)};
                for (int k = 0; k < c.length; k += 4)
                    play(BassVoice, pattern[(k / 4) % 4], step + k, 4, .85f, 1, .5f);
                break;
            }
            case Bass::Long:
                // The root takes the first half of the bar and the fifth the second; a chord of 8
                // steps has the root alone.
                for (int k = 0; k < c.length; k += 8)
                    play(BassVoice, k % 16 ? into(t[2], 36) : root, step + k, 8, .95f, 1, .5f);
                break;
            case Bass::Gallop:
                for (int k = 0; k < c.length; k += 4) {
                    play(BassVoice, root, step + k, 2, .7f, 1, .5f);
                    play(BassVoice, root, step + k + 2, 1, .7f, .75f, .5f);
                    play(BassVoice, root + 12, step + k + 3, 1, .7f, .75f, .5f);
                }
                break;
        }
        const bool pad = song_.backing == Backing::Pad || song_.backing == Backing::PadArp;
        if (pad) padChord(t, step, c.length);
        if (song_.backing == Backing::Arp || song_.backing == Backing::PadArp) {
            const int tones[4] = {into(t[0], 60), into(t[1], 60), into(t[2], 60),
                                  into(t[0], 60) + 12};
            std::array<int, 4> up{tones[0], tones[1], tones[2], tones[3]};
            // Folding can put the fifth under the root, so the tones are sorted to make the figure
            // rise: a G major chord becomes 62, 67, 71, 79.
            std::sort(up.begin(), up.end());
            for (int k = 0; k < c.length; ++k)
                play(ArpVoice, up[std::size_t(k % 4)], step + k, 1, .7f, k % 4 ? .8f : 1.f,
                     k % 2 ? .68f : .32f);
        }
        if (song_.backing == Backing::Stab) {
            // Starting at 2 puts the stabs halfway between the beats.
            for (int k = 2; k < c.length; k += 4)
                for (int n = 0; n < 3; ++n)
                    play(StabVoice, into(t[std::size_t(n)], 58), step + k, 1, .9f, 1,
                         .35f + .15f * float(n));
        }
    }
    std::vector<Note> melody;
    parseMelody(p.melody, melody, bars);
    for (const Note& n : melody) {
        // Degree and octave make one scale index: 5' is 4 + 7 = 11, in major 19 semitones above
        // the root. The accidental is added afterwards, in semitones.
        const int midi = scalePitch(n.degree - 1 + 7 * n.octave) + n.accidental;
        play(LeadVoice, midi, base + n.step, n.length, .92f, 1, .45f, true);
        // The harmony lies two scale steps below the lead and ignores its accidental. Under degree
        // 1 that is index -2, in major 3 semitones below the tonic.
        if (harmony)
            play(HarmonyVoice, scalePitch(n.degree - 3 + 7 * n.octave), base + n.step, n.length,
                 .9f, 1, .68f);
    }
}

void Arranger::drums(int bar) {
    const int bars = barsOf(song_);
    // Bars 7, 15 and so on play the fill, and so does the last bar, which leads back into the
    // loop's start.
    const Drums& d = (bar % 8 == 7 || bar == bars - 1) ? song_.fill : song_.groove;
    const int base = bar * kStepsPerBar;
    // hitFor turns a pattern character into a Drum, or into -1 for silence.
    auto line = [&](std::string_view pattern, auto hitFor) {
        for (int k = 0; k < kStepsPerBar && k < int(pattern.size()); ++k) {
            const char c = pattern[std::size_t(k)];
            const int drum = hitFor(c);
            if (drum < 0) continue;
            // Indexed by Drum's value, as drumHits_ is, so the order has to follow that enum.
            static constexpr float gains[6] = {.55f, .34f, .34f, .16f, .14f, .2f};
            static constexpr float pans[6] = {.5f, .52f, .52f, .62f, .62f, .42f};
            hit(drumHits_[std::size_t(drum)], (base + k) * sps_, gains[drum], pans[drum]);
        }
    };
    line(d.kick, [](char c) { return c == 'x' ? int(Drum::Kick) : -1; });
    line(d.snare, [](char c) {
        return c == 'x' ? int(Drum::Snare) : c == 'g' ? int(Drum::Ghost) : -1;
    });
    line(d.hat, [](char c) {
        return c == 'x' ? int(Drum::Hat) : c == 'o' ? int(Drum::OpenHat) : -1;
    });
    if (bar % 8 == 0) hit(drumHits_[std::size_t(Drum::Crash)], base * sps_, .2f, .42f);
}

void Arranger::mixBlock(int from, int count, float* l, float* r, float* send) const {
    const long long n = frames_;
    for (const Event& e : events_) {
        if (!l && !e.lead) continue;
        // The event's own frame at the block's first; a note longer than what is left of the
        // loop rings on into its start, so it can meet the block again one loop later.
        for (long long lo = from - e.at; lo < e.length; lo += n) {
            // In a loop of 1000, an event at 900 lasting 300 meets a block of 100 frames at 0
            // first with lo = -900, which is skipped, then with lo = 100, which adds its frames
            // 100 to 199.
            if (lo + count <= 0) continue;
            const int i0 = int(std::max(lo, 0LL)),
                      i1 = int(std::min(lo + count, (long long)e.length));
            // i0 - lo is the event's offset into the block if it starts inside it, and 0 if it is
            // already sounding.
            addEvent(e, i0, i1, int(i0 - lo), l, r, send);
        }
    }
}

void Arranger::mixSend(int from, int count, float* send) const {
    std::fill(send, send + count, 0.f);
    for (int done = 0; done < count;) {
        // mixBlock() does not wrap, so the stretch is cut at the loop's end. from may be negative;
        // loopFrame() brings it into range.
        const int at = loopFrame(from + done), k = std::min(count - done, frames_ - at);
        mixBlock(at, k, nullptr, nullptr, send + done);
        done += k;
    }
}

Clip Arranger::run(int blockFrames) {
    // The first pass measures, the tones are then rendered at full length, and the second pass
    // queues events that point at them.
    for (int pass = 0; pass < 2; ++pass) {
        measuring_ = pass == 0;
        int bar = 0;
        for (char name : song_.form) {
            // An upper-case letter in the form plays the lower-case phrase with the harmony voice
            // added.
            const char lower = char(name >= 'A' && name <= 'Z' ? name - 'A' + 'a' : name);
            for (const Phrase& p : song_.phrases)
                if (p.name == lower) phrase(p, bar, lower != name);
            bar += kBarsPerPhrase;
        }
        if (measuring_)
            for (const auto& [key, samples] : longest_) tone(Voice(key.first), key.second, samples);
    }
    if (song_.drums)
        for (int b = 0; b < barsOf(song_); ++b) drums(b);

    // Ping-pong echo on the lead, a dotted eighth apart. The loop is circular, so the echo is too:
    // it is run in from a stretch before the end, long enough for the feedback to die away, so the
    // start of the loop hears the echoes of its end. Each output needs only the outputs exactly one
    // delay back: a ring of one delay's length, updated in place.
    const int n = frames_, d = std::min(n, 3 * sps_), runIn = std::min(n, d * 10);
    const float feedback = .33f, wet = .55f;
    // The loops below advance by block and would not move on with 0.
    const int block = std::max(1, blockFrames);
    const std::size_t blockSize = static_cast<std::size_t>(block),
                      delay = static_cast<std::size_t>(d);
    std::vector<float> l(blockSize), r(blockSize), send(blockSize);
    std::vector<float> ringL(delay), ringR(delay);
    for (int k = 0; k < runIn;) {
        const int count = std::min(block, runIn - k);
        // Run-in frame k stands for loop frame n - runIn + k and hears the feed from d frames
        // earlier.
        mixSend(n - runIn - d + k, count, send.data());
        for (int q = 0; q < count; ++q, ++k) {
            const std::size_t slot = std::size_t(k % d);
            // The feed enters on the left and each side is fed from the other, so the repeats
            // alternate: left at .33, right at about .11, then left again. Both values are worked
            // out before either slot is overwritten.
            const float el = feedback * (send[std::size_t(q)] + ringR[slot]),
                        er = feedback * ringL[slot];
            ringL[slot] = el;
            ringR[slot] = er;
        }
    }
    // The echo's feed one delay back; the loop's first frames hear the feed of its last.
    std::vector<float> lastFeed(delay);
    mixSend(n - d, d, lastFeed.data());

    // Twice through the loop: once for the loudest sample, which sets the scale, then into PCM.
    auto mixLoop = [&](auto&& sink) {
        // Copies, so both runs start from the same echo state and the scale found in the first
        // fits the second.
        std::vector<float> rl = ringL, rr = ringR, delayed = lastFeed;
        // slot goes on where the run-in stopped. back starts at 0, where lastFeed holds the feed
        // of frame n - d, due at frame 0.
        std::size_t slot = std::size_t(runIn % d), back = 0;
        for (int from = 0; from < n; from += block) {
            const int count = std::min(block, n - from);
            std::fill_n(l.begin(), count, 0.f);
            std::fill_n(r.begin(), count, 0.f);
            std::fill_n(send.begin(), count, 0.f);
            mixBlock(from, count, l.data(), r.data(), send.data());
            for (std::size_t q = 0; q < std::size_t(count); ++q) {
                const float el = feedback * (delayed[back] + rr[slot]), er = feedback * rl[slot];
                rl[slot] = el;
                rr[slot] = er;
                l[q] += wet * el;
                r[q] += wet * er;
                // The old feed was read above, so this frame's takes its place and is heard d
                // frames later.
                delayed[back] = send[q];
                if (++slot == delay) slot = 0;
                if (++back == delay) back = 0;
            }
            sink(from, count);
        }
    };
    float loudest = 0;
    mixLoop([&](int, int count) {
        loudest = std::max(
            {loudest, peakOf(l.data(), std::size_t(count)), peakOf(r.data(), std::size_t(count))});
    });
    // One scale for both channels keeps the stereo balance.
    const float scale = pcmScale(loudest, .89f);
    Clip clip;
    clip.channels = 2;
    clip.loopable = true;
    clip.samples.resize(std::size_t(n) * 2);
    // Samples are interleaved, so frame number from begins at sample from * 2.
    mixLoop([&](int from, int count) {
        toPcmStereo(l.data(), r.data(), std::size_t(count), scale,
                    clip.samples.data() + std::size_t(from) * 2);
    });
    return clip;
}

}  // namespace

// Returns the first problem found, or an empty string. render() does not call it.
std::string check(const Song& s) {
    if (s.bpm <= 0) return std::string(s.id) + ": tempo must be positive";
    for (const Phrase& p : s.phrases) {
        std::vector<Note> notes;
        std::vector<Chord> chords;
        int bars = 0;
        if (auto e = parseMelody(p.melody, notes, bars); !e.empty())
            return std::string(s.id) + " phrase " + p.name + " melody: " + e;
        // run() moves on by kBarsPerPhrase for each letter of the form, so a longer phrase would
        // run into the next and a shorter one leave a gap.
        if (bars != kBarsPerPhrase)
            return std::string(s.id) + " phrase " + p.name + " melody: " + std::to_string(bars) +
                   " bars";
        if (auto e = parseChords(p.chords, chords, bars); !e.empty())
            return std::string(s.id) + " phrase " + p.name + " chords: " + e;
        if (bars != kBarsPerPhrase)
            return std::string(s.id) + " phrase " + p.name + " chords: " + std::to_string(bars) +
                   " bars";
    }
    for (char name : s.form) {
        // Folds the letter as run() does, so a harmonised phrase is looked up under its own name.
        const char lower = char(name >= 'A' && name <= 'Z' ? name - 'A' + 'a' : name);
        if (std::none_of(s.phrases.begin(), s.phrases.end(),
                         [&](const Phrase& p) { return p.name == lower; }))
            return std::string(s.id) + ": form names missing phrase '" + name + "'";
    }
    if (s.drums) {
        for (const Drums* d : {&s.groove, &s.fill})
            for (std::string_view line : {d->kick, d->snare, d->hat})
                if (line.size() != std::size_t(kStepsPerBar))
                    return std::string(s.id) + ": drum line \"" + std::string(line) +
                           "\" is not 16 steps";
    }
    return {};
}

// The Arranger is a temporary that lasts until run() returns; the clip holds its own samples and
// nothing in it points back.
Clip render(const Song& s, int blockFrames) { return Arranger(s).run(blockFrames); }

}  // namespace tv::sound::music
