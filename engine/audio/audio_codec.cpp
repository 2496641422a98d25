// Sound clip fields in scene files.
#include "engine/audio/audio_codec.h"

#include "engine/audio/audio.h"
#include "engine/audio/clip_library.h"

namespace engine {

void FieldCodec<std::shared_ptr<const AudioClip>>::read(std::shared_ptr<const AudioClip>& out, const json& v,
                                                        FieldReadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (v.is_object()) {
        out = inlineClip(v, ctx.file, ctx.pointer);
        return;
    }
    if (!v.is_string())
        ctx.fail("expected a sound clip name like \"sfx/fire\" or a definition like {\"tone\": 440, \"seconds\": 0.5}, got " +
                 jsonKindName(v));
    try {
        out = loadAudioClipAsset(ctx.engine, v.get<std::string>());
    } catch (const MissingAudioClip& e) {
        ctx.fail(e.reason());
    } catch (const DataError& e) {
        // The fault is in a clip table or a sound file; say which field asked for it too.
        throw DataError(e.file(), e.pointer(), e.reason() + " (the clip of " + ctx.file + " " + ctx.pointer + ")");
    }
}

json FieldCodec<std::shared_ptr<const AudioClip>>::write(const std::shared_ptr<const AudioClip>& c) {
    if (!c) return nullptr;
    if (!c->name.empty()) return c->name;
    if (!c->inlineSource.empty()) return json::parse(c->inlineSource);
    return json::object();
}

}  // namespace engine
