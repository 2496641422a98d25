// The frame loop and the lifecycle of objects and components.
#include "engine/core/engine.h"

#include <algorithm>
#include <bit>
#include <chrono>

#include "engine/store/store.h"

namespace engine {

namespace {
// Runs the game frame by frame and takes objects and components from creation to destruction.
// frame() advances the clock, then runs queued starts, physics steps, updates, the scheduler, late
// updates, rendering and queued destruction, in that order. Objects come in through switchScene or
// spawn, which activate them and so queue their onStart; destroy() only queues them for removal at
// the end of the frame. Because hooks may change the scene while it is being walked, queues are
// taken before they are worked through, reparenting waits for the walk to end, and hook list
// entries are nulled first and compacted later.
thread_local Engine* g_current = nullptr;
constexpr std::uint8_t kHookBits[3] = {1, 2, 4};  // by HookList; matches Component::kUpdate, kPhysics, kLate
// Absorbs rounding in accumulated times, so that a step or a delayed destroy due exactly now does
// not slip to the next frame.
constexpr double kTimeSlack = 1e-6;
constexpr int kDestroyRounds = 8;     // onDestroy hooks that destroy more, round after round
constexpr int kStartRounds = 16;      // onStart hooks that activate more, round after round
constexpr int kPhysicsStepsPerFrame = 64;

// The queue's entries, leaving the queue empty with the spare's capacity; hooks run while
// the entries are worked through may queue more.
template <class T>
std::vector<T> takeQueue(std::vector<T>& queue, std::vector<T>& spare) {
    std::vector<T> taken = std::move(spare);
    taken.clear();
    // The queue now owns the spare's empty buffer, so a hook that queues more cannot reallocate
    // the vector being iterated.
    taken.swap(queue);
    return taken;
}

// Done with the entries: their buffer becomes the spare again.
template <class T>
void giveBack(std::vector<T>& taken, std::vector<T>& spare) {
    taken.clear();
    spare = std::move(taken);
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), scheduler_(time_, log_), store_(Store::memory()) {
    log_.setClock(&time_.frame, &time_.time);
    log_.setEcho(config_.logToStderr);
    log_.setEchoDebug(config_.logDebugToStderr);
    if (!config_.dataDir.empty()) {
        std::error_code ec;
        // The error_code overload keeps a directory that cannot be created from throwing out of
        // the constructor.
        std::filesystem::create_directories(config_.dataDir, ec);
        log_.openFile(config_.dataDir / "bayguard.log");
    }
    // Engines nest per thread: the newest becomes current, and its destructor puts the earlier one
    // back.
    previousCurrent_ = g_current;
    g_current = this;
}

// The engine makes itself current first because unloading runs hooks, which may ask for current().
// The scene goes before the systems, which are still told about the unloading, and the raw
// pointers in systemHooks_ go before the systems they point to.
Engine::~Engine() {
    makeCurrent();
    unloadScene();
    for (auto& list : systemHooks_) list.clear();
    systems_.clear();
    g_current = previousCurrent_ == this ? nullptr : previousCurrent_;
}

// Marks a walk of the tree for as long as it lives; the outermost one applies the
// reparenting that hooks asked for during the walk once it ends.
class TreeWalk {
public:
    explicit TreeWalk(Engine& e) : e_(e) { ++e_.walkDepth_; }
    ~TreeWalk() {
        // The depth is already 0 here, so applying a reparent may open and close walks of its own;
        // applyingReparents_ stops those from starting a second pass.
        if (--e_.walkDepth_ == 0) e_.applyDeferredReparents();
    }
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;

private:
    Engine& e_;
};

Engine* Engine::current() { return g_current; }
void Engine::makeCurrent() { g_current = this; }

// By index: a system may add another while it runs (a facility made on first use).
template <class F>
void Engine::forEachSystem(F&& f) {
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].second);
}

// The same order as forEachSystem. A system whose default hook ran leaves the list: it
// has nothing to do there, then or ever. Each hook's list sits at the place of its bit.
template <class F>
void Engine::runSystemHook(std::uint8_t bit, F&& f) {
    // The bit's position is the index: bit 4 selects list 2.
    auto& list = systemHooks_[std::countr_zero(bit)];
    bool idle = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        f(*list[i]);
        // Only noted during the loop; erasing here would shift the list and skip the next system.
        idle = idle || (list[i]->unused_ & bit);
    }
    if (idle) std::erase_if(list, [bit](const System* s) { return (s->unused_ & bit) != 0; });
}

