// A designer-set field whose value must pass a check when a scene is read, so a bad
// value stops the load with a message naming the place instead of misbehaving later.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <fmt/format.h>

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

// Adds a checked field to a type being registered.
template <class T, class C, class F>
void checkedField(TypeBuilder<T>& type, std::string name, F C::*member, std::function<std::string(const F&)> check) {
    type.info().fields[name] = std::make_unique<CheckedField<C, F>>(member, std::move(check));
    type.info().fieldOrder.push_back(std::move(name));
}

// Common checks.
inline std::function<std::string(const float&)> atLeast(float low, std::string what) {
    return [low, what](const float& v) { return v >= low ? std::string() : what + " must be at least " + fmt::format("{}", low) + ", got " + fmt::format("{}", v); };
}
inline std::function<std::string(const float&)> above(float low, std::string what) {
    return [low, what](const float& v) { return v > low ? std::string() : what + " must be above " + fmt::format("{}", low) + ", got " + fmt::format("{}", v); };
}

}  // namespace engine
