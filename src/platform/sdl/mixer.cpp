#include "platform/sdl/mixer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/assets.h"

namespace tv::sdl {

namespace {

// With no sound card, SDL's ALSA driver takes up to a tenth of a second to stop its device watcher
// when the audio subsystem is shut down, and a failed open comes before the first frame. So a
// failed open keeps the subsystem up and lets it go at exit, or when the next open starts afresh.
struct KeptAudio {
    bool held = false;
    void release() {
        if (!held) return;
        held = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    ~KeptAudio() {
        if (!held) return;
        release();
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
};

KeptAudio& keptAudio() {
    static KeptAudio k;
    return k;
}

// ALSA's library prints its own errors to the terminal (eight lines when there is no sound card)
// while SDL probes it. SDL loads the same library by name, so a quiet handler set here holds for
// SDL's use too; the library stays loaded for the rest of the run.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* sym = ::dlsym(lib, "snd_lib_error_set_handler");
    if (!sym) return;
    SetHandler set = nullptr;
    std::memcpy(&set, &sym, sizeof set);
    set(&quietAlsa);
}

}  // namespace

Mixer::Mixer(Private, Warn warn) : warn_(std::move(warn)) {}

std::unique_ptr<Mixer> Mixer::open(Warn warn) {
    keptAudio().release();  // a new try reads the driver hints again
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (warn) warn(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (warn) warn(std::string("no sound: ") + Mix_GetError());
        keptAudio().held = true;
        return nullptr;
    }
    // the effects are kept in the disk cache, made in the background once the first frame is up;
    // music is made when it is wanted (it is too big to keep: a tune is 4 to 7 MB)
    queueInBackground({}, effectIds());
    auto m = std::make_unique<Mixer>(Private{}, std::move(warn));
    int freq = 0, ch = 0;
    Uint16 fmt = 0;
    if (Mix_QuerySpec(&freq, &fmt, &ch) != 0) {
        m->freq_ = freq;
        m->format_ = fmt;
        m->channels_ = ch;
    }
    Mix_AllocateChannels(kChannels);
    return m;
}

Mixer::~Mixer() {
    for (auto& [id, f] : making_) f.wait();
    Mix_HaltChannel(-1);
    clips_.clear();  // chunks before the device
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int Mixer::volume128(float v) {
    if (!(v > 0)) return 0;  // also NaN; below 0 is silence
    return static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}

int Mixer::channelVolume(float v, const std::string& clipId) const {
    return volume128(v * (isMusic(clipId) ? musicGain_ : effectsGain_));
}

void Mixer::setGains(float music, float effects) {
    if (music == musicGain_ && effects == effectsGain_) return;
    musicGain_ = music;
    effectsGain_ = effects;
    for (int ch = 0; ch < kChannels; ++ch)
        if (!voices_[ch].clip.empty())
            Mix_Volume(ch, channelVolume(voices_[ch].volume, voices_[ch].clip));
}

void Mixer::preload() {
    for (std::string_view id : effectIds()) clip(std::string(id));
}

Mixer::Clip* Mixer::clip(const std::string& id) {
    if (id.empty()) return nullptr;
    if (auto it = clips_.find(id); it != clips_.end()) return &it->second;
    if (missing_.count(id)) return nullptr;
    if (isMusic(id)) {
        // seconds of synthesis: on a thread of its own, started by update() once made
        if (!making_.count(id))
            making_.emplace(id, std::async(std::launch::async, [id] { return makeSound(id); }));
        return nullptr;
    }
    return install(id, makeSound(id));
}

Mixer::Clip* Mixer::install(const std::string& id, Sound snd) {
    if (snd.samples.empty() || snd.channels < 1 || snd.sampleRate < 1) {
        missing_.insert(id);
        if (warn_) warn_("no sound clip \"" + id + "\"; it is not played");
        return nullptr;
    }
    SDL_AudioCVT cvt;
    const int need =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(snd.channels), snd.sampleRate,
                          format_, static_cast<Uint8>(channels_), freq_);
    if (need < 0) {
        missing_.insert(id);
        if (warn_) warn_("cannot convert sound clip \"" + id + "\": " + SDL_GetError());
        return nullptr;
    }
    Clip c;
    c.music = snd.music;
    const std::size_t bytes = snd.samples.size() * sizeof(std::int16_t);
    c.pcm.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(c.pcm.data(), snd.samples.data(), bytes);
    std::size_t len = bytes;
    if (need == 1) {
        cvt.buf = c.pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            missing_.insert(id);
            if (warn_) warn_("cannot convert sound clip \"" + id + "\": " + SDL_GetError());
            return nullptr;
        }
        len = static_cast<std::size_t>(cvt.len_cvt);
    }
    c.pcm.resize(len);
    c.pcm.shrink_to_fit();
    c.chunk.reset(Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(len)));
    if (!c.chunk) {
        missing_.insert(id);
        if (warn_) warn_("cannot load sound clip \"" + id + "\": " + Mix_GetError());
        return nullptr;
    }
    return &clips_.emplace(id, std::move(c)).first->second;
}

