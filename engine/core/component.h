// Base of every piece of behaviour attached to a scene object. The engine calls its hooks
// in the lifecycle order of design.md; hooks a type does not override cost nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/collision.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Scene;

namespace detail {
class ContactDelivery;
}

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // copies the enabled flag only
    Component& operator=(const Component&) = delete;
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *object_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] Engine& engine() const;
    [[nodiscard]] const TypeInfo* typeInfo() const { return type_; }
    [[nodiscard]] std::string typeName() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    [[nodiscard]] bool isActiveAndEnabled() const { return live_; }
    [[nodiscard]] bool started() const { return started_; }

    // Timed routines. A named routine can be stopped by that name.
    void startRoutine(Routine routine, std::string name = {});
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

    // Delayed and repeating calls of a registered handler method, in game time.
    void invoke(std::string_view method, double delay);
    void invokeRepeating(std::string_view method, double firstDelay, double interval);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    [[nodiscard]] bool isInvoking(std::string_view method) const;

    // Calls a registered handler of this component's type by name; false if it has none.
    bool call(std::string_view method, const Arg& arg = {});

    // Searches of this component's object and its hierarchy (see GameObject).
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

protected:
    // Lifecycle hooks, in the order the engine calls them.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() { unused_ |= kUpdate; }
    virtual void onPhysicsStep() { unused_ |= kPhysics; }
    virtual void onLateUpdate() { unused_ |= kLate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    // Contact events, delivered by the physics facility only (its contact delivery is the
    // one caller); a component overrides the ones it wants. Like the per-frame hooks, the
    // base versions mark themselves unused, so a type that does not override one is not
    // called for it again.
    virtual void onTriggerEnter(const Collision&) { unused_ |= kTriggerEnter; }
    virtual void onTriggerStay(const Collision&) { unused_ |= kTriggerStay; }
    virtual void onTriggerExit(const Collision&) { unused_ |= kTriggerExit; }
    virtual void onCollisionEnter(const Collision&) { unused_ |= kCollisionEnter; }
    virtual void onCollisionExit(const Collision&) { unused_ |= kCollisionExit; }

    friend class Engine;
    friend class GameObject;
    friend class detail::ContactDelivery;
    static constexpr std::uint8_t kUpdate = 1, kPhysics = 2, kLate = 4;
    static constexpr std::uint8_t kTriggerEnter = 8, kTriggerStay = 16, kTriggerExit = 32, kCollisionEnter = 64,
                                  kCollisionExit = 128;

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // activated and not yet deactivated
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    std::uint8_t unused_ = 0;  // hooks found not overridden
    std::int32_t slot_[3] = {-1, -1, -1};  // positions in the engine's hook lists
};

}  // namespace engine
