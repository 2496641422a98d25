// The null device's bookkeeping, and choosing a device.
#include "engine/audio/null_audio_device.h"

#include <cstdlib>

#include "engine/audio/openal_device.h"
#include "engine/core/log.h"

namespace engine {

// Records voices in a map without playing them, and picks the device to open. stop() takes a
// voice's map node out and parks it, and play() refills a parked node under a new id before it
// allocates another. Opening a device lets the environment override the default kind, then falls
// back to the null device if OpenAL fails.
VoiceId NullAudioDevice::play(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& params) {
    VoiceId id = next_++;
    if (spare_.empty()) {
        voices_[id] = {clip, offset, params, false};
        return id;
    }
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = id;
    node.mapped() = {clip, offset, params, false};
    // Ids count up, so the new key belongs at the end and the hint spares the search.
    voices_.insert(voices_.end(), std::move(node));
    return id;
}

void NullAudioDevice::stop(VoiceId voice) {
    auto node = voices_.extract(voice);
    if (node.empty()) return;
    // A parked node that still held its clip would keep the use count up, and
    // ClipLibrary::forgetUnused() would never drop it.
    node.mapped().clip.reset();
    spare_.push_back(std::move(node));
}

void NullAudioDevice::set(VoiceId voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioDevice::pause(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

std::unique_ptr<AudioDevice> openAudioDevice(AudioDeviceKind kind, Log& log) {
    if (kind == AudioDeviceKind::OpenAl) {
        std::string error;
        if (auto d = OpenAlDevice::open(&error)) {
            log.print("audio: playing on {}", d->deviceName());
            return d;
        }
        log.print("audio: no sound device ({}); playing on the null device", error);
    }
    return std::make_unique<NullAudioDevice>();
}

AudioDeviceKind audioDeviceKindFromEnvironment(AudioDeviceKind fallback, Log& log) {
    const char* v = std::getenv("BAYGUARD_AUDIO");
    // An empty value counts as unset and is not logged.
    if (!v || !*v) return fallback;
    std::string_view s = v;
    if (s == "null") return AudioDeviceKind::Null;
    if (s == "openal") return AudioDeviceKind::OpenAl;
    log.print("audio: BAYGUARD_AUDIO=\"{}\" is neither \"null\" nor \"openal\"; ignored", s);
    return fallback;
}

}  // namespace engine

namespace engine {

std::unique_ptr<AudioDevice> openAudioDeviceFor(bool headless, Log& log) {
    return openAudioDevice(audioDeviceKindFromEnvironment(headless ? AudioDeviceKind::Null : AudioDeviceKind::OpenAl, log),
                           log);
}

}  // namespace engine
