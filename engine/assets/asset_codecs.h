// Scene-file readers for asset fields: an asset name string, or an inline asset
// ({"color": C, "size": [w, h]} for textures and sprites, {"color", "texture"} for
// materials, a primitive name for meshes).
#pragma once

#include <memory>

#include "engine/assets/assets.h"
#include "engine/scene/field_codec.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static void read(std::shared_ptr<Texture>& out, const json& v, FieldReadContext& ctx);
    static json write(const std::shared_ptr<Texture>& t);
    static void copy(const std::shared_ptr<Texture>& f, std::shared_ptr<Texture>& t, const ObjectRemap&) { t = f; }
};

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static void read(std::shared_ptr<Sprite>& out, const json& v, FieldReadContext& ctx);
    static json write(const std::shared_ptr<Sprite>& s);
    static void copy(const std::shared_ptr<Sprite>& f, std::shared_ptr<Sprite>& t, const ObjectRemap&) { t = f; }
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void read(std::shared_ptr<Material>& out, const json& v, FieldReadContext& ctx);
    static json write(const std::shared_ptr<Material>& m);
    static void copy(const std::shared_ptr<Material>& f, std::shared_ptr<Material>& t, const ObjectRemap&) { t = f; }
};

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static void read(std::shared_ptr<const Mesh>& out, const json& v, FieldReadContext& ctx);
    static json write(const std::shared_ptr<const Mesh>& m);
    static void copy(const std::shared_ptr<const Mesh>& f, std::shared_ptr<const Mesh>& t, const ObjectRemap&) { t = f; }
};

}  // namespace engine
