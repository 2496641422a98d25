// Animator fields that plain member fields cannot express: values inspect can read but a
// scene cannot set (the current state, say), and numbers that must lie in a range.
#pragma once

#include <functional>
#include <limits>
#include <string>

#include "engine/scene/field_codec.h"
#include "engine/scene/registry.h"

namespace engine::anim_detail {

// Inspecting calls the getter on the live component, so nothing is stored here. The casts to T are
// unchecked: the field must be registered on the type it was made for.
template <class T>
class ReadOnlyField final : public FieldAccess {
public:
    ReadOnlyField(std::string shown, std::function<json(const T&)> get) : shown_(std::move(shown)), get_(std::move(get)) {}
    void read(Component&, const json&, FieldReadContext& ctx) const override {
        ctx.fail(shown_ + " is read-only: it follows from playing, a scene cannot set it");
    }
    json write(const Component& c) const override { return get_(static_cast<const T&>(c)); }
    // Copies nothing, because the new component's value follows from its own playback.
    void copy(const Component&, Component&, const ObjectRemap&) const override {}

private:
    std::string shown_;
    std::function<json(const T&)> get_;
};

template <class T>
class RangedFloatField final : public FieldAccess {
public:
    RangedFloatField(float T::*member, float lo, float hi, std::string rule)
        : member_(member), lo_(lo), hi_(hi), rule_(std::move(rule)) {}
    void read(Component& c, const json& v, FieldReadContext& ctx) const override {
        float value = 0;
        FieldCodec<float>::read(value, v, ctx);
        // Both ends are allowed: with a range of 0 to 1, 1 is accepted and 1.5 fails with the
        // rule's text. Only reading checks this; write and copy pass on whatever value code has
        // assigned.
        if (value < lo_ || value > hi_) ctx.fail(rule_);
        static_cast<T&>(c).*member_ = value;
    }
    json write(const Component& c) const override { return static_cast<const T&>(c).*member_; }
    void copy(const Component& from, Component& to, const ObjectRemap&) const override {
        static_cast<T&>(to).*member_ = static_cast<const T&>(from).*member_;
    }

private:
    float T::*member_;
    float lo_, hi_;
    std::string rule_;
};

// fieldOrder keeps the order of registration beside the lookup by name. Add each name once, since
// a repeat replaces the field but lists its name twice.
template <class T>
void addField(TypeBuilder<T>& type, const std::string& name, std::unique_ptr<FieldAccess> field) {
    TypeInfo& info = type.info();
    info.fields[name] = std::move(field);
    info.fieldOrder.push_back(name);
}

template <class T>
void addReadOnly(TypeBuilder<T>& type, const std::string& name, std::function<json(const T&)> get) {
    // The full name is built now for the error text, so "state" on a type named "Animator" is
    // reported as "Animator.state".
    addField(type, name, std::make_unique<ReadOnlyField<T>>(type.info().name + "." + name, std::move(get)));
}

}  // namespace engine::anim_detail
