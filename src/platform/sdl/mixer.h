// Sound with SDL2_mixer: plays the audio events of the engine's audio sources on mixer channels,
// one main channel per source plus short voices for sounds played once. Music is made on a thread
// of its own when a source first plays it (no frame waits for it) and starts once it is ready;
// a tune nothing has played for a while is let go.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/handles.h"

namespace tv::sdl {

class Mixer {
public:
    static constexpr int kChannels = 32;
    static constexpr int kMaxCopiesPerClip = 4;  // voices of one short sound at once

    using Warn = std::function<void(const std::string&)>;
    // Opens the audio device; nullptr (with a warning) when there is none: the game runs silent.
    // Queues every clip for the background (assets.h), so the music is ready before it is wanted.
    static std::unique_ptr<Mixer> open(Warn warn);
    struct Private {};
    Mixer(Private, Warn warn);  // through open()
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Makes the short effects now, so the first shot does not wait for its sound.
    void preload();
    // Plays the events of one logic step, in order.
    void apply(const std::vector<AudioEvent>& events, const Scene& scene);
    // Once per rendered frame: stops the sounds of entities that are gone, keeps looping sources
    // looping, starts the music that has become ready and lets go of tunes long unused.
    void update(const Scene& scene);
    // The player's volumes (0..1) for the tunes and for every other sound, over each source's
    // own volume: applied at once to what plays, and to what starts later.
    void setGains(float music, float effects);
    // Whether a clip is held in memory, ready to play.
    bool holds(const std::string& id) const { return clips_.count(id) != 0; }
    // Rendered frames after which a tune that nothing plays is let go.
    static constexpr std::uint64_t kKeepMusicFrames = 600;

private:
    struct Clip {
        std::vector<Uint8> pcm;  // in the device's format; the chunk points into it
        ChunkPtr chunk;
        bool music = false;
        std::uint64_t lastUsed = 0;  // update() count when it last played
    };
    struct Source {
        std::string clip;
        bool loop = false;
        float volume = 1;
        int channel = -1;      // main channel, -1 when idle
        bool looping = false;  // the main channel was started looping
        bool paused = false;
        std::uint64_t stamp = 0;  // start number of the main channel's sound
        std::string waiting;      // music to start once it is made
        float waitingVolume = 1;
    };
    struct Voice {
        std::uint32_t entity = 0;
        std::string clip;
        bool main = false;
        std::uint64_t started = 0;
        float volume = 1;  // the source's own, before the player's gain
    };

    Clip* clip(const std::string& id);
    Clip* install(const std::string& id, Sound snd);
    void startMain(std::uint32_t entity, Source& s, const std::string& clipId, float volume);
    Source& source(std::uint32_t entity, const Scene& scene);
    int freeChannel(const std::string& clipId, bool limitCopies);
    void startMain(std::uint32_t entity, Source& s, const std::string& clipId);
    void stopMain(Source& s);
    bool owns(const Source& s) const;  // the source's main channel is still its own
    static int volume128(float v);
    // The channel volume of a sound of this clip at the source volume v, with the player's gain.
    int channelVolume(float v, const std::string& clipId) const;

    Warn warn_;
    int freq_ = 44100, channels_ = 2;
    Uint16 format_ = AUDIO_S16SYS;
    std::unordered_map<std::string, Clip> clips_;
    std::unordered_set<std::string> missing_;
    std::unordered_map<std::uint32_t, Source> sources_;
    std::vector<Voice> voices_ = std::vector<Voice>(kChannels);
    std::unordered_set<std::string> startedThisStep_;
    std::unordered_set<std::uint32_t> alive_;
    std::unordered_map<std::string, std::future<Sound>> making_;  // music being made
    std::uint64_t counter_ = 0, updates_ = 0;
    float musicGain_ = 1, effectsGain_ = 1;
};

}  // namespace tv::sdl
