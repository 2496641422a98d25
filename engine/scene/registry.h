// Registration of component types, records and enumerations for scene files:
//
//   engine::registerType<LevelManager>("LevelManager")
//       .field("StartLevel", &LevelManager::StartLevel)
//       .method("HideInstruction", &LevelManager::HideInstruction);
//   engine::registerRecord<Level_Data>("Level_Data").field("Objective", &Level_Data::Objective);
//   engine::registerEnum<Mode>({{"Range", Mode::Range}, {"Melee", Mode::Melee}});
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/scene/field_codec.h"

namespace engine {

namespace detail {

// Turns C++ member pointers into type-erased accessors that scene code reaches by name.
// registerType, registerRecord and registerEnum fill global tables; a field call wraps its member
// pointer in an object whose read, write and copy forward to FieldCodec of the member's type, and
// a method call wraps a handler in a lambda taking a Component and an Arg. The builders write
// straight into those tables, so chained calls take effect at once and no closing call is needed.
// Registration has to come before a scene that names the type is built.
template <class T, class F>
class MemberField final : public FieldAccess {
public:
    explicit MemberField(F T::*m) : member_(m) {}
    void read(Component& c, const json& v, FieldReadContext& ctx) const override {
        // The cast is unchecked: the caller must pass a component that really is a T, which holds
        // when the accessor was looked up through that component's own type info.
        FieldCodec<F>::read(static_cast<T&>(c).*member_, v, ctx);
    }
    json write(const Component& c) const override { return FieldCodec<F>::write(static_cast<const T&>(c).*member_); }
    void copy(const Component& from, Component& to, const ObjectRemap& remap) const override {
        FieldCodec<F>::copy(static_cast<const T&>(from).*member_, static_cast<T&>(to).*member_, remap);
    }

private:
    F T::*member_;
};

template <class R, class F>
class RecordMember final : public RecordField<R> {
public:
    explicit RecordMember(F R::*m) : member_(m) {}
    void read(R& r, const json& v, FieldReadContext& ctx) const override { FieldCodec<F>::read(r.*member_, v, ctx); }
    json write(const R& r) const override { return FieldCodec<F>::write(r.*member_); }
    void copy(const R& f, R& t, const ObjectRemap& remap) const override {
        FieldCodec<F>::copy(f.*member_, t.*member_, remap);
    }

private:
    F R::*member_;
};

template <class A>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    // bool has to be tested before the integers, because is_integral is true for it as well.
    // Whatever is not arithmetic, such as a const std::string&, becomes String.
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else return ArgKind::String;
}

// The bound argument as the handler takes it (an int binding may call a float handler).
template <class A>
std::remove_cvref_t<A> argAs(const Arg& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return *b;
        return false;
    } else if constexpr (std::is_arithmetic_v<D>) {
        // An int or a double is converted to the handler's type, so an int 3 reaches a float
        // handler as 3.0f. An Arg holding anything else gives zero instead of an error.
        if (auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
        if (auto* d = std::get_if<double>(&a)) return static_cast<D>(*d);
        return D{};
    } else {
        if (auto* s = std::get_if<std::string>(&a)) return D(*s);
        return D{};
    }
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(std::string name) : info_(&TypeRegistry::global().add(std::move(name), typeid(T))) {
        // A type that is abstract or lacks a default constructor gets no factory here, and the
        // scene loader refuses to place a type whose make is empty. It can still serve as a base.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info_->make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
    }

    // Fields and handlers of a registered base type are found through it.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        // Looked up now, not when a field is searched for, so B has to be registered before this
        // call.
        info_->base = TypeRegistry::global().find(typeid(B));
        return *this;
    }

    // C is deduced separately from T because a pointer to an inherited member has the base's type:
    // &Derived::x is an F Base::* when Base declares x.
    template <class C, class F>
    TypeBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        // The key is copied here since name is still needed for fieldOrder, which keeps the order
        // of the field calls.
        info_->fields[name] = std::make_unique<detail::MemberField<C, F>>(member);
        info_->fieldOrder.push_back(std::move(name));
        return *this;
    }

    template <class C>
    TypeBuilder& method(std::string name, void (C::*fn)()) {
        info_->methods[std::move(name)] = {ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }
    template <class C, class A>
    TypeBuilder& method(std::string name, void (C::*fn)(A)) {
        info_->methods[std::move(name)] = {detail::argKindOf<A>(), [fn](Component& c, const Arg& a) {
                                               (static_cast<T&>(c).*fn)(detail::argAs<A>(a));
                                           }};
        return *this;
    }
    // A handler that is not a plain member (a lambda over the component).
    TypeBuilder& method(std::string name, ArgKind kind, std::function<void(T&, const Arg&)> fn) {
        info_->methods[std::move(name)] = {kind, [fn = std::move(fn)](Component& c, const Arg& a) {
                                               fn(static_cast<T&>(c), a);
                                           }};
        return *this;
    }

    // Refuses a scene whose component's values do not hold together (see TypeInfo::check).
    TypeBuilder& check(std::function<TypeInfo::Problem(const T&)> fn) {
        info_->check = [fn = std::move(fn)](const Component& c) { return fn(static_cast<const T&>(c)); };
        return *this;
    }

    [[nodiscard]] TypeInfo& info() const { return *info_; }

private:
    TypeInfo* info_;
};

template <class T>
TypeBuilder<T> registerType(std::string name) {
    return TypeBuilder<T>(std::move(name));
}

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(std::string_view name) {
        RecordTable<R>::name = std::string(name);
        // Cleared so that registering R again replaces its fields rather than adding them twice.
        RecordTable<R>::fields.clear();
    }
    template <class F>
    RecordBuilder& field(std::string_view name, F R::*member) {
        auto f = std::make_unique<detail::RecordMember<R, F>>(member);
        f->name = std::string(name);
        RecordTable<R>::fields.push_back(std::move(f));
        return *this;
    }
};

template <class R>
RecordBuilder<R> registerRecord(std::string name) {
    static_assert(R::kIsRecord, "a record type declares static constexpr bool kIsRecord = true");
    return RecordBuilder<R>(std::move(name));
}

// Entries given earlier for E are replaced, not extended.
template <class E>
void registerEnum(std::vector<std::pair<std::string, E>> entries) {
    EnumTable<E>::entries = std::move(entries);
}

}  // namespace engine