// Negative scales become 0, which stops game time while unscaledTime runs on.
void Engine::setTimeScale(double scale) { time_.timeScale = std::max(0.0, scale); }

// A null store is ignored, so the present one stays in place.
void Engine::setStore(std::unique_ptr<Store> store) {
    if (store) store_ = std::move(store);
}

void Engine::reportHookError(Component& c, const char* what, const std::exception& e) {
    log_.print("error in {} of {} on {}: {}", what, c.typeName(), c.gameObject().path(), e.what());
}

// ---- scenes -------------------------------------------------------------------------

void Engine::switchScene(std::unique_ptr<Scene> scene) {
    makeCurrent();
    unloadScene();
    scene_ = std::move(scene);
    if (!scene_) return;
    // Set before activation, because spawn activates its copy only in a loaded scene and hooks may
    // spawn from here on.
    scene_->loaded_ = true;
    {
        TreeWalk walk(*this);
        // The size is read again on each turn, so a root added by a hook is reached too; activate
        // returns at once if that root is already active.
        for (std::size_t i = 0; i < scene_->roots_.size(); ++i) {
            GameObject& r = *scene_->roots_[i];
            if (r.activeSelf_) activate(r);
        }
    }
    forEachSystem([&](System& s) { s.sceneLoaded(*scene_); });
}

void Engine::unloadScene() {
    if (!scene_) return;
    // Systems hear of it while the scene's objects still exist.
    forEachSystem([&](System& s) { s.sceneUnloading(*scene_); });
    {
        TreeWalk walk(*this);
        auto& roots = scene_->roots_;
        for (std::size_t i = roots.size(); i-- > 0;) destroyNow(*roots[i]);
    }
    deferredReparents_.clear();
    scene_->loaded_ = false;
    scene_.reset();
    // These queues are dropped, not run: their entries concern the scene just freed.
    pendingStarts_.clear();
    delayedDestroys_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    for (auto& list : hooks_) list.clear();
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    // Without a scene, an empty one is made first, so objects can be created before anything is
    // loaded.
    if (!scene_) switchScene(std::make_unique<Scene>(*this, "Untitled"));
    return parent ? parent->scene().createObject(std::move(name), parent) : scene_->createObject(std::move(name));
}

GameObject* Engine::find(std::string_view nameOrPath) const {
    if (!scene_ || nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        // A path that leads to an inactive object gives null; no other match is looked for.
        GameObject* g = scene_->find(nameOrPath);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    GameObject* found = nullptr;
    scene_->forEachObject([&](GameObject& o) {
        // The walk visits every object, so `!found` is what makes the first of several equal names
        // win.
        if (!found && o.name == nameOrPath && o.activeInHierarchy() && !o.destroyed()) found = &o;
    });
    return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    if (scene_)
        scene_->forEachObject([&](GameObject& o) {
            if (!found && o.tag == tag && o.activeInHierarchy() && !o.destroyed()) found = &o;
        });
    return found;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (scene_)
        scene_->forEachObject([&](GameObject& o) {
            if (o.tag == tag && o.activeInHierarchy() && !o.destroyed()) out.push_back(&o);
        });
    return out;
}

// ---- lifecycle ----------------------------------------------------------------------

void Engine::activate(GameObject& o) {
    if (o.activeInHierarchy_ || !o.activeSelf_ || o.destroyPending_) return;
    TreeWalk walk(*this);
    o.activeInHierarchy_ = true;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroying_) continue;
        if (!c.created_) {
            // Set before the hook runs, so that switching the object off and on inside onCreate
            // cannot create the component twice.
            c.created_ = true;
            guarded(c, "onCreate", [&] { c.onCreate(); });
        }
        if (!o.activeInHierarchy_) return;  // a hook switched the object off again
        if (c.enabled_ && !c.live_) enableComponent(c);
        if (!o.activeInHierarchy_) return;
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        GameObject& ch = *o.children_[i];
        if (ch.activeSelf_) activate(ch);
        if (!o.activeInHierarchy_) return;
    }
}

