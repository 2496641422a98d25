// Where sound comes out. A device plays voices (one clip each, from an offset, with a
// volume, a pitch and a loop flag) and pauses all of them at once. It only renders: when
// a sound starts, where it is and when it ends is decided by the audio system's own
// clock, so the null device of a headless run and a sound card give the same game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class Log;

struct VoiceParams {
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate, 0 or more
    bool loop = false;
    friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

using VoiceId = std::uint32_t;  // 0: no voice

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;
    // Starts `clip` `offset` seconds in; 0 when the device has no voice left for it.
    virtual VoiceId play(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& params) = 0;
    virtual void set(VoiceId voice, const VoiceParams& params) = 0;
    virtual void pause(VoiceId voice, bool paused) = 0;
    virtual void stop(VoiceId voice) = 0;
    // The global pause: every voice holds, and voices started meanwhile wait for it.
    virtual void pauseAll(bool paused) = 0;
    // Once per frame, for housekeeping.
    virtual void update() {}
    // Whether the device reads the clips' samples; one that does not (the null device) lets
    // the clip library keep only their lengths.
    [[nodiscard]] virtual bool playsSamples() const { return true; }
};

enum class AudioDeviceKind { Null, OpenAl };

// The device of that kind. An OpenAL device that cannot open (no sound card) falls back
// to the null device and says so in the log.
[[nodiscard]] std::unique_ptr<AudioDevice> openAudioDevice(AudioDeviceKind kind, Log& log);

// The device a runner plays on: the null device headless, OpenAL in a window, unless
// BAYGUARD_AUDIO says otherwise.
[[nodiscard]] std::unique_ptr<AudioDevice> openAudioDeviceFor(bool headless, Log& log);

// The kind BAYGUARD_AUDIO asks for ("null" or "openal"), else `fallback`; another value
// is logged and ignored.
[[nodiscard]] AudioDeviceKind audioDeviceKindFromEnvironment(AudioDeviceKind fallback, Log& log);

}  // namespace engine
