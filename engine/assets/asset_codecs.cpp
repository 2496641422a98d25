// Asset fields in scene files.
#include "engine/assets/asset_codecs.h"

#include <nlohmann/json.hpp>

#include "engine/scene/asset_field.h"

namespace engine {

namespace {

// Turns asset fields of a scene into shared asset pointers and back. Each read hands
// readAssetField two callbacks: a lookup by name in the engine's Assets, and a builder for an
// inline object, which for meshes yields null. The inline forms of sprites and materials are built
// on the texture's. Writing gives null for no asset, the name if there is one and otherwise,
// meshes aside, an inline description. Inline assets are not entered in the library and get no
// name, so they are written inline again.
void checkKeys(const json& v, std::initializer_list<const char*> allowed, FieldReadContext& ctx) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) {
            PointerScope at(ctx, it.key());
            ctx.fail("unknown key \"" + it.key() + "\" of an inline asset");
        }
    }
}

// Both keys are optional: {} gives a 4 by 4 white texture. A sprite's inline object is passed here
// whole, so the two kinds accept the same keys.
std::shared_ptr<Texture> inlineTexture(const json& v, FieldReadContext& ctx) {
    checkKeys(v, {"color", "size"}, ctx);
    Color c = Color::white();
    Vec2 size{4, 4};
    if (v.contains("color")) {
        PointerScope at(ctx, "color");
        FieldCodec<Color>::read(c, v["color"], ctx);
    }
    if (v.contains("size")) {
        PointerScope at(ctx, "size");
        FieldCodec<Vec2>::read(size, v["size"], ctx);
        // Checked as floats, before the casts below drop any fraction: [8.9, 4] becomes 8 by 4,
        // while [0.5, 4] is refused.
        if (size.x < 1 || size.y < 1 || size.x > 4096 || size.y > 4096) ctx.fail("a texture is 1 to 4096 pixels a side");
    }
    return Texture::solid(c, static_cast<int>(size.x), static_cast<int>(size.y));
}

}  // namespace

void FieldCodec<std::shared_ptr<Texture>>::read(std::shared_ptr<Texture>& out, const json& v, FieldReadContext& ctx) {
    static constexpr AssetKind kind{"texture", "tex/robot_blue", "{\"color\": ..., \"size\": [w, h]}"};
    readAssetField(
        out, v, ctx, kind,
        [&](const std::string& name, std::string& error) { return Assets::of(ctx.engine).texture(name, &error); },
        [&](const json& def) { return inlineTexture(def, ctx); });
}

json FieldCodec<std::shared_ptr<Texture>>::write(const std::shared_ptr<Texture>& t) {
    if (!t) return nullptr;
    if (!t->name.empty()) return t->name;
    // An unnamed texture is summed up by its mean colour and its size. For one made by
    // inlineTexture, where the pixels are all alike, that is its whole content.
    return {{"color", FieldCodec<Color>::write(t->average())}, {"size", {t->width, t->height}}};
}

void FieldCodec<std::shared_ptr<Sprite>>::read(std::shared_ptr<Sprite>& out, const json& v, FieldReadContext& ctx) {
    static constexpr AssetKind kind{"sprite", "ui/coin", "{\"color\": ..., \"size\": [w, h]}"};
    readAssetField(
        out, v, ctx, kind,
        [&](const std::string& name, std::string& error) { return Assets::of(ctx.engine).sprite(name, &error); },
        [&](const json& def) {
            auto sprite = std::make_shared<Sprite>();
            sprite->texture = inlineTexture(def, ctx);
            // Taken from the finished texture, so the sprite has the whole pixel counts and not
            // the fractions a scene may have given.
            sprite->size = {static_cast<float>(sprite->texture->width), static_cast<float>(sprite->texture->height)};
            return sprite;
        });
}

json FieldCodec<std::shared_ptr<Sprite>>::write(const std::shared_ptr<Sprite>& s) {
    if (!s) return nullptr;
    if (!s->name.empty()) return s->name;
    // A sprite without a name is written as its texture: by the texture's name if it has one,
    // otherwise in the inline form that the reader above accepts.
    return FieldCodec<std::shared_ptr<Texture>>::write(s->texture);
}

void FieldCodec<std::shared_ptr<Material>>::read(std::shared_ptr<Material>& out, const json& v, FieldReadContext& ctx) {
    static constexpr AssetKind kind{"material", "mat/robot", "{\"color\": ..., \"texture\": ...}"};
    readAssetField(
        out, v, ctx, kind,
        [&](const std::string& name, std::string& error) { return Assets::of(ctx.engine).material(name, &error); },
        [&](const json& def) {
            checkKeys(def, {"color", "texture"}, ctx);
            auto m = std::make_shared<Material>();
            if (def.contains("color")) {
                PointerScope at(ctx, "color");
                FieldCodec<Color>::read(m->color, def["color"], ctx);
            }
            if (def.contains("texture")) {
                PointerScope at(ctx, "texture");
                // Goes through the texture codec, so the value may itself be a name or an inline
                // object.
                FieldCodec<std::shared_ptr<Texture>>::read(m->mainTexture, def["texture"], ctx);
            }
            return m;
        });
}

json FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    if (!m->name.empty()) return m->name;
    json o = {{"color", FieldCodec<Color>::write(m->color)}};
    if (m->mainTexture) o["texture"] = FieldCodec<std::shared_ptr<Texture>>::write(m->mainTexture);
    return o;
}

void FieldCodec<std::shared_ptr<const Mesh>>::read(std::shared_ptr<const Mesh>& out, const json& v, FieldReadContext& ctx) {
    static constexpr AssetKind kind{"mesh", "box", ""};  // a primitive or a model's mesh; no inline form
    readAssetField(
        out, v, ctx, kind,
        [&](const std::string& name, std::string& error) { return Assets::of(ctx.engine).mesh(name, &error); },
        [](const json&) { return std::shared_ptr<const Mesh>(); });
}

json FieldCodec<std::shared_ptr<const Mesh>>::write(const std::shared_ptr<const Mesh>& m) {
    // Just the name, as there is no inline form to fall back on.
    return m ? json(m->name) : json(nullptr);
}

}  // namespace engine
