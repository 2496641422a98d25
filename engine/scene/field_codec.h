// How each kind of designer-set field is read from scene JSON, written back (for
// `inspect`) and copied (when a template object is spawned). Facilities add
// specializations of FieldCodec for their own value types (assets, for instance).
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/scene/field_codec_fwd.h"
#include "engine/scene/read_context.h"

namespace engine {

// Names of an enumeration's members, as scenes write them.
template <class E>
struct EnumTable {
    // One list per enumeration, shared by the whole program. Its order counts: reading and writing
    // take the first match, so when two names stand for one value the earlier is written back.
    static inline std::vector<std::pair<std::string, E>> entries;
};

// The fields of a plain record (a level record, a list of panels...).
template <class R>
struct RecordField {
    // Needed because RecordTable owns its fields through pointers to this base.
    virtual ~RecordField() = default;
    std::string name;
    // Gets the value alone, its key already matched to name, with ctx pointing at it.
    virtual void read(R& r, const json& v, FieldReadContext& ctx) const = 0;
    [[nodiscard]] virtual json write(const R& r) const = 0;
    virtual void copy(const R& from, R& to, const ObjectRemap& remap) const = 0;
};
template <class R>
struct RecordTable {
    static inline std::string name;
    // Must be filled before a record of type R is read: a key with no entry here is refused as
    // unknown, and write leaves out whatever is not listed.
    static inline std::vector<std::unique_ptr<RecordField<R>>> fields;
};

std::string jsonKindName(const json& v);
// A value for a message: short scalars as written, anything else by its kind with the
// start of its text; never the whole of a deep or long value.
std::string jsonExcerpt(const json& v);

// ---- plain values -------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static void read(bool& out, const json& v, FieldReadContext& ctx) {
        // No conversion is made, so 1 and "true" are refused.
        if (!v.is_boolean()) ctx.fail("expected true or false, got " + jsonKindName(v));
        out = v.get<bool>();
    }
    static json write(bool v) { return v; }
    static void copy(const bool& f, bool& t, const ObjectRemap&) { t = f; }
};

// Covers integral types except bool, which has a codec of its own; character types count as
// integral and are read as numbers.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(T& out, const json& v, FieldReadContext& ctx) {
        // Checked before the conversion to long long below, which would wrap such a value to a
        // negative number.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(
                                             std::numeric_limits<long long>::max()))
            ctx.fail("integer out of range");
        if (v.is_number_integer()) {
            auto n = v.get<long long>();
            // Refuses rather than truncates: 300 for an 8-bit unsigned field would otherwise be
            // stored as 44.
            if (n < static_cast<long long>(std::numeric_limits<T>::min()) ||
                n > static_cast<long long>(std::numeric_limits<T>::max()))
                ctx.fail("integer out of range");
            out = static_cast<T>(n);
            return;
        }
        if (v.is_number_float()) {
            double d = v.get<double>();
            // Whole values written as floats pass, such as 5.0; 2.5 falls through to the message.
            if (std::floor(d) == d && std::fabs(d) < 2e9) {
                out = static_cast<T>(d);
                return;
            }
        }
        ctx.fail("expected an integer, got " + jsonKindName(v));
    }
    static json write(T v) { return v; }
    static void copy(const T& f, T& t, const ObjectRemap&) { t = f; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(T& out, const json& v, FieldReadContext& ctx) {
        if (!v.is_number()) ctx.fail("expected a number, got " + jsonKindName(v));
        // Negated so that NaN fails as well as infinity; for a float field 1e39 is past the limit,
        // while a double field takes it.
        if (!(std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<T>::max())))
            ctx.fail("number out of range");
        out = v.get<T>();
    }
    static json write(T v) { return v; }
    static void copy(const T& f, T& t, const ObjectRemap&) { t = f; }
};

template <>
struct FieldCodec<std::string> {
    static void read(std::string& out, const json& v, FieldReadContext& ctx) {
        if (!v.is_string()) ctx.fail("expected a string, got " + jsonKindName(v));
        out = v.get<std::string>();
    }
    static json write(const std::string& v) { return v; }
    static void copy(const std::string& f, std::string& t, const ObjectRemap&) { t = f; }
};