// Works in the reverse order of activate: children before the object's own components, last to
// first.
void Engine::deactivate(GameObject& o) {
    if (!o.activeInHierarchy_) return;
    TreeWalk walk(*this);
    // Again while a pass found an active child: a child's hook may have made a sibling.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = o.children_.size(); i-- > 0;) {
            // The bound is tested again because hooks run by the previous turn may have shortened
            // the list.
            if (i >= o.children_.size() || !o.children_[i]->activeInHierarchy_) continue;
            deactivate(*o.children_[i]);
            again = true;
        }
    }
    // Cleared before the object's own onDisable hooks, which therefore see it as inactive, but
    // after the children's.
    o.activeInHierarchy_ = false;
    for (std::size_t i = o.components_.size(); i-- > 0;) {
        Component& c = *o.components_[i];
        if (c.live_) disableComponent(c);
        // Done for components that were not live as well; disableComponent itself does not touch
        // the scheduler.
        scheduler_.stopAll(c);
    }
}

// The state is complete before onEnable runs, so a component that disables itself there is found
// live and is taken out of the hook lists properly.
void Engine::enableComponent(Component& c) {
    c.live_ = true;
    addToHooks(c);
    // Queues onStart once: switching off and on before the start leaves a single entry, and a
    // started component is not queued again.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.emplace_back(&c);
    }
    guarded(c, "onEnable", [&] { c.onEnable(); });
}

void Engine::disableComponent(Component& c) {
    c.live_ = false;
    removeFromHooks(c);
    guarded(c, "onDisable", [&] { c.onDisable(); });
}

void Engine::addToHooks(Component& c) {
    for (std::size_t i = 0; i < std::size(hooks_); ++i) {
        // A set bit means the base version of that hook has already run, so a component enabled
        // again does not return to a list it has no use for. A slot of 0 or more means it is
        // already listed.
        if ((c.unused_ & kHookBits[i]) || c.slot_[i] >= 0) continue;
        c.slot_[i] = static_cast<std::int32_t>(hooks_[i].size());
        hooks_[i].push_back(&c);
    }
}

void Engine::removeFromHooks(Component& c) {
    for (std::size_t i = 0; i < std::size(hooks_); ++i) {
        if (c.slot_[i] < 0) continue;
        // Nulled, not erased: erasing would shift the entries behind it, making their slot_ values
        // wrong and upsetting a loop running over the list. runHookList closes the gaps.
        hooks_[i][static_cast<std::size_t>(c.slot_[i])] = nullptr;
        c.slot_[i] = -1;
        hooksDirty_[i] = true;
    }
}

// ---- destruction --------------------------------------------------------------------

void Engine::destroy(GameObject& object, double delay) {
    if (delay > 0) {
        // Stores the due game time: a delay of 2 at time 10 is due at 12. The object is not marked
        // as pending until then.
        delayedDestroys_.push_back({&object, nullptr, time_.time + delay});
        return;
    }
    // The flag keeps an object from being queued twice.
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyObjects_.emplace_back(&object);
}

void Engine::destroy(Component& component, double delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({nullptr, &component, time_.time + delay});
        return;
    }
    // Components have no such flag, so one may be queued twice; runDestroys skips refs that have
    // become null.
    destroyComponents_.emplace_back(&component);
}

void Engine::destroyImmediate(GameObject& object) {
    // Freeing an object now could pull it out from under a loop further up the call stack that
    // still uses it.
    if (walkingTree()) {
        log_.print("destroyImmediate of {} refused while the engine walks the tree: destroyed at the end of the frame",
                    object.path());
        destroy(object);
        return;
    }
    destroyNow(object);
}

void Engine::deferReparent(GameObject& object, GameObject* parent, bool keepWorld) {
    // Whether the root was asked for is stored separately, because the parent ref may be null by
    // the time it is applied: a parent that has died must not be mistaken for a move to the root.
    deferredReparents_.push_back({&object, parent, parent == nullptr, keepWorld});
}

