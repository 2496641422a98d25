// Sound clip fields in scene files.
#include "engine/audio/audio_codec.h"

#include "engine/audio/audio.h"
#include "engine/audio/clip_library.h"
#include "engine/scene/asset_field.h"

namespace engine {

// Reads a clip field given as a name or as a definition, and writes it back. A name goes through
// the engine's clip loading, a definition straight to the synthesiser. Writing tries the name
// first and then the kept JSON; a null clip becomes null.
void FieldCodec<std::shared_ptr<const AudioClip>>::read(std::shared_ptr<const AudioClip>& out, const json& v,
                                                        FieldReadContext& ctx) {
    static constexpr AssetKind kind{"sound clip", "sfx/fire", "{\"tone\": 440, \"seconds\": 0.5}"};
    readAssetField(
        out, v, ctx, kind,
        [&](const std::string& name, std::string& error) -> std::shared_ptr<const AudioClip> {
            try {
                return loadAudioClipAsset(ctx.engine, name);
            } catch (const MissingAudioClip& e) {
                // Only a name that leads nowhere becomes a field error here; a plain DataError
                // from a bad table or sound file passes through.
                error = e.reason();
                return nullptr;
            }
        },
        [&](const json& def) { return inlineClip(def, ctx.file, ctx.pointer); });
}

json FieldCodec<std::shared_ptr<const AudioClip>>::write(const std::shared_ptr<const AudioClip>& c) {
    if (!c) return nullptr;
    if (!c->name.empty()) return c->name;
    if (!c->inlineSource.empty()) return json::parse(c->inlineSource);
    return json::object();
}

}  // namespace engine
