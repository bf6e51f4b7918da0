// The mix a player hears, recorded through SDL's disk audio driver: the stage tune at its stage
// volume, then each of the game's effects once at the volume its scene gives it. Nothing clips,
// every effect stands out from the tune, and none drowns it.
//
// Audible: the effect's own loudness (what the recording gains over the tune alone, as RMS) is at
// least half the tune's, -6 dB, at which a short sound is plainly heard over steady music.
// The tune stays audible: no effect is more than four times (+12 dB) as loud as the tune.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../../engine/test_support.h"
#include "game/register.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/mixer.h"
#include "sound/sound.h"

namespace tv::sdl {
namespace {

using namespace std::chrono_literals;

constexpr long kRate = 44100;

long framesIn(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size / 4) : 0;
}

std::vector<std::int16_t> samplesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

double rms(const std::vector<std::int16_t>& s, long from, long to) {
    double sum = 0;
    long n = 0;
    for (long i = std::max(0L, from) * 2; i < std::min(to * 2, long(s.size())); ++i, ++n)
        sum += double(s[std::size_t(i)]) * double(s[std::size_t(i)]);
    return n ? std::sqrt(sum / double(n)) : 0;
}

struct Effect {
    const char* clip;
    float volume;  // as the scenes play it
};

// The game's effects at the volumes the scene data gives them (shared/fighter.json, the feedback).
constexpr Effect kEffects[] = {{"shoot", 0.35f},  {"shoot2", 0.3f},      {"hit", 0.36f},
                               {"explode", 0.5f}, {"explode_big", 0.6f}, {"pickup", 0.45f},
                               {"alarm", 0.45f},  {"life_lost", 0.55f}};

TEST(SoundMix, EveryEffectIsHeardOverTheStageTuneWhichStaysAudibleAndNothingClips) {
    if (!haveArt()) GTEST_SKIP() << "this build has no procedural sound";
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("talvon-mix-" + std::to_string(::getpid()) + ".raw"))
                                 .string();
    std::filesystem::remove(path);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
    SDL_setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    std::vector<std::string> warnings;
    struct Onset {
        const Effect* fx;
        long frame;
        long frames;  // the clip's length
    };
    std::vector<Onset> onsets;
    long tuneFrom = 0, tuneTo = 0;
    {
        auto mixer = Mixer::open([&](const std::string& w) { warnings.push_back(w); });
        if (!mixer) GTEST_SKIP() << "no disk audio: " << (warnings.empty() ? "" : warnings[0]);
        mixer->preload();
        test::TestGame g{gameRegistry()};
        g.load(R"({"entities": [
            {"name": "camera", "camera": true,
             "audio": {"clip": "music_stage1", "loop": true, "play": true, "volume": 0.6}},
            {"name": "fx", "audio": {"volume": 1}}]})");
        auto step = [&] {
            mixer->apply(g->audio.take(), g->scene());
            mixer->update(g->scene());
        };
        step();
        // the tune starts once it is made; then a second of it alone
        const auto until = std::chrono::steady_clock::now() + 30s;
        long heard = -1;
        while (heard < 0 && std::chrono::steady_clock::now() < until) {
            step();
            std::this_thread::sleep_for(20ms);
            const std::vector<std::int16_t> s = samplesOf(path);
            for (std::size_t i = 0; i < s.size(); ++i)
                if (s[i] != 0) {
                    heard = long(i / 2);
                    break;
                }
        }
        ASSERT_GE(heard, 0) << "the tune never started";
        tuneFrom = framesIn(path);
        std::this_thread::sleep_for(1000ms);
        tuneTo = framesIn(path);
        AudioSource& fx = g.find("fx")->audio;
        for (const Effect& e : kEffects) {
            const sound::Clip c = sound::makeClip(e.clip);
            ASSERT_FALSE(c.samples.empty()) << e.clip;
            const long len = long(c.samples.size()) / c.channels;
            fx.playOneShot(e.clip, e.volume);
            step();
            onsets.push_back({&e, framesIn(path), len});
            std::this_thread::sleep_for(std::chrono::milliseconds(len * 1000 / kRate + 400));
            step();
        }
    }
    const std::vector<std::int16_t> rec = samplesOf(path);
    std::filesystem::remove(path);
    int clipped = 0;
    long firstClip = -1;
    for (std::size_t i = 0; i < rec.size(); ++i)
        if (rec[i] >= 32767 || rec[i] <= -32768) {
            ++clipped;
            if (firstClip < 0) firstClip = long(i / 2);
        }
    std::string during = "the tune";
    for (const auto& o : onsets)
        if (firstClip >= o.frame) during = o.fx->clip;
    EXPECT_EQ(clipped, 0) << "samples at full scale, the first during " << during;
    const double tune = rms(rec, tuneFrom, tuneTo);
    ASSERT_GT(tune, 300) << "the tune is too quiet to judge against";
    for (std::size_t k = 0; k < onsets.size(); ++k) {
        const Onset& o = onsets[k];
        // the loudest 50 ms from the onset up to the next effect's: the device runs a buffer or
        // two behind, and more on a crowded machine, but the next effect is 0.4 s after the clip
        const long until = k + 1 < onsets.size() ? onsets[k + 1].frame : long(rec.size() / 2);
        double loudest = 0;
        for (long at = o.frame; at + kRate / 20 <= until; at += kRate / 100)
            loudest = std::max(loudest, rms(rec, at, at + kRate / 20));
        const double own = std::sqrt(std::max(0.0, loudest * loudest - tune * tune));
        EXPECT_GE(own, 0.5 * tune) << o.fx->clip << " is lost under the tune";
        EXPECT_LE(own, 4.0 * tune) << o.fx->clip << " drowns the tune";
        std::cout << o.fx->clip << ": " << 20 * std::log10(own / tune) << " dB against the tune\n";
    }
}

}  // namespace
}  // namespace tv::sdl