void Engine::applyDeferredReparents() {
    if (applyingReparents_) return;
    applyingReparents_ = true;
    // Applying one may start a walk whose hooks ask for more; those join the queue.
    for (std::size_t i = 0; i < deferredReparents_.size(); ++i) {
        // A copy, since setParent may run hooks that add to the vector and reallocate it.
        DeferredReparent r = deferredReparents_[i];
        GameObject* object = r.object.get();
        GameObject* parent = r.parent.get();
        if (!object || object->destroyPending_ || (!r.toRoot && (!parent || parent->destroyPending_))) continue;
        object->setParent(parent, r.keepWorld);
    }
    deferredReparents_.clear();
    applyingReparents_ = false;
}

// Frees the object at once, unlike destroy(). Every onDestroy in the subtree runs before any of it
// is freed, so those hooks can still reach the other objects in it.
void Engine::destroyNow(GameObject& o) {
    TreeWalk walk(*this);
    // Deactivation first (children first, in reverse), then destruction the same way.
    if (o.activeInHierarchy_) deactivate(o);
    o.destroyPending_ = true;
    // Taken from the spare (and given back) rather than shared: unloading a scene from a
    // hook may start another destruction while this one runs.
    std::vector<GameObject*> order = std::move(spareDestroyOrder_);
    order.clear();
    auto collect = [&](auto& self, GameObject& g) -> void {
        // Children come before their parent, last first: A with children B and C gives C, B, A.
        for (std::size_t i = g.children_.size(); i-- > 0;) self(self, *g.children_[i]);
        order.push_back(&g);
    };
    collect(collect, o);
    for (GameObject* g : order) {
        for (std::size_t i = g->components_.size(); i-- > 0;) {
            Component& c = *g->components_[i];
            c.destroying_ = true;
            GameObject::shapeChanged();
            scheduler_.stopAll(c);
            scheduler_.cancel(c, "");
            // A component that was never activated had no onCreate and so gets no onDestroy.
            if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
        }
    }
    // An object without a parent is owned by the scene's root list.
    auto& siblings = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &o; });
    if (it != siblings.end()) siblings.erase(it);  // frees the object and its subtree
    order.clear();
    spareDestroyOrder_ = std::move(order);
}

void Engine::destroyComponentNow(Component& c) {
    if (c.destroying_) return;
    if (c.live_) disableComponent(c);
    // Set after onDisable has run; from here setEnabled changes only the flag, so onDestroy cannot
    // bring the component back to life.
    c.destroying_ = true;
    GameObject::shapeChanged();
    scheduler_.stopAll(c);
    scheduler_.cancel(c, "");
    if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
    GameObject::shapeChanged();  // what its onDestroy looked up may have held it
}

void Engine::runDestroys() {
    for (auto& d : delayedDestroys_) {
        if (time_.time + kTimeSlack < d.due) continue;
        if (GameObject* g = d.object.get()) destroy(*g);
        if (Component* c = d.component.get()) destroy(*c);
        // Marks the entry as handled for the erase below, which also drops entries whose target
        // has gone in the meantime.
        d.due = -1;
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.due < 0 || (!d.object && !d.component); });
    // Destroying may queue more (an onDestroy that destroys another object).
    for (int round = 0; round < kDestroyRounds && !(destroyComponents_.empty() && destroyObjects_.empty()); ++round) {
        auto components = takeQueue(destroyComponents_, spareDestroyComponents_);
        for (auto& r : components)
            if (Component* c = r.get()) destroyComponentNow(*c);
        giveBack(components, spareDestroyComponents_);
        auto objects = takeQueue(destroyObjects_, spareDestroyObjects_);
        for (auto& r : objects)
            if (GameObject* g = r.get()) destroyNow(*g);
        giveBack(objects, spareDestroyObjects_);
    }
    if (!(destroyComponents_.empty() && destroyObjects_.empty()))
        destroyRoundsCap_.engaged(log_, time_.unscaledTime, [&] {
            return fmt::format("{} rounds done, {} objects and {} components wait for the next frame", kDestroyRounds,
                               destroyObjects_.size(), destroyComponents_.size());
        });
}

// ---- the frame ----------------------------------------------------------------------

