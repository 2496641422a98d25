// The game's own little synthesiser: tones, sweeps, noise bursts, melodies and mixes of
// them, described in JSON (the format is at the top of synth.cpp) and rendered to a clip
// when the clip is first asked for. The same definition always renders the same samples.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {

// `file` and `pointer` say where `definition` sits; a bad one throws DataError there.
[[nodiscard]] std::shared_ptr<AudioClip> synthesize(const nlohmann::json& definition, const std::string& file,
                                                   const std::string& pointer);

}  // namespace engine
