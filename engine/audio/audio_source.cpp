// The AudioSource's playback state on the audio clock, mirrored to the device's voices.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// Positions add up frame by frame; a clip ends when it is within this of its length, so
// a one-second clip at 60 frames a second ends on the 60th frame, not the 61st.
constexpr double kEndSlack = 1e-7;
bool atEnd(double position, double length) { return position + kEndSlack >= length; }
}  // namespace

AudioDevice* AudioSource::device() const { return audio_ ? &audio_->device() : nullptr; }

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled() && audio_) return true;
    engine().log().print("audio: {}: {} ignored: the source is {}", gameObject().path(), what,
                         !isActiveAndEnabled() ? "disabled or switched off" : "not enabled yet");
    return false;
}

VoiceParams AudioSource::paramsFor(const Voice& v, bool looping) const {
    float group = audio_ ? audio_->volumeFor(*this) : 1.0f;
    return {std::clamp(volume * group * v.volumeScale, 0.0f, 1.0f), std::max(pitch, 0.0f), looping};
}

void AudioSource::start(Voice& v, bool looping) {
    AudioDevice* d = device();
    if (!d) return;
    v.id = d->play(v.clip, v.position, paramsFor(v, looping));
    if (!v.id && !v.clip->samples.empty()) audio_->voiceFailed(*this);
    if (v.id && paused_) d->pause(v.id, true);
}

void AudioSource::silence(Voice& v) {
    if (v.id)
        if (AudioDevice* d = device()) d->stop(v.id);
    v.id = 0;
}

void AudioSource::play() {
    if (!canPlay("Play")) return;
    if (!clip) {
        engine().log().print("audio: {}: Play ignored: the source has no clip", gameObject().path());
        return;
    }
    silence(main_);
    main_ = {clip, 0, 1, 0};
    if (paused_) unPause();
    startedFrame_ = engine().time().frame;
    sent_ = {volume, pitch, loop};
    start(main_, loop);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> other, float volumeScale) {
    if (!canPlay("PlayOneShot")) return;
    if (!other) {
        engine().log().print("audio: {}: PlayOneShot ignored: no clip given", gameObject().path());
        return;
    }
    // A silent source skips its per-frame sync, so what it last sent is brought up to
    // now: the voice starts with these very settings.
    if (silent()) sent_ = currentParams();
    oneShots_.push_back({std::move(other), 0, std::max(volumeScale, 0.0f), 0});
    startedFrame_ = engine().time().frame;
    start(oneShots_.back(), false);
}

void AudioSource::pause() {
    if (paused_ || !isPlaying()) return;
    paused_ = true;
    if (AudioDevice* d = device()) {
        if (main_.id) d->pause(main_.id, true);
        for (Voice& v : oneShots_)
            if (v.id) d->pause(v.id, true);
    }
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    if (AudioDevice* d = device()) {
        if (main_.id) d->pause(main_.id, false);
        for (Voice& v : oneShots_)
            if (v.id) d->pause(v.id, false);
    }
}

void AudioSource::stop() {
    silence(main_);
    main_ = {};
    for (Voice& v : oneShots_) silence(v);
    oneShots_.clear();
    paused_ = false;
}

bool AudioSource::isPlaying() const { return !paused_ && (main_.clip || !oneShots_.empty()); }

void AudioSource::setTime(double seconds) {
    if (!main_.clip) return;
    main_.position = std::clamp(seconds, 0.0, main_.clip->length());
    if (main_.id) {
        silence(main_);
        start(main_, loop);
    }
}

VoiceParams AudioSource::currentParams() const {
    return {volume * (audio_ ? audio_->volumeFor(*this) : 1.0f), pitch, loop};
}

void AudioSource::syncParams() {
    VoiceParams now = currentParams();
    if (now == sent_) return;
    sent_ = now;
    AudioDevice* d = device();
    if (!d) return;
    if (main_.id) d->set(main_.id, paramsFor(main_, loop));
    for (Voice& v : oneShots_)
        if (v.id) d->set(v.id, paramsFor(v, false));
}

void AudioSource::advance(double seconds) {
    // Nothing sounds: no voice to follow the settings, no position to move.
    if (silent()) return;
    syncParams();
    // A sound started during this frame's own audio step begins with the next frame.
    if (paused_ || startedFrame_ == engine().time().frame) return;
    const double step = seconds * std::max(pitch, 0.0f);
    bool ended = false;
    if (main_.clip) {
        main_.position += step;
        double length = main_.clip->length();
        if (atEnd(main_.position, length)) {
            if (loop && length > 0) {
                main_.position = std::fmod(main_.position, length);
                if (atEnd(main_.position, length)) main_.position = 0;
            } else {
                silence(main_);
                main_ = {};
                ended = true;
            }
        }
    }
    for (Voice& v : oneShots_) {
        v.position += step;
        if (atEnd(v.position, v.clip->length())) silence(v);
    }
    std::erase_if(oneShots_, [](const Voice& v) { return atEnd(v.position, v.clip->length()); });
    if (ended) onEnded.invoke(engine());
}

void AudioSource::restartVoices() {
    if (main_.clip) start(main_, loop);
    for (Voice& v : oneShots_) start(v, false);
}

void AudioSource::onEnable() {
    // Room for a few overlapping one-shots from the start: firing them in play then
    // allocates nothing.
    if (oneShots_.capacity() == 0) oneShots_.reserve(kOneShotRoom);
    audio_ = &Audio::of(engine());
    audio_->add(*this);
    sent_ = {volume, pitch, loop};
    if (playOnStart) play();
}

void AudioSource::onDisable() {
    stop();
    if (audio_) audio_->remove(*this);
    audio_ = nullptr;
}

}  // namespace engine
