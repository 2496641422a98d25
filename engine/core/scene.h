// A loaded scene: its root objects and where it came from.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine, std::string name = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    std::filesystem::path file;  // the scene file it was built from, if any
    int buildIndex = -1;         // its index in the scene list, -1 when loaded by path
    Vec3 gravity{0, -9.81f, 0};  // physics settings of the scene file
    bool queriesHitTriggers = true;

    [[nodiscard]] Engine& engine() const { return *engine_; }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // A new object at the root (or under `parent`), active, with no components.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // "/A/B": the first match at each step.
    [[nodiscard]] GameObject* find(std::string_view path) const;
    // True while the scene is the engine's loaded scene (its objects take part in frames).
    [[nodiscard]] bool loaded() const { return loaded_; }

    // Visits every object depth first, parents before children.
    template <class F>
    void forEachObject(F&& f) const {
        for (auto& r : roots_) visit(*r, f);
    }

private:
    friend class Engine;
    friend class GameObject;
    template <class F>
    static void visit(GameObject& o, F& f) {
        f(o);
        for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), f);
    }
    Engine* engine_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool loaded_ = false;
};

}  // namespace engine
