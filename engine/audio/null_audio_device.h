// The device of headless runs: no sound, but every voice and its settings are kept, so
// tests can see what would be heard.
#pragma once

#include <map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double offset = 0;  // where it started
        VoiceParams params;
        bool paused = false;
    };

    [[nodiscard]] std::string_view name() const override { return "null"; }
    VoiceId play(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& params) override;
    void set(VoiceId voice, const VoiceParams& params) override;
    void pause(VoiceId voice, bool paused) override;
    void stop(VoiceId voice) override;
    void pauseAll(bool paused) override { allPaused_ = paused; }
    [[nodiscard]] bool playsSamples() const override { return false; }

    [[nodiscard]] const std::map<VoiceId, Voice>& voices() const { return voices_; }
    [[nodiscard]] bool allPaused() const { return allPaused_; }
    [[nodiscard]] std::uint32_t started() const { return next_ - 1; }

private:
    std::map<VoiceId, Voice> voices_;
    // Nodes of stopped voices, reused by the next plays so a steady game allocates none.
    std::vector<std::map<VoiceId, Voice>::node_type> spare_;
    VoiceId next_ = 1;
    bool allPaused_ = false;
};

}  // namespace engine
