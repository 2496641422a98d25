// Scene object hierarchy, activation and component attachment.
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// An object is owned by its parent's children_ or, when it has no parent, by the scene's roots_;
// parent_ and scene_ are plain back pointers that own nothing.
GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}

GameObject::~GameObject() {
    shapeChanged();
    markDead();
    // Children and components go before the object's own liveness is dropped.
    children_.clear();
    components_.clear();
    shapeChanged();
}

Engine& GameObject::engine() const { return scene_->engine(); }

// Computed afresh by walking up the parents, unlike the activeInHierarchy_ field that setActive
// and setParent read. In a scene that is not loaded the answer is false whatever the flags say.
bool GameObject::activeInHierarchy() const {
    if (!scene_->loaded()) return false;
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// The object's own flag changes even when no hooks can run yet. Under an inactive parent, or in an
// unloaded scene, the change in effective state waits until those above allow it.
void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!scene_->loaded()) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (!parentActive) return;
    if (active) engine().activate(*this);
    else engine().deactivate(*this);
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    // A running walk is still going through the child lists that the move below would alter, so
    // the request is queued.
    if (scene_->loaded() && engine().walkingTree()) {
        engine().deferReparent(*this, newParent, keepWorld);
        return;
    }
    // The world pose must be read before parent_ changes, since afterwards it would be derived
    // from the new parent.
    Vec3 pos = transform.position();
    Quat rot = transform.rotation();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // Ownership is held here while the object is in neither list; erasing the entry without moving
    // it out first would destroy the object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    bool wasActive = activeInHierarchy_;
    parent_ = newParent;
    shapeChanged();
    (newParent ? newParent->children_ : scene_->roots_).push_back(std::move(self));
    // Stale at once: its cached pose and those below it were derived from the old parent.
    bumpVersions();
    // Only position and rotation are restored; scale is left as it is.
    if (keepWorld) {
        transform.setPosition(pos);
        transform.setRotation(rot);
    }
    if (!scene_->loaded()) return;
    // Hooks run only if the move changes the effective state: going from an active parent to an
    // inactive one deactivates, while moving between two active parents does neither.
    bool nowActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (nowActive && !wasActive) engine().activate(*this);
    if (!nowActive && wasActive) engine().deactivate(*this);
}

void GameObject::bumpVersions() {
    transform.touched();
}

GameObject* GameObject::findChild(std::string_view n) const {
    for (auto& c : children_)
        if (c->name == n && !c->destroyPending_) return c.get();
    return nullptr;
}

// Depth first, so a match deep under the first child wins over a direct second child. A child
// pending destruction is not returned itself, but its descendants are still searched.
GameObject* GameObject::findDescendant(std::string_view n) const {
    for (auto& c : children_) {
        if (c->name == n && !c->destroyPending_) return c.get();
        if (GameObject* g = c->findDescendant(n)) return g;
    }
    return nullptr;
}

bool GameObject::isChildOf(const GameObject& other) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

// Names are gathered from the object upwards and joined in reverse, so B under root A gives
// "/A/B".
std::string GameObject::path() const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
    std::string p;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (p += '/') += (*it)->name;
    return p;
}

// A leading slash hands the whole path to the scene; otherwise steps are taken from this object,
// with empty and "." steps skipped. From a child of A, "../B" goes up to A and then to its child
// B.
GameObject* GameObject::resolvePath(std::string_view p) const {
    if (p.empty()) return nullptr;
    if (p.front() == '/') return scene_->find(p);
    const GameObject* at = this;
    while (!p.empty()) {
        auto slash = p.find('/');
        std::string_view step = p.substr(0, slash);
        p = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        if (step == "." || step.empty()) continue;
        if (step == "..") {
            at = at->parent_;
            if (!at) {
                // "../X" from a root object names another root object.
                if (p.empty()) return nullptr;
                return scene_->find(p);
            }
            continue;
        }
        at = at->findChild(step);
        if (!at) return nullptr;
    }
    return const_cast<GameObject*>(at);
}

void GameObject::attach(std::unique_ptr<Component> c, const std::type_info& type) {
    c->object_ = this;
    if (!c->type_) c->type_ = TypeRegistry::global().find(std::type_index(type));
    Component& ref = *c;
    components_.push_back(std::move(c));
    shapeChanged();
    if (scene_->loaded() && activeInHierarchy_) {
        ref.created_ = true;
        engine().guarded(ref, "onCreate", [&] { ref.onCreate(); });
        // Checked again because onCreate may have disabled the component or deactivated the
        // object. An exception that guarded logs does not stop the enabling.
        if (ref.enabled_ && activeInHierarchy_) engine().enableComponent(ref);
    }
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Read through the reference, typeid gives the dynamic type, so the registry lookup in attach
    // sees the derived class.
    const std::type_info& t = typeid(ref);
    attach(std::move(c), t);
    return ref;
}

Component* GameObject::getComponentByType(std::string_view typeName) const {
    for (auto& c : components_) {
        if (c->destroying_) continue;
        // Climbing the base chain lets a base type's name match a derived component; the earliest
        // attached match is returned.
        for (const TypeInfo* t = c->typeInfo(); t; t = t->base)
            if (t->name == typeName) return c.get();
    }
    return nullptr;
}

}  // namespace engine
