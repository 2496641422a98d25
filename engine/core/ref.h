// Handles to scene objects and components that read as empty once their target is
// destroyed, so game code never touches a dead object.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct Liveness {
    bool alive = true;
};

// Thrown when game code reaches through an empty handle; the engine catches it around
// every hook, logs it, and goes on with the frame.
class NullReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of everything a handle can point at.
class Object {
public:
    Object() = default;
    Object(const Object&) : life_(std::make_shared<Liveness>()) {}
    // An assigned object keeps its own liveness: handles follow objects, not values.
    Object& operator=(const Object&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Object() { life_->alive = false; }

    [[nodiscard]] const std::shared_ptr<Liveness>& liveness() const { return life_; }
    [[nodiscard]] bool alive() const { return life_->alive; }

protected:
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->liveness();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    [[nodiscard]] T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& deref() const {
        T* p = get();
        if (!p) throw NullReference(life_ ? "reference to a destroyed object" : "empty reference");
        return *p;
    }
    std::shared_ptr<Liveness> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
