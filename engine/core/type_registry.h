// The table of component types a scene can name: how to make one, its designer-set
// fields and its handler methods (bound to buttons and triggers, and called by name by
// delayed and repeating calls). Filled once at start-up; read-only afterwards.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;
struct FieldReadContext;

// The optional argument of a bound or named call.
using Arg = std::variant<std::monostate, bool, int, double, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

struct MethodInfo {
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

// Maps objects of a copied hierarchy to their copies, so references inside a spawned
// copy point into the copy.
using ObjectRemap = std::function<GameObject*(GameObject*)>;

// One designer-set field: read from scene JSON, written back for `inspect`, and copied
// when a template object is spawned.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void read(Component& c, const nlohmann::json& value, FieldReadContext& ctx) const = 0;
    [[nodiscard]] virtual nlohmann::json write(const Component& c) const = 0;
    virtual void copy(const Component& from, Component& to, const ObjectRemap& remap) const = 0;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::map<std::string, std::unique_ptr<FieldAccess>, std::less<>> fields;
    std::vector<std::string> fieldOrder;
    std::map<std::string, MethodInfo, std::less<>> methods;
    const TypeInfo* base = nullptr;  // methods and fields of the base type are found too
    // A check of the whole component once its fields are read, for values that only make
    // sense together: the JSON pointer below the component and the reason, or an empty
    // reason when the values hold.
    struct Problem {
        std::string pointer;
        std::string reason;
    };
    std::function<Problem(const Component&)> check;

    [[nodiscard]] const MethodInfo* method(std::string_view n) const;
    [[nodiscard]] const FieldAccess* field(std::string_view n) const;
};

class TypeRegistry {
public:
    // The process-wide table: type descriptions are code, not state.
    static TypeRegistry& global();

    TypeInfo& add(std::string name, std::type_index type);
    [[nodiscard]] const TypeInfo* find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* find(std::type_index type) const;
    [[nodiscard]] std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
