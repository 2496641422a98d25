// Scene fields that a plain member field cannot express, for every facility: a value that
// must pass a check as the scene is read (so a bad one stops the load with a message
// naming the place instead of misbehaving later), and a value inspect can read but a
// scene cannot set (what follows from playing: the current state, the play position).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/scene/field_codec.h"
#include "engine/scene/registry.h"

namespace engine {

template <class C, class F>
class CheckedField final : public FieldAccess {
public:
    // `check` returns "" for a good value, else the reason it is not.
    CheckedField(F C::*member, std::function<std::string(const F&)> check) : member_(member), check_(std::move(check)) {}
    void read(Component& c, const json& v, FieldReadContext& ctx) const override {
        F value{};
        FieldCodec<F>::read(value, v, ctx);
        if (std::string why = check_(value); !why.empty()) ctx.fail(why);
        static_cast<C&>(c).*member_ = std::move(value);
    }
    json write(const Component& c) const override { return FieldCodec<F>::write(static_cast<const C&>(c).*member_); }
    void copy(const Component& from, Component& to, const ObjectRemap& remap) const override {
        FieldCodec<F>::copy(static_cast<const C&>(from).*member_, static_cast<C&>(to).*member_, remap);
    }

private:
    F C::*member_;
    std::function<std::string(const F&)> check_;
};

// A field kept behind a getter and a setter, for a component that must hear of every
// write (a collider's size: the physics world rebuilds its shape). Scene reads, prefab
// overrides and copies of spawned objects all go through the setter, once per value; an
// optional check refuses a bad value as CheckedField does.
template <class C, class F, class Get, class Set>
class AccessorField final : public FieldAccess {
public:
    AccessorField(Get get, Set set, std::function<std::string(const F&)> check)
        : get_(get), set_(set), check_(std::move(check)) {}
    void read(Component& c, const json& v, FieldReadContext& ctx) const override {
        F value = (static_cast<const C&>(c).*get_)();
        FieldCodec<F>::read(value, v, ctx);
        if (check_)
            if (std::string why = check_(value); !why.empty()) ctx.fail(why);
        (static_cast<C&>(c).*set_)(std::move(value));
    }
    json write(const Component& c) const override { return FieldCodec<F>::write((static_cast<const C&>(c).*get_)()); }
    void copy(const Component& from, Component& to, const ObjectRemap& remap) const override {
        F value = (static_cast<const C&>(to).*get_)();
        FieldCodec<F>::copy((static_cast<const C&>(from).*get_)(), value, remap);
        (static_cast<C&>(to).*set_)(std::move(value));
    }

private:
    Get get_;
    Set set_;
    std::function<std::string(const F&)> check_;
};

template <class T>
class ReadOnlyField final : public FieldAccess {
public:
    // `shown` names the field in the message: "AudioSource.time".
    ReadOnlyField(std::string shown, std::function<json(const T&)> get) : shown_(std::move(shown)), get_(std::move(get)) {}
    void read(Component&, const json&, FieldReadContext& ctx) const override {
        ctx.fail(shown_ + " is read-only: it follows from playing, a scene cannot set it");
    }
    json write(const Component& c) const override { return get_(static_cast<const T&>(c)); }
    void copy(const Component&, Component&, const ObjectRemap&) const override {}

private:
    std::string shown_;
    std::function<json(const T&)> get_;
};

// Adds a field of any kind to a type being registered, after the fields it has.
template <class T>
void addField(TypeBuilder<T>& type, const std::string& name, std::unique_ptr<FieldAccess> field) {
    TypeInfo& info = type.info();
    info.fields[name] = std::move(field);
    info.fieldOrder.push_back(name);
}

template <class T, class C, class F>
void checkedField(TypeBuilder<T>& type, const std::string& name, F C::*member,
                  std::function<std::string(const F&)> check) {
    addField(type, name, std::make_unique<CheckedField<C, F>>(member, std::move(check)));
}

// `get` returns the value (or a const reference to it), `set` takes it.
template <class T, class C, class G, class S>
void accessorField(TypeBuilder<T>& type, const std::string& name, G (C::*get)() const, void (C::*set)(S),
                   std::function<std::string(const std::remove_cvref_t<G>&)> check = {}) {
    static_assert(std::is_base_of_v<C, T>);
    using F = std::remove_cvref_t<G>;
    addField(type, name,
             std::make_unique<AccessorField<C, F, G (C::*)() const, void (C::*)(S)>>(get, set, std::move(check)));
}

template <class T>
void addReadOnly(TypeBuilder<T>& type, const std::string& name, std::function<json(const T&)> get) {
    addField(type, name, std::make_unique<ReadOnlyField<T>>(type.info().name + "." + name, std::move(get)));
}

// Common checks of numbers: `what` names the field in the message.
inline std::function<std::string(const float&)> atLeast(float low, const std::string& what) {
    return [low, what](const float& v) {
        return v >= low ? std::string() : fmt::format("{} must be at least {}, got {}", what, low, v);
    };
}
inline std::function<std::string(const float&)> above(float low, const std::string& what) {
    return [low, what](const float& v) {
        return v > low ? std::string() : fmt::format("{} must be above {}, got {}", what, low, v);
    };
}
// A number from `low` to `high`; `rule` is the whole message ("a volume is from 0 to 1").
inline std::function<std::string(const float&)> within(float low, float high, const std::string& rule) {
    return [low, high, rule](const float& v) { return v < low || v > high ? rule : std::string(); };
}

}  // namespace engine
