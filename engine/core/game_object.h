// A scene object: name, tag, layer, own active flag, a transform, components and
// children. Its scene owns it; it owns its components and children.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform transform{*this};

    [[nodiscard]] Scene& scene() const { return *scene_; }
    [[nodiscard]] Engine& engine() const;
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    // Its own flag and every parent's are on, in a loaded scene. While a scene is being
    // switched on this already holds for objects whose components are not yet created,
    // so lookups made from creation hooks find the whole scene.
    [[nodiscard]] bool activeInHierarchy() const;
    // Activation takes effect at once: components are created, activated and queued to
    // start; deactivation deactivates them and stops their timed routines.
    void setActive(bool active);
    [[nodiscard]] bool compareTag(std::string_view t) const { return tag == t; }
    [[nodiscard]] bool destroyed() const { return destroyPending_; }

    // Hierarchy.
    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    [[nodiscard]] GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    // Moves this object under `parent` (null: the scene root), keeping its world pose
    // unless `keepWorld` is false. Asked for while the engine walks the tree (from an
    // activation, deactivation or destruction hook) it happens when that walk ends.
    void setParent(GameObject* parent, bool keepWorld = true);
    [[nodiscard]] GameObject* findChild(std::string_view name) const;  // direct child by name
    [[nodiscard]] GameObject* findDescendant(std::string_view name) const;  // depth first
    [[nodiscard]] bool isChildOf(const GameObject& other) const;
    // "/Root/Child" from the scene root.
    [[nodiscard]] std::string path() const;
    // A path relative to this object ("./A", "../B") or absolute ("/A/B").
    [[nodiscard]] GameObject* resolvePath(std::string_view path) const;

    // Components.
    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c), typeid(T));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c);  // type from the registry entry
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        forEachComponent<T>([&](T* t) { out.push_back(t); });
        return out;
    }
    // getComponents without the list: for what runs every frame.
    template <class T, class F>
    void forEachComponent(F&& f) const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = componentAs<T>(c.get())) f(t);
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        forEachComponent<T>([&](T* t) { out.push_back(t); });
        for (auto& ch : children_) ch->collectInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] Component* getComponentByType(std::string_view typeName) const;

    // A number that changes whenever any object anywhere gets a new parent, gains a
    // component, starts destroying one, or goes. What a cache learnt by walking up the
    // tree and looking over components (which canvas, rectangles and groups sit above a
    // widget) holds for as long as it reads the same; values of fields are not covered.
    [[nodiscard]] static std::uint64_t shapeVersion() { return shapeVersion_.load(std::memory_order_relaxed); }

private:
    friend class Engine;
    friend class Component;
    friend class Scene;
    void attach(std::unique_ptr<Component> c, const std::type_info& type);
    void bumpVersions();
    static void shapeChanged() { shapeVersion_.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> shapeVersion_{1};

    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
};

// Component searches, defined here where GameObject is complete.
template <class T> T* Component::getComponent() const { return object_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool inc) const { return object_->getComponentInChildren<T>(inc); }
template <class T> T* Component::getComponentInParent() const { return object_->getComponentInParent<T>(); }
template <class T> std::vector<T*> Component::getComponentsInChildren(bool inc) const {
    return object_->getComponentsInChildren<T>(inc);
}

}  // namespace engine