void Engine::runStarts() {
    // A component activated by an onStart lands in the fresh queue and starts in the next round of
    // the same frame, until the rounds run out.
    for (int round = 0; round < kStartRounds && !pendingStarts_.empty(); ++round) {
        auto starts = takeQueue(pendingStarts_, spareStarts_);
        for (auto& r : starts) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared even if the start is skipped below, so that a component disabled in the
            // meantime is queued again when it is enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->live_) continue;
            // runHookList passes over components without this flag, so no per-frame hook comes
            // before onStart.
            c->started_ = true;
            guarded(*c, "onStart", [&] { c->onStart(); });
        }
        giveBack(starts, spareStarts_);
    }
    if (!pendingStarts_.empty())
        startRoundsCap_.engaged(log_, time_.unscaledTime, [&] {
            return fmt::format("{} rounds done, {} components start next frame", kStartRounds, pendingStarts_.size());
        });
}

void Engine::runHook(HookList which) {
    // One loop per hook, so the call in it is a plain virtual call.
    switch (which) {
        case HookList::Update: runHookList(which, "onUpdate", [](Component& c) { c.onUpdate(); }); break;
        case HookList::PhysicsStep: runHookList(which, "onPhysicsStep", [](Component& c) { c.onPhysicsStep(); }); break;
        case HookList::LateUpdate: runHookList(which, "onLateUpdate", [](Component& c) { c.onLateUpdate(); }); break;
    }
}

template <class Hook>
void Engine::runHookList(HookList which, const char* what, Hook hook) {
    const std::size_t list = index(which);
    auto& hooks = hooks_[list];
    // Fixed before the loop: components that hooks add during this pass wait for the next one.
    const std::size_t n = hooks.size();
    const std::uint8_t bit = kHookBits[list];
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = hooks[i];
        if (!c || !c->started_) continue;
        guarded(*c, what, [&] { hook(*c); });
        // The hook may have disabled its component and enabled it again, which moves it to a new
        // slot; the comparison keeps that new slot_ from being overwritten.
        if ((c->unused_ & bit) && hooks[i] == c) {
            hooks[i] = nullptr;
            c->slot_[list] = -1;
            hooksDirty_[list] = true;
        }
    }
    if (!hooksDirty_[list]) return;
    // Closes the gaps without changing the order and renumbers the slots: [A, null, C] becomes [A,
    // C], and C's slot goes from 2 to 1.
    std::size_t w = 0;
    for (std::size_t r = 0; r < hooks.size(); ++r) {
        if (!hooks[r]) continue;
        hooks[r]->slot_[list] = static_cast<std::int32_t>(w);
        hooks[w++] = hooks[r];
    }
    hooks.resize(w);
    hooksDirty_[list] = false;
}

void Engine::runPhysics() {
    const double step = time_.physicsStep;
    // A step of 0 would never move physicsTime forward.
    if (step <= 0) return;
    int steps = 0;
    while (time_.physicsTime + step <= time_.time + kTimeSlack) {
        // The count is compared before it is raised, so 64 steps run and the attempt at a 65th
        // logs and stops.
        if (steps++ == kPhysicsStepsPerFrame) {
            physicsStepsCap_.engaged(log_, time_.unscaledTime, [&] {
                return fmt::format("{} steps done, {:.2f} s of game time left for later frames", kPhysicsStepsPerFrame,
                                   time_.time - time_.physicsTime);
            });
            break;
        }
        time_.inPhysicsStep = true;
        // Hooks read the fixed step as deltaTime while a step runs; the frame's own value is put
        // back below, before the updates need it.
        time_.deltaTime = step;
        runHook(HookList::PhysicsStep);
        runSystemHook(System::kPhysicsStep, [&](System& s) { s.physicsStep(step); });
        time_.physicsTime += step;
        time_.inPhysicsStep = false;
        time_.deltaTime = time_.frameDelta;
    }
}

