// Scene roots and path lookup.
#include "engine/core/scene.h"

#include "engine/core/engine.h"

namespace engine {

// Owns the tree of scene objects, creates new ones in it and finds them by path. A root is held by
// `roots_` and a nested object by its parent's child list. New objects are activated only while
// the scene is loaded.
Scene::Scene(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {}
Scene::~Scene() = default;

GameObject& Scene::createObject(std::string objectName, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(objectName));
    GameObject& ref = *obj;
    GameObject::shapeChanged();
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        // Linked into the tree first, then activated; `ref` stays valid because only the
        // unique_ptr moved. Under an inactive parent the object is not activated here.
        if (loaded_ && parent->activeInHierarchy_) engine_->activate(ref);
    } else {
        roots_.push_back(std::move(obj));
        if (loaded_) engine_->activate(ref);
    }
    return ref;
}

GameObject* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != first || r->destroyed()) continue;
        if (slash == std::string_view::npos) return r.get();
        // For "/A/B/C" the root name is "A" and "./B/C" is resolved from it. If that fails, the
        // next root named "A" is tried.
        if (GameObject* g = r->resolvePath(std::string("./") + std::string(path.substr(slash + 1)))) return g;
    }
    return nullptr;
}

}  // namespace engine
