// Lookups in the component type table.
#include "engine/core/type_registry.h"

namespace engine {

// Looks up methods and fields by name along the chain of base types, and registers types under
// both a name and a C++ type. The search starts at the most derived type, so its entry hides one
// of the same name in a base. The name table owns each TypeInfo and the type table only points to
// it.
const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->methods.find(n);
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

const FieldAccess* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->fields.find(n);
        if (it != t->fields.end()) return it->second.get();
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    // Built on first use, so it is ready even for registrations made during static initialisation.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    auto& slot = byName_[name];
    // Adding a known name returns the existing TypeInfo with its first `type` kept.
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = std::move(name);
        slot->type = type;
    }
    byType_[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : byName_) out.push_back(n);
    return out;
}

}  // namespace engine
