// Sound through OpenAL: the sound card of the windowed game, or a loopback device that
// mixes on request into memory, which lets tests hear what the engine plays.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class OpenAlDevice : public AudioDevice {
public:
    // The default output; null with `error` set when there is none (no sound card).
    [[nodiscard]] static std::unique_ptr<OpenAlDevice> open(std::string* error);
    // A device that makes mono float samples at `sampleRate` only when render() asks.
    [[nodiscard]] static std::unique_ptr<OpenAlDevice> openLoopback(int sampleRate, std::string* error);
    ~OpenAlDevice() override;

    [[nodiscard]] std::string_view name() const override { return "openal"; }
    [[nodiscard]] std::string deviceName() const;
    VoiceId play(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& params) override;
    void set(VoiceId voice, const VoiceParams& params) override;
    void pause(VoiceId voice, bool paused) override;
    void stop(VoiceId voice) override;
    void pauseAll(bool paused) override;
    void update() override;

    // Loopback only: mixes the next `out.size()` samples; false on a device of the card.
    bool render(std::span<float> out);
    // Whether OpenAL still reports the voice as sounding (not stopped at its end).
    [[nodiscard]] bool sounding(VoiceId voice) const;

private:
    struct Impl;
    explicit OpenAlDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
