// The audio facility of one engine: the device sound goes to, the clip library, the
// audio clock and the global pause of all audio (what the game calls pausing the
// listener). The clock runs on real time, so a time scale of 0 does not stop music;
// the global pause does, and every source holds where it is until it is lifted.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_library.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace engine {

class AudioSource;
class Engine;

class Audio : public System {
public:
    // Without a device, sound goes to a null device.
    explicit Audio(Engine& engine, std::unique_ptr<AudioDevice> device = nullptr);
    ~Audio() override;
    // The engine's audio system, made on first use with a null device.
    [[nodiscard]] static Audio& of(Engine& engine);

    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return paused_; }
    // Seconds the audio clock has run: real time less the time spent paused.
    [[nodiscard]] double time() const { return time_; }

    [[nodiscard]] AudioDevice& device() { return *device_; }
    // Swaps the device (the windowed runner opens the sound card); what plays goes on. Clips
    // made while the old device played no samples are read again whole when next asked
    // for; those sources hold already stay silent on a device that plays samples.
    void setDevice(std::unique_ptr<AudioDevice> device);

    // A clip by name, made once; throws MissingAudioClip or DataError.
    [[nodiscard]] std::shared_ptr<const AudioClip> clip(std::string_view name) { return clips_.clip(name); }
    [[nodiscard]] ClipLibrary& clips() { return clips_; }

    // The player's two volumes, 0..1: music (sources whose clip is named "music/...")
    // and effects (every other source). Playing sounds follow at once.
    void setVolumes(float music, float effects);
    [[nodiscard]] float musicVolume() const { return music_; }
    [[nodiscard]] float effectsVolume() const { return effects_; }
    [[nodiscard]] float volumeFor(const AudioSource& source) const;

    void add(AudioSource& source);
    void remove(AudioSource& source);
    // Logs the first voice a device could not start, so a silent sound is explained.
    void voiceFailed(const AudioSource& source);

    void frameBegin() override;
    // Once a scene is in, the sound files nothing holds are let go (ClipLibrary::forgetUnused).
    void sceneLoaded(Scene& scene) override;

private:
    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    ClipLibrary clips_;
    std::vector<Ref<AudioSource>> live_;
    double time_ = 0;
    bool paused_ = false;
    bool toldVoiceFailure_ = false;
    bool removed_ = false;  // a source left since the last frame began
    float music_ = 1, effects_ = 1;
};

// A clip for `engine`: through its Audio system's library when it has one, straight
// from the content folder otherwise.
[[nodiscard]] std::shared_ptr<const AudioClip> loadAudioClipAsset(Engine& engine, std::string_view name);

}  // namespace engine
