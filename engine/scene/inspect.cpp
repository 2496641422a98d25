// Built-in object fields and registered component fields, looked up by name.
#include "engine/scene/inspect.h"

#include <nlohmann/json.hpp>

#include "engine/scene/field_codec.h"

namespace engine {

namespace {

// Answers a "PATH:Type.field" request against the running scene. inspectField splits the request,
// finds the object, then asks builtin for the values an object carries itself, and otherwise goes
// through the component's registered FieldAccess; inspectLine wraps either outcome in one log
// line. nullopt from builtin means only "not built in" and is not yet an error. Vectors go through
// FieldCodec, so they come out in scene-file notation, and rotations are shown as Euler angles.
std::optional<json> builtin(const GameObject& g, std::string_view type, std::string_view field) {
    const Transform& t = g.transform;
    if (type == "GameObject") {
        if (field == "active") return json(g.activeSelf());
        if (field == "activeInHierarchy") return json(g.activeInHierarchy());
        if (field == "tag") return json(g.tag);
        if (field == "name") return json(g.name);
        if (field == "layer") return json(g.engine().layers().name(g.layer));
    }
    if (type == "Transform") {
        if (field == "position") return FieldCodec<Vec3>::write(t.position());
        if (field == "rotation") return FieldCodec<Vec3>::write(t.eulerAngles());
        if (field == "localPosition") return FieldCodec<Vec3>::write(t.localPosition());
        if (field == "localRotation") return FieldCodec<Vec3>::write(t.localEulerAngles());
        if (field == "localScale") return FieldCodec<Vec3>::write(t.localScale());
    }
    return std::nullopt;
}

}  // namespace

std::optional<json> inspectField(Engine& engine, std::string_view request, std::string* error) {
    // The last colon ends the path, and the dot is looked for after it, so a path may hold colons
    // and dots itself: "/Hall/Door.1:Transform.position" gives "/Hall/Door.1", "Transform" and
    // "position".
    auto colon = request.rfind(':');
    auto dot = request.find('.', colon == std::string_view::npos ? 0 : colon);
    if (colon == std::string_view::npos || dot == std::string_view::npos) {
        *error = "expected PATH:Type.field";
        return std::nullopt;
    }
    std::string_view path = request.substr(0, colon);
    std::string_view type = request.substr(colon + 1, dot - colon - 1);
    std::string_view field = request.substr(dot + 1);
    Scene* scene = engine.scene();
    GameObject* g = scene ? scene->find(path) : nullptr;
    if (!g) {
        *error = "no object at path \"" + std::string(path) + "\"";
        return std::nullopt;
    }
    // Tried first, so a component registered as "Transform" cannot hide the built-in fields.
    if (auto v = builtin(*g, type, field)) return v;
    Component* c = g->getComponentByType(type);
    if (!c) {
        *error = "no " + std::string(type) + " on " + g->path();
        return std::nullopt;
    }
    // A component whose typeInfo() is null is reported like one without the field.
    const FieldAccess* f = c->typeInfo() ? c->typeInfo()->field(field) : nullptr;
    if (!f) {
        *error = std::string(type) + " has no field \"" + std::string(field) + "\"";
        return std::nullopt;
    }
    return f->write(*c);
}

std::string inspectLine(Engine& engine, std::string_view request) {
    std::string error;
    auto v = inspectField(engine, request, &error);
    if (!v) return "inspect " + std::string(request) + ": " + error;
    return "inspect " + std::string(request) + " = " + v->dump();
}

}  // namespace engine