Mixer::Source& Mixer::source(std::uint32_t entity, const Scene& scene) {
    auto it = sources_.find(entity);
    if (it != sources_.end()) return it->second;
    Source s;
    // a source starts as its scene data set it
    for (std::uint32_t slot : scene.order())
        if (const Entity* e = scene.at(slot); e && e->id() == entity) {
            s.clip = e->audio.clip;
            s.loop = e->audio.loop;
            s.volume = e->audio.volume;
            break;
        }
    return sources_.emplace(entity, std::move(s)).first->second;
}

int Mixer::freeChannel(const std::string& clipId, bool limitCopies) {
    // forget voices that have finished
    for (int ch = 0; ch < kChannels; ++ch)
        if (!voices_[ch].clip.empty() && !voices_[ch].main && !Mix_Playing(ch)) voices_[ch] = {};
    auto oldest = [&](auto&& pick) {
        int best = -1;
        for (int ch = 0; ch < kChannels; ++ch)
            if (pick(voices_[ch]) && (best < 0 || voices_[ch].started < voices_[best].started))
                best = ch;
        return best;
    };
    if (limitCopies) {
        int copies = 0;
        for (const Voice& v : voices_) copies += !v.main && v.clip == clipId;
        if (copies >= kMaxCopiesPerClip) {
            // the newest shot is the one the player hears: the oldest copy gives way
            const int ch = oldest([&](const Voice& v) { return !v.main && v.clip == clipId; });
            Mix_HaltChannel(ch);
            voices_[ch] = {};
            return ch;
        }
    }
    for (int ch = 0; ch < kChannels; ++ch)
        if (voices_[ch].clip.empty() && !Mix_Playing(ch)) return ch;
    const int ch = oldest([](const Voice& v) { return !v.clip.empty() && !v.main; });
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        voices_[ch] = {};
    }
    return ch;
}

void Mixer::stopMain(Source& s) {
    if (s.channel >= 0) {
        Voice& v = voices_[s.channel];
        if (v.main && v.started == s.stamp) {
            Mix_HaltChannel(s.channel);
            v = {};
        }
    }
    s.channel = -1;
    s.paused = false;
    s.looping = false;
    s.waiting.clear();
}

void Mixer::startMain(std::uint32_t entity, Source& s, const std::string& clipId) {
    startMain(entity, s, clipId, s.volume);
}

void Mixer::startMain(std::uint32_t entity, Source& s, const std::string& clipId, float volume) {
    stopMain(s);
    Clip* c = clip(clipId);
    if (!c) {
        if (making_.count(clipId)) {
            s.waiting = clipId;
            s.waitingVolume = volume;
        }
        return;
    }
    const int ch = freeChannel(clipId, false);
    if (ch < 0) return;
    // music always loops: the stage tunes are made as seamless loops
    const bool loop = s.loop || c->music;
    c->lastUsed = updates_;
    Mix_Volume(ch, channelVolume(volume, clipId));
    if (Mix_PlayChannel(ch, c->chunk.get(), loop ? -1 : 0) < 0) return;
    voices_[ch] = {entity, clipId, true, ++counter_, volume};
    s.channel = ch;
    s.stamp = counter_;
    s.looping = loop;
    s.paused = false;
}

bool Mixer::owns(const Source& s) const {
    return s.channel >= 0 && voices_[s.channel].main && voices_[s.channel].started == s.stamp;
}

