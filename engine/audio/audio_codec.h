// Scene-file reader for sound clip fields: a clip name ("sfx/fire", "music/theme") or a
// definition written inline, such as { "tone": 440, "seconds": 0.5 }.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/scene/field_codec.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static void read(std::shared_ptr<const AudioClip>& out, const json& v, FieldReadContext& ctx);
    static json write(const std::shared_ptr<const AudioClip>& c);
    static void copy(const std::shared_ptr<const AudioClip>& f, std::shared_ptr<const AudioClip>& t, const ObjectRemap&) {
        t = f;
    }
};

}  // namespace engine
