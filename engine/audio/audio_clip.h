// A sound clip: 16-bit samples at a sample rate, mono or stereo interleaved. Read from a
// WAV file or made by the synthesiser; immutable once made and shared by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;          // the asset name ("sfx/fire"), empty for an inline clip
    std::string inlineSource;  // an inline clip's JSON, written back by inspect
    int sampleRate = 22050;
    int channels = 1;
    std::vector<std::int16_t> samples;  // frames x channels

    [[nodiscard]] std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Seconds of one play at pitch 1.
    [[nodiscard]] double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

}  // namespace engine
