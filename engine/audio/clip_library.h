// The sound clips of one engine by name. "sfx/fire" is the definition of that name in
// one of the content/audio/*.json tables (rendered by the synthesiser), or else the file
// content/sfx/fire.wav or content/sfx/fire.ogg ("sfx/fire.ogg" names the file itself).
// Each clip is made once and shared.
//
// A table file:  { "format": "bayguard-audio/1", "clips": { "sfx/fire": { "noise": 0.1 } } }
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/data_error.h"

namespace engine {

// A clip name that leads nowhere; the scene reader reports it at the field.
class MissingAudioClip : public DataError {
public:
    using DataError::DataError;
};

class ClipLibrary {
public:
    explicit ClipLibrary(std::filesystem::path contentDir);
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    // Throws MissingAudioClip for an unknown name, DataError for a bad table or file.
    [[nodiscard]] std::shared_ptr<const AudioClip> clip(std::string_view name);
    // Every name the tables define, sorted.
    [[nodiscard]] std::vector<std::string> definedNames();
    // Lets go of the clips read from sound files that nothing plays or holds any more (the
    // menu's music in a level); asking for one again reads its file again.
    void forgetUnused();
    // Whether the clips made from now on keep their samples (by default they do). Clips
    // made without them are forgotten when samples are asked for again, so they are read
    // again whole.
    void keepSamples(bool keep);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A clip written inline in a scene (any synthesiser definition); keeps its JSON.
[[nodiscard]] std::shared_ptr<const AudioClip> inlineClip(const nlohmann::json& definition, const std::string& file,
                                                         const std::string& pointer);

}  // namespace engine
