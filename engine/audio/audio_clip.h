// A sound clip: 16-bit samples at a sample rate, mono or stereo interleaved. Read from a
// WAV file or made by the synthesiser; immutable once made and shared by name. A library
// whose device plays no samples (the null device) keeps only a clip's length.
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
    std::vector<std::int16_t> samples;  // frames x channels; none once let go
    std::size_t framesLetGo = 0;        // the frames the samples held when they were let go

    [[nodiscard]] std::size_t frames() const {
        if (channels <= 0) return 0;
        return samples.empty() ? framesLetGo : samples.size() / static_cast<std::size_t>(channels);
    }
    // Frees the samples; the clip keeps its length, so its sources keep their timing.
    void letGoOfSamples() {
        framesLetGo = frames();
        std::vector<std::int16_t>().swap(samples);  // clear() would keep the memory
    }
    // Seconds of one play at pitch 1.
    [[nodiscard]] double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

}  // namespace engine
