// Sound files, decoded by libsndfile: WAV (PCM or float samples), OGG Vorbis and FLAC,
// mono or stereo, into a clip of 16-bit samples. The library stays behind this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// The longest sound file a clip is made from, as for a synthesised clip.
inline constexpr double kMaxSoundFileSeconds = 300.0;

// Throws DataError(shownFile, "header" or "data", reason) for anything that is not a whole,
// playable sound: an unknown or damaged format, more than two channels, a rate out of
// range, a file cut short.
[[nodiscard]] std::shared_ptr<AudioClip> decodeSound(std::span<const std::uint8_t> bytes, const std::string& shownFile);
[[nodiscard]] std::shared_ptr<AudioClip> readSoundFile(const std::filesystem::path& file, const std::string& shownFile);

enum class SoundFileFormat { Wav, Ogg };

// The bytes of a sound file holding `clip` (16-bit PCM WAV, or OGG Vorbis), for tools and
// tests. Throws std::runtime_error when the library cannot write it.
[[nodiscard]] std::vector<std::uint8_t> encodeSound(const AudioClip& clip, SoundFileFormat format);

}  // namespace engine