void Mixer::apply(const std::vector<AudioEvent>& events, const Scene& scene) {
    startedThisStep_.clear();
    for (const AudioEvent& ev : events) {
        using A = AudioEvent::Action;
        if (ev.action == A::Listener) {
            Mix_MasterVolume(volume128(ev.value));
            continue;
        }
        Source& s = source(ev.entity, scene);
        switch (ev.action) {
            case A::Play:
                s.clip = ev.clip;
                s.volume = ev.value;
                if (s.paused && owns(s) && voices_[s.channel].clip == ev.clip) {
                    // playing a paused source carries on where it stopped
                    voices_[s.channel].volume = s.volume;
                    Mix_Volume(s.channel, channelVolume(s.volume, ev.clip));
                    Mix_Resume(s.channel);
                    s.paused = false;
                } else {
                    startMain(ev.entity, s, ev.clip);
                }
                break;
            case A::PlayOnce: {
                if (isMusic(ev.clip)) {
                    // a tune started once still plays as the source's music
                    startMain(ev.entity, s, ev.clip, ev.value);
                    break;
                }
                Clip* c = clip(ev.clip);
                if (!c) break;
                // many shots in one step sound like one; do not stack copies
                if (!startedThisStep_.insert(ev.clip).second) break;
                const int ch = freeChannel(ev.clip, true);
                if (ch < 0) break;
                Mix_Volume(ch, channelVolume(ev.value, ev.clip));
                if (Mix_PlayChannel(ch, c->chunk.get(), 0) >= 0)
                    voices_[ch] = {ev.entity, ev.clip, false, ++counter_, ev.value};
                break;
            }
            case A::Stop:
                stopMain(s);
                break;
            case A::Pause:
                s.waiting.clear();
                if (owns(s)) {
                    Mix_Pause(s.channel);
                    s.paused = true;
                }
                break;
            case A::Volume:
                s.volume = ev.value;
                s.waitingVolume = ev.value;
                if (owns(s)) {
                    voices_[s.channel].volume = s.volume;
                    Mix_Volume(s.channel, channelVolume(s.volume, voices_[s.channel].clip));
                }
                break;
            case A::Clip:
                // a new clip ends what the source was playing
                if (ev.clip != s.clip && owns(s)) stopMain(s);
                s.clip = ev.clip;
                break;
            case A::Loop:
                s.loop = ev.value != 0;
                break;
            case A::Listener:
                break;
        }
    }
}

void Mixer::update(const Scene& scene) {
    ++updates_;
    for (auto it = making_.begin(); it != making_.end();) {
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        const std::string id = it->first;
        Sound snd = it->second.get();
        it = making_.erase(it);
        if (!install(id, std::move(snd))) continue;
        for (auto& [entity, s] : sources_)
            if (s.waiting == id) startMain(entity, s, id, s.waitingVolume);
    }
    // a tune unheard for a while goes; it is made again if it is wanted again
    for (auto it = clips_.begin(); it != clips_.end();) {
        Clip& c = it->second;
        if (c.music)
            for (int ch = 0; ch < kChannels; ++ch)
                if (voices_[ch].clip == it->first && Mix_Playing(ch)) c.lastUsed = updates_;
        if (c.music && updates_ - c.lastUsed > kKeepMusicFrames) it = clips_.erase(it);
        else ++it;
    }
    if (sources_.empty()) return;
    alive_.clear();
    for (std::uint32_t slot : scene.order())
        if (const Entity* e = scene.at(slot)) alive_.insert(e->id());
    for (auto it = sources_.begin(); it != sources_.end();) {
        Source& s = it->second;
        if (!alive_.count(it->first)) {
            // looping sounds end with their entity; a sound played once may ring out
            if (s.looping && owns(s)) stopMain(s);
            else if (owns(s)) voices_[s.channel].main = false;  // now an ordinary voice
            it = sources_.erase(it);
            continue;
        }
        if (owns(s) && !Mix_Playing(s.channel)) {
            const std::string clipId = voices_[s.channel].clip;
            voices_[s.channel] = {};
            s.channel = -1;
            // looping was switched on after the sound started: start it again, looping
            if (s.loop) startMain(it->first, s, clipId);
        }
        ++it;
    }
}

}  // namespace tv::sdl