// A value that may be absent: JSON null.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void read(std::optional<T>& out, const json& v, FieldReadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        // Read into a fresh value, so record keys that are absent take T's defaults, not what out
        // held before, and a failing read leaves out as it was.
        T value{};
        FieldCodec<T>::read(value, v, ctx);
        out = std::move(value);
    }
    static json write(const std::optional<T>& v) { return v ? FieldCodec<T>::write(*v) : json(nullptr); }
    static void copy(const std::optional<T>& f, std::optional<T>& t, const ObjectRemap& r) {
        if (!f) {
            t.reset();
            return;
        }
        // Built through T's own codec rather than assigned, so references inside the value are
        // remapped.
        T value{};
        FieldCodec<T>::copy(*f, value, r);
        t = std::move(value);
    }
};

// ---- geometry and colour ------------------------------------------------------------

void readFloats(float* out, std::size_t n, const json& v, FieldReadContext& ctx);

template <>
struct FieldCodec<Vec2> {
    // The members x and y must lie next to each other as floats, since readFloats writes both
    // through a pointer to x.
    static void read(Vec2& out, const json& v, FieldReadContext& ctx) { readFloats(&out.x, 2, v, ctx); }
    static json write(Vec2 v) { return json::array({v.x, v.y}); }
    static void copy(const Vec2& f, Vec2& t, const ObjectRemap&) { t = f; }
};

template <>
struct FieldCodec<Vec3> {
    static void read(Vec3& out, const json& v, FieldReadContext& ctx) { readFloats(&out.x, 3, v, ctx); }
    static json write(Vec3 v) { return json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& f, Vec3& t, const ObjectRemap&) { t = f; }
};

// Rotations are written as Euler degrees.
template <>
struct FieldCodec<Quat> {
    static void read(Quat& out, const json& v, FieldReadContext& ctx) {
        Vec3 e;
        // All three angles are read before the quaternion is made, so a bad one leaves out
        // unchanged.
        readFloats(&e.x, 3, v, ctx);
        out = Quat::euler(e);
    }
    static json write(Quat q) { return FieldCodec<Vec3>::write(q.eulerAngles()); }
    // Copies the quaternion itself, with no detour through Euler angles that could lose precision.
    static void copy(const Quat& f, Quat& t, const ObjectRemap&) { t = f; }
};

template <>
struct FieldCodec<Color> {
    static void read(Color& out, const json& v, FieldReadContext& ctx);
    // Writes four numbers, alpha included, even for a colour that was read as "#rrggbb".
    static json write(Color c) { return json::array({c.r, c.g, c.b, c.a}); }
    static void copy(const Color& f, Color& t, const ObjectRemap&) { t = f; }
};

// A list of layer names, resolved through the loading engine's layer table, or the bit
// mask itself; written back as the mask.
template <>
struct FieldCodec<LayerMask> {
    static void read(LayerMask& out, const json& v, FieldReadContext& ctx);
    static json write(LayerMask m) { return m.value; }
    static void copy(const LayerMask& f, LayerMask& t, const ObjectRemap&) { t = f; }
};

// ---- enumerations and records -------------------------------------------------------

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& out, const json& v, FieldReadContext& ctx) {
        if (v.is_string()) {
            for (auto& [n, e] : EnumTable<E>::entries)
                if (n == v.get<std::string>()) {
                    out = e;
                    return;
                }
        }
        std::string names;
        for (auto& [n, e] : EnumTable<E>::entries) names += (names.empty() ? "" : ", ") + n;
        ctx.fail("expected one of " + names + ", got " + v.dump());
    }
    static json write(E e) {
        for (auto& [n, x] : EnumTable<E>::entries)
            if (x == e) return n;
        // A value missing from the table still gets written, as its number.
        return static_cast<long long>(e);
    }
    static void copy(const E& f, E& t, const ObjectRemap&) { t = f; }
};

// A record type says `static constexpr bool kIsRecord = true;` and registers its fields.
template <class R>
struct FieldCodec<R, std::enable_if_t<R::kIsRecord>> {
    static void read(R& out, const json& v, FieldReadContext& ctx) {
        if (!v.is_object()) ctx.fail("expected an object (" + RecordTable<R>::name + "), got " + jsonKindName(v));
        // Goes by the keys present, in the JSON's own order, so a field left out of the scene
        // keeps the value it had in out.
        for (auto it = v.begin(); it != v.end(); ++it) {
            PointerScope at(ctx, it.key());
            const RecordField<R>* f = nullptr;
            // Does not stop at the first match: of two fields registered under one name the last
            // is used, and write ends up with that one's value too.
            for (auto& rf : RecordTable<R>::fields)
                if (rf->name == it.key()) f = rf.get();
            if (!f) ctx.fail("unknown field \"" + it.key() + "\" of " + RecordTable<R>::name);
            f->read(out, it.value(), ctx);
        }
    }
    static json write(const R& r) {
        json o = json::object();
        for (auto& f : RecordTable<R>::fields) o[f->name] = f->write(r);
        return o;
    }
    static void copy(const R& f, R& t, const ObjectRemap& remap) {
        // Copies registered fields only; any other member of t keeps its value.
        for (auto& rf : RecordTable<R>::fields) rf->copy(f, t, remap);
    }
};

