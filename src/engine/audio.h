// Audio model: sources on entities and the listener. Every call is recorded as an event that the
// platform plays (SDL mixer) or the simulator dumps (headless).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct AudioEvent {
    enum class Action : std::uint8_t { Play, PlayOnce, Stop, Pause, Volume, Clip, Loop, Listener };
    Action action;
    std::uint32_t entity = 0;  // entity id (0 for the listener)
    std::string clip;
    float value = 0;  // volume, loop flag (0/1) or listener volume
};

const char* audioActionName(AudioEvent::Action a);

// Most events the log keeps for a platform to take: far more than one frame makes, so a platform
// that never takes them (the headless demo) cannot grow without end.
constexpr std::size_t kMaxPendingAudioEvents = 4096;

class AudioLog {
public:
    void add(AudioEvent e) {
        if (events_.size() >= kMaxPendingAudioEvents) {
            ++dropped_;
            return;
        }
        events_.push_back(std::move(e));
    }
    // Events not kept because nobody took the earlier ones.
    std::uint64_t dropped() const { return dropped_; }
    std::vector<AudioEvent> take() {
        std::vector<AudioEvent> out;
        out.swap(events_);
        return out;
    }
    const std::vector<AudioEvent>& events() const { return events_; }
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) {
        listenerVolume_ = v;
        add({AudioEvent::Action::Listener, 0, {}, v});
    }

private:
    std::vector<AudioEvent> events_;
    std::uint64_t dropped_ = 0;
    float listenerVolume_ = 1;
};

class AudioSource {
public:
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

    bool isPlaying() const { return playing_; }
    void play();
    void playOneShot(const std::string& oneShotClip, float volumeScale = 1);
    void stop();
    void pause();
    void setVolume(float v);
    void setClip(std::string c);
    void setLoop(bool l);

    // set by the scene when the entity is created
    void bind(AudioLog* log, std::uint32_t entity) {
        log_ = log;
        entity_ = entity;
    }

private:
    void emit(AudioEvent::Action a, std::string c, float v);
    AudioLog* log_ = nullptr;
    std::uint32_t entity_ = 0;
    bool playing_ = false;
};

}  // namespace tv
