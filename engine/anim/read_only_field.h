// A component value that inspect can read but a scene cannot set (an Animator's current
// state, say): a scene that names it gets a clear message instead of a silent write.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/field_codec.h"
#include "engine/scene/registry.h"

namespace engine::anim_detail {

template <class T>
class ReadOnlyField final : public FieldAccess {
public:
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

template <class T>
void addReadOnly(TypeBuilder<T>& type, const std::string& name, std::function<json(const T&)> get) {
    TypeInfo& info = type.info();
    info.fields[name] = std::make_unique<ReadOnlyField<T>>(info.name + "." + name, std::move(get));
    info.fieldOrder.push_back(name);
}

}  // namespace engine::anim_detail
