/*
 * Turns calls on a sound source into events in its log; nothing is played here. Calls that change
 * the source store the new state first and then emit, so the event carries that state.
 */
#include "engine/audio.h"

namespace tv {

const char* audioActionName(AudioEvent::Action a) {
    switch (a) {
        case AudioEvent::Action::Play:
            return "play";
        case AudioEvent::Action::PlayOnce:
            return "playOnce";
        case AudioEvent::Action::Stop:
            return "stop";
        case AudioEvent::Action::Pause:
            return "pause";
        case AudioEvent::Action::Volume:
            return "volume";
        case AudioEvent::Action::Clip:
            return "clip";
        case AudioEvent::Action::Loop:
            return "loop";
        case AudioEvent::Action::Listener:
            return "listener";
    }
    // Reached only by a value outside the enum, since the switch covers each enumerator.
    return "?";
}

void AudioSource::emit(AudioEvent::Action a, std::string c, float v) {
    // Until bind() supplies a log, the source's state still changes but the event is lost.
    if (log_) log_->add({a, entity_, std::move(c), v});
}

void AudioSource::play() {
    playing_ = true;
    emit(AudioEvent::Action::Play, clip, volume);
}
// Leaves clip and playing_ alone, so isPlaying() does not reflect one-shots. A volume of 0.5 with
// a scale of 0.5 sends 0.25.
void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    emit(AudioEvent::Action::PlayOnce, oneShotClip, volume * volumeScale);
}
void AudioSource::stop() {
    playing_ = false;
    emit(AudioEvent::Action::Stop, clip, 0);
}
void AudioSource::pause() {
    playing_ = false;
    emit(AudioEvent::Action::Pause, clip, 0);
}
void AudioSource::setVolume(float v) {
    volume = v;
    emit(AudioEvent::Action::Volume, clip, v);
}
void AudioSource::setClip(std::string c) {
    clip = std::move(c);
    // Must pass clip, as c has been moved from.
    emit(AudioEvent::Action::Clip, clip, 0);
}
void AudioSource::setLoop(bool l) {
    loop = l;
    emit(AudioEvent::Action::Loop, clip, l ? 1.0f : 0.0f);
}

}  // namespace tv