// ---- arrays -------------------------------------------------------------------------

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(std::vector<T>& out, const json& v, FieldReadContext& ctx) {
        if (!v.is_array()) ctx.fail("expected an array, got " + jsonKindName(v));
        // Clearing first gives the elements T's defaults, so a record in the list that omits a key
        // does not inherit it from an older element.
        out.clear();
        out.resize(v.size());  // sized first: deferred references point into it
        for (std::size_t i = 0; i < v.size(); ++i) {
            PointerScope at(ctx, i);
            FieldCodec<T>::read(out[i], v[i], ctx);
        }
    }
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static void copy(const std::vector<T>& f, std::vector<T>& t, const ObjectRemap& remap) {
        // The two vectors must be different objects, or the clear would empty the source.
        t.clear();
        t.resize(f.size());
        // Goes element by element so that references held in the elements reach their own codec
        // and are remapped.
        for (std::size_t i = 0; i < f.size(); ++i) FieldCodec<T>::copy(f[i], t[i], remap);
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void read(std::array<T, N>& out, const json& v, FieldReadContext& ctx) {
        if (!v.is_array() || v.size() > N)
            ctx.fail("expected an array of at most " + std::to_string(N) + " values, got " + jsonKindName(v));
        // A shorter list is accepted and touches only the front: two values for an array of four
        // leave elements 2 and 3 as they were.
        for (std::size_t i = 0; i < v.size(); ++i) {
            PointerScope at(ctx, i);
            FieldCodec<T>::read(out[i], v[i], ctx);
        }
    }
    static json write(const std::array<T, N>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static void copy(const std::array<T, N>& f, std::array<T, N>& t, const ObjectRemap& remap) {
        for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::copy(f[i], t[i], remap);
    }
};

// ---- references ---------------------------------------------------------------------

json writeObjectPath(const GameObject* g);
// Reads a path string (or null) and defers binding until the scene is complete.
void readReference(const json& v, FieldReadContext& ctx, std::function<std::string(GameObject&)> bind,
                   const std::function<void()>& clear);

template <>
struct FieldCodec<Ref<GameObject>> {
    static void read(Ref<GameObject>& out, const json& v, FieldReadContext& ctx) {
        // A null clears the reference at once, while a path leaves out alone until the deferred
        // binding runs.
        readReference(
            v, ctx,
            [&out](GameObject& g) {
                // The callback holds out by reference, so the field must not move or be destroyed
                // before binding has run.
                out = &g;
                // An empty string reports success; any other text is the reason the binding
                // failed.
                return std::string();
            },
            [&out] { out.reset(); });
    }
    static json write(const Ref<GameObject>& r) { return writeObjectPath(r.get()); }
    static void copy(const Ref<GameObject>& f, Ref<GameObject>& t, const ObjectRemap& remap) {
        // An unset reference stays unset without asking remap.
        t = f ? remap(f.get()) : nullptr;
    }
};

// A reference to a component: the path of the object that carries it.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(Ref<C>& out, const json& v, FieldReadContext& ctx) {
        readReference(
            v, ctx,
            [&out](GameObject& g) {
                C* c = g.getComponent<C>();
                if (!c) {
                    // An unregistered C has no name to show, so the message then says "such
                    // component".
                    const TypeInfo* t = TypeRegistry::global().find(typeid(C));
                    return "object at path \"" + g.path() + "\" has no " + (t ? t->name : std::string("such")) +
                           " component";
                }
                out = c;
                return std::string();
            },
            [&out] { out.reset(); });
    }
    // Only the object's path is written; on reading, the component is found again from the field's
    // type C.
    static json write(const Ref<C>& r) { return writeObjectPath(r ? &r->gameObject() : nullptr); }
    static void copy(const Ref<C>& f, Ref<C>& t, const ObjectRemap& remap) {
        if (!f) {
            t.reset();
            return;
        }
        // Remaps the carrying object and then finds the component on it, since remap deals in
        // objects, not components.
        GameObject* g = remap(&f->gameObject());
        C* c = g ? g->getComponent<C>() : nullptr;
        // Falls back to the source's own component when the remapped object is null or has no C,
        // so the copy is not left empty.
        t = c ? c : f.get();
    }
};

}  // namespace engine
