// The audio clock, the global pause and the live sources.
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Audio::Audio(Engine& engine, std::unique_ptr<AudioDevice> device)
    : engine_(engine),
      device_(device ? std::move(device) : std::make_unique<NullAudioDevice>()),
      clips_(engine.config().contentDir) {
    clips_.keepSamples(device_->playsSamples());
}

Audio::~Audio() = default;

Audio& Audio::of(Engine& engine) { return engine.systemOrAdd<Audio>(engine); }

void Audio::sceneLoaded(Scene&) { clips_.forgetUnused(); }

void Audio::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    device_->pauseAll(paused);
}

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    clips_.keepSamples(device_->playsSamples());
    device_->pauseAll(paused_);
    toldVoiceFailure_ = false;
    for (auto& r : live_)
        if (AudioSource* s = r.get()) s->restartVoices();
}

void Audio::add(AudioSource& source) {
    for (auto& r : live_)
        if (r.get() == &source) return;
    live_.emplace_back(&source);
}

void Audio::remove(AudioSource& source) {
    for (auto& r : live_)
        if (r.get() == &source) r.reset();
    removed_ = true;
}

void Audio::voiceFailed(const AudioSource& source) {
    if (toldVoiceFailure_) return;
    toldVoiceFailure_ = true;
    engine_.log().print("audio: {}: the {} device could not start a voice; the sound is not heard, its timing still runs",
                        source.gameObject().path(), device_->name());
}

void Audio::frameBegin() {
    const double dt = engine_.time().unscaledDelta;
    bool gone = removed_;
    if (!paused_) {
        time_ += dt;
        // By index: an ended sound's event may start, stop or switch off other sources.
        // A silent source has nothing to step (advance would return at once).
        for (std::size_t i = 0; i < live_.size(); ++i) {
            if (AudioSource* s = live_[i].get()) {
                if (!s->silent()) s->advance(dt);
            } else {
                gone = true;
            }
        }
    }
    // Sources that went are let go of once something went, not looked over every frame.
    if (gone) std::erase_if(live_, [](const Ref<AudioSource>& r) { return !r.get(); });
    removed_ = false;
    device_->update();
}

std::shared_ptr<const AudioClip> loadAudioClipAsset(Engine& engine, std::string_view name) {
    return Audio::of(engine).clip(name);
}

void Audio::setVolumes(float music, float effects) {
    music_ = std::clamp(music, 0.0f, 1.0f);
    effects_ = std::clamp(effects, 0.0f, 1.0f);
}

float Audio::volumeFor(const AudioSource& source) const {
    return source.clip && source.clip->name.rfind("music/", 0) == 0 ? music_ : effects_;
}

}  // namespace engine