void Engine::frame(double realSeconds) {
    makeCurrent();
    ++time_.frame;
    // The unscaled values take the real time as it is; only game time is clamped and scaled. At a
    // scale of 0.5, a frame of 0.016 s below the clamp moves game time by 0.008 s.
    time_.unscaledDelta = realSeconds;
    time_.unscaledTime += realSeconds;
    if (realSeconds > Time::kMaxFrame)
        frameClampCap_.engaged(log_, time_.unscaledTime, [&] {
            return fmt::format("a frame of {:.3f} s of real time counted as {:.3f} s", realSeconds, Time::kMaxFrame);
        });
    time_.frameDelta = std::min(realSeconds, Time::kMaxFrame) * time_.timeScale;
    time_.deltaTime = time_.frameDelta;
    time_.time += time_.frameDelta;

    runSystemHook(System::kFrameBegin, [](System& s) { s.frameBegin(); });
    // Comes before physics and updates, so a component that starts here gets its first update in
    // the same frame.
    runStarts();
    auto physicsStart = std::chrono::steady_clock::now();
    runPhysics();
    physicsSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - physicsStart).count();
    runHook(HookList::Update);
    runSystemHook(System::kUpdate, [](System& s) { s.update(); });
    scheduler_.run();
    runHook(HookList::LateUpdate);
    runSystemHook(System::kLateUpdate, [](System& s) { s.lateUpdate(); });
    runSystemHook(System::kRender, [](System& s) { s.render(); });
    // Comes after rendering, so an object passed to destroy() earlier in the frame still takes
    // part in the rest of it.
    runDestroys();
    runSystemHook(System::kFrameEnd, [](System& s) { s.frameEnd(); });
    log_.flush();
}

// ---- spawning -----------------------------------------------------------------------

namespace {

struct CopyPair {
    const GameObject* from;
    GameObject* to;
};

}  // namespace

GameObject& Engine::spawn(const GameObject& original, GameObject* parent) {
    return spawn(original, original.transform.position(), original.transform.rotation(), parent);
}

// Copies a subtree in two passes: build makes all objects and bare components, then the registered
// fields are copied, because a field may refer to an object built later. No hook of the copies
// runs until the tree is complete, attached and placed.
GameObject& Engine::spawn(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    Scene& scene = parent ? parent->scene() : (scene_ ? *scene_ : original.scene());
    std::vector<CopyPair> pairs;
    auto build = [&](auto& self, const GameObject& src, GameObject* dstParent) -> std::unique_ptr<GameObject> {
        auto dst = std::make_unique<GameObject>(scene, src.name);
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->activeSelf_ = src.activeSelf_;
        dst->parent_ = dstParent;
        dst->transform.localPosition_ = src.transform.localPosition_;
        dst->transform.localRotation_ = src.transform.localRotation_;
        dst->transform.localScale_ = src.transform.localScale_;
        pairs.push_back({&src, dst.get()});
        for (auto& c : src.components_) {
            if (c->destroying_) continue;
            if (!c->type_ || !c->type_->make) {
                log_.print("spawn: {} on {} cannot be copied (type not registered)", c->typeName(), src.path());
                continue;
            }
            auto copy = c->type_->make();
            copy->type_ = c->type_;
            copy->enabled_ = c->enabled_;
            copy->object_ = dst.get();
            dst->components_.push_back(std::move(copy));
        }
        for (auto& ch : src.children_)
            if (!ch->destroyPending_) dst->children_.push_back(self(self, *ch, dst.get()));
        return dst;
    };
    std::unique_ptr<GameObject> root = build(build, original, parent);
    // References within the copied subtree move to the copies, and others stay: a field naming the
    // original's own child gets the copied child, one naming an outside object keeps it.
    ObjectRemap remap = [&pairs](GameObject* g) -> GameObject* {
        for (auto& p : pairs)
            if (p.from == g) return p.to;
        return g;
    };
    for (auto& p : pairs) {
        std::size_t j = 0;
        for (auto& c : p.from->components_) {
            // Must skip the same components as build did, or `j` would pair a source with the
            // wrong copy.
            if (c->destroying_ || !c->type_ || !c->type_->make) continue;
            Component& to = *p.to->components_[j++];
            // Follows the base types, so inherited fields are copied too.
            for (const TypeInfo* t = c->type_; t; t = t->base)
                for (auto& [name, f] : t->fields) f->copy(*c, to, remap);
        }
    }
    // Taken before the move below empties `root`; the object itself stays at the same address.
    GameObject& ref = *root;
    (parent ? parent->children_ : scene.roots_).push_back(std::move(root));
    GameObject::shapeChanged();
    // Set after attaching, since the local values for a world position depend on the parent.
    ref.transform.setPosition(position);
    ref.transform.setRotation(rotation);
    bool parentActive = !parent || parent->activeInHierarchy_;
    // Under an inactive parent or in a scene not yet loaded, the copy stays inactive and its hooks
    // wait for a later activation.
    if (scene.loaded_ && parentActive && ref.activeSelf_) activate(ref);
    return ref;
}

}  // namespace engine
