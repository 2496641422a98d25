// The engine: one world of scenes, clocks, systems and the frame loop. Components reach
// every facility through their engine, so two engines can run side by side in a test.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/cap_notice.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"

namespace engine {

class Store;

namespace detail {
// One address per system type, so finding a system compares pointers; comparing
// type_info objects compares their names.
template <class S>
inline constexpr char kSystemKey = 0;
}  // namespace detail

struct EngineConfig {
    std::uint64_t seed = 1;
    bool logToStderr = true;
    bool logDebugToStderr = false;      // debug lines on standard error too (--verbose)
    bool headless = true;
    std::string platform = "linux";       // "android" behaves as on a phone
    std::filesystem::path contentDir;     // where asset names and the scene list resolve
    std::filesystem::path dataDir;        // stored settings, log, analytics; empty: none
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame or scene load is running, else the newest one: what
    // single-instance lookups of the game search.
    [[nodiscard]] static Engine* current();
    void makeCurrent();

    [[nodiscard]] const EngineConfig& config() const { return config_; }
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] const Time& time() const { return time_; }
    [[nodiscard]] const Layers& layers() const { return layers_; }
    [[nodiscard]] Layers& layers() { return layers_; }
    [[nodiscard]] Scheduler& scheduler() { return scheduler_; }

    void setTimeScale(double scale);
    [[nodiscard]] double timeScale() const { return time_.timeScale; }
    void setPhysicsStep(double seconds) { time_.physicsStep = seconds; }
    int targetFrameRate = -1;  // a wish for the windowed runner; headless ignores it
    // The device's local date and time; tests set it to move the date.
    [[nodiscard]] WallClock& wallClock() { return wallClock_; }
    [[nodiscard]] const WallClock& wallClock() const { return wallClock_; }

    // The stored settings; an in-memory store until the runner gives one.
    [[nodiscard]] Store& store() { return *store_; }
    void setStore(std::unique_ptr<Store> store);

    // Systems: facilities that take part in the frame.
    template <class S>
    S& addSystem(std::unique_ptr<S> s) {
        S& ref = *s;
        if (system<S>()) twinSystems_ = true;  // lookups find the first of them
        systems_.push_back({&detail::kSystemKey<S>, std::move(s)});
        for (auto& list : systemHooks_) list.push_back(&ref);
        return ref;
    }
    template <class S>
    [[nodiscard]] S* system() const {
        // Where an S was found last (in any engine): a system keeps its place for the
        // engine's life, so the usual lookup is one compare rather than a walk of the list.
        static std::atomic<std::size_t> lastAt{0};
        const std::size_t at = lastAt.load(std::memory_order_relaxed);
        if (!twinSystems_ && at < systems_.size() && systems_[at].first == &detail::kSystemKey<S>)
            return static_cast<S*>(systems_[at].second.get());
        for (std::size_t i = 0; i < systems_.size(); ++i)
            if (systems_[i].first == &detail::kSystemKey<S>) {
                lastAt.store(i, std::memory_order_relaxed);
                return static_cast<S*>(systems_[i].second.get());
            }
        return nullptr;
    }
    // The engine's S, made from `args` and added if it has none yet: what each facility's
    // `X::of(engine)` is built on.
    template <class S, class... Args>
    S& systemOrAdd(Args&&... args) {
        if (S* s = system<S>()) return *s;
        return addSystem(std::make_unique<S>(std::forward<Args>(args)...));
    }

