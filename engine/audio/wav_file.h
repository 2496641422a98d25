// Reading WAV files: PCM of 8, 16, 24 or 32 bits and 32-bit float, mono or stereo, into
// a clip of 16-bit samples.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// Throws DataError(shownFile, "byte N", reason) for anything it cannot read.
[[nodiscard]] std::shared_ptr<AudioClip> readWav(std::span<const std::uint8_t> bytes, const std::string& shownFile);
[[nodiscard]] std::shared_ptr<AudioClip> readWavFile(const std::filesystem::path& file, const std::string& shownFile);

// The bytes of a 16-bit PCM WAV file holding `clip`, for tools and tests.
[[nodiscard]] std::vector<std::uint8_t> wavBytes(const AudioClip& clip);

}  // namespace engine