    // Scenes. The loaded scene takes part in frames; switching destroys the old one.
    [[nodiscard]] Scene* scene() const { return scene_.get(); }
    void switchScene(std::unique_ptr<Scene> scene);
    void unloadScene();
    // Objects made by code go into the loaded scene (one is made if there is none).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // Finds in the loaded scene, active objects only unless stated.
    [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;
    [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    [[nodiscard]] T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        if (scene_) {
            for (auto& r : scene_->roots())
                if ((found = r->getComponentInChildren<T>(includeInactive))) break;
        }
        return found;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if (scene_)
            for (auto& r : scene_->roots()) r->collectInChildren(out, includeInactive);
        return out;
    }

    // A copy of `original` (and its children) under `parent`, with its components' fields
    // copied and references into the copied hierarchy pointed at the copies.
    GameObject& spawn(const GameObject& original, GameObject* parent = nullptr);
    GameObject& spawn(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);

    // Destruction at the end of this frame, or after `delay` seconds of game time.
    void destroy(GameObject& object, double delay = 0);
    void destroy(Component& component, double delay = 0);
    // At once; for tools and tests. While the engine walks the tree (activation,
    // deactivation, another immediate destroy) it is refused with a log line and the
    // object is destroyed at the end of the frame instead.
    void destroyImmediate(GameObject& object);
    // True while an activation, deactivation or destruction walk of the tree is running;
    // reparenting asked for meanwhile waits until the outermost walk has ended.
    [[nodiscard]] bool walkingTree() const { return walkDepth_ > 0; }

    // One frame of `realSeconds` real time, in the order of design.md.
    void frame(double realSeconds);
    // Wall-clock seconds the last frame spent in its physics steps (hooks and simulation),
    // for the debug overlay's split of the frame.
    [[nodiscard]] double lastPhysicsSeconds() const { return physicsSeconds_; }
    void requestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    // Calls `hook` on the component, logging (not propagating) what it throws.
    template <class F>
    void guarded(Component& c, const char* what, F&& hook) {
        try {
            hook();
        } catch (const std::exception& e) {
            reportHookError(c, what, e);
        }
    }

    // The per-frame hook lists; a component is on a list only while it is live and
    // overrides that hook.
    enum class HookList { Update, PhysicsStep, LateUpdate };
    [[nodiscard]] std::size_t hookListSize(HookList list) const { return hooks_[index(list)].size(); }

private:
    // Lifecycle plumbing: objects, scenes and components call it as they change.
    friend class Component;
    friend class Scene;
    void activate(GameObject& object);
    void deactivate(GameObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    static constexpr std::size_t index(HookList list) { return static_cast<std::size_t>(list); }

    void runStarts();
    void runPhysics();
    void runHook(HookList list);
    template <class Hook>
    void runHookList(HookList list, const char* what, Hook hook);
    void runDestroys();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void addToHooks(Component& c);
    void removeFromHooks(Component& c);
    void reportHookError(Component& c, const char* what, const std::exception& e);
    template <class F>
    void forEachSystem(F&& f);
    // One per-frame hook (its System bit) of every system that may override it.
    template <class F>
    void runSystemHook(std::uint8_t bit, F&& f);
    friend class TreeWalk;
    friend class GameObject;
    void deferReparent(GameObject& object, GameObject* parent, bool keepWorld);
    void applyDeferredReparents();

    EngineConfig config_;
    Time time_;
    Log log_;
    Random random_;
    Layers layers_;
    Scheduler scheduler_;
    WallClock wallClock_;
    std::unique_ptr<Store> store_;
    std::vector<std::pair<const char*, std::unique_ptr<System>>> systems_;
    // By per-frame hook (frame begin, physics step, update, late update, render, frame
    // end): the systems in the order they were added, less those found not to override it.
    std::vector<System*> systemHooks_[6];
    bool twinSystems_ = false;  // two systems of one type were added
    std::unique_ptr<Scene> scene_;
    std::vector<Component*> hooks_[3];  // by HookList; null = removed
    bool hooksDirty_[3] = {false, false, false};
    std::vector<Ref<Component>> pendingStarts_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    // Empty buffers that keep their capacity from one frame to the next: a queue being
    // worked through is swapped with its spare, so steady frames allocate nothing.
    std::vector<Ref<Component>> spareStarts_;
    std::vector<Ref<GameObject>> spareDestroyObjects_;
    std::vector<Ref<Component>> spareDestroyComponents_;
    std::vector<GameObject*> spareDestroyOrder_;
    struct DeferredReparent {
        Ref<GameObject> object;
        Ref<GameObject> parent;  // empty with `toRoot` false: the parent went meanwhile
        bool toRoot;
        bool keepWorld;
    };
    std::vector<DeferredReparent> deferredReparents_;
    CapNotice frameClampCap_{"frame clamp"};
    CapNotice physicsStepsCap_{"physics steps per frame"};
    CapNotice startRoundsCap_{"start rounds"};
    CapNotice destroyRoundsCap_{"destroy rounds"};
    int walkDepth_ = 0;
    bool applyingReparents_ = false;
    bool quitRequested_ = false;
    double physicsSeconds_ = 0;
    Engine* previousCurrent_ = nullptr;
};

}  // namespace engine
