// Pending loads are built, then switched in at the end of a frame; a background load is
// built at the end of the frame that asked for it and switched in one frame later.
#include "engine/scene/scene_manager.h"

#include "engine/scene/scene_loader.h"

namespace engine {

// Keeps at most one pending request, which the deferred loads set and frameEnd carries out. A name
// is looked up in the scene list for its build index, and the index gives the file; a failed
// lookup leaves the pending request as it was. frameEnd builds the scene first and installs it
// after, so a build that throws SceneError switches nothing. The Now variants bypass the request
// and build and install within the call, so the error reaches their caller.
SceneManager& SceneManager::of(Engine& engine) {
    if (auto* m = engine.system<SceneManager>()) return *m;
    const std::filesystem::path& dir = engine.config().contentDir;
    std::error_code ec;
    SceneList list = std::filesystem::exists(dir / "scenes.json", ec) ? SceneList::load(dir) : SceneList{};
    return engine.addSystem(std::make_unique<SceneManager>(engine, std::move(list)));
}

int SceneManager::activeIndex() const {
    Scene* s = engine_.scene();
    // -1 stands both for no scene and for a scene without a build index, such as one loaded by
    // loadFile.
    return s ? s->buildIndex : -1;
}

std::string SceneManager::activeName() const {
    Scene* s = engine_.scene();
    return s ? s->name : std::string();
}

std::optional<SceneManager::Request> SceneManager::requestFor(int buildIndex) {
    const SceneEntry* e = list_.at(buildIndex);
    if (!e) {
        engine_.log().print("scene load: no scene with build index {}", buildIndex);
        return std::nullopt;
    }
    Request r;
    r.file = e->file;
    r.buildIndex = buildIndex;
    return r;
}

void SceneManager::load(std::string_view name) {
    auto index = list_.indexOf(name);
    if (!index) {
        engine_.log().print("scene load: no scene named \"{}\" in the scene list", name);
        return;
    }
    load(*index);
}

void SceneManager::load(int buildIndex) {
    // Of several loads asked for in one frame the last wins: load(2) and then load(5) switches
    // once, to 5.
    if (auto r = requestFor(buildIndex)) pending_ = std::move(r);
}

void SceneManager::loadFile(const std::filesystem::path& file) {
    Request r;
    r.file = file;
    pending_ = std::move(r);
}

void SceneManager::reload() {
    Scene* s = engine_.scene();
    if (!s) return;
    // A scene without a build index can only be found again by its file; index 0 is a valid entry.
    if (s->buildIndex >= 0) load(s->buildIndex);
    else loadFile(s->file);
}

std::shared_ptr<const SceneLoadProgress> SceneManager::loadAsync(std::string_view name) {
    auto index = list_.indexOf(name);
    if (!index) {
        engine_.log().print("scene load: no scene named \"{}\" in the scene list", name);
        auto p = std::make_shared<SceneLoadProgress>();
        // The caller gets a progress object even here, already failed, so it can poll the result
        // without a null check.
        p->failed = true;
        return p;
    }
    return loadAsync(*index);
}

std::shared_ptr<const SceneLoadProgress> SceneManager::loadAsync(int buildIndex) {
    auto progress = std::make_shared<SceneLoadProgress>();
    auto r = requestFor(buildIndex);
    if (!r) {
        progress->failed = true;
        return progress;
    }
    // Shared with the caller: frameEnd writes through the request's pointer while the caller holds
    // a const view.
    r->progress = progress;
    pending_ = std::move(r);
    return progress;
}

std::unique_ptr<Scene> SceneManager::build(const Request& r) {
    auto scene = buildSceneFile(engine_, r.file, shownPath(r.file));
    scene->buildIndex = r.buildIndex;
    return scene;
}

void SceneManager::install(std::unique_ptr<Scene> scene) {
    // Copied first, because the scene is moved away before the log line needs its name.
    std::string name = scene->name;
    engine_.switchScene(std::move(scene));
    engine_.log().print("scene: {}", name);
}

void SceneManager::loadNow(int buildIndex) {
    const SceneEntry* e = list_.at(buildIndex);
    if (!e) throw SceneError(shownPath(list_.entries().empty() ? "scenes.json" : list_.entries()[0].file.parent_path()),
                             "", "no scene with build index " + std::to_string(buildIndex));
    Request r;
    r.file = e->file;
    r.buildIndex = buildIndex;
    install(build(r));
}

void SceneManager::loadFileNow(const std::filesystem::path& file) {
    Request r;
    r.file = file;
    auto scene = build(r);
    // A file that is also in the scene list keeps its build index.
    for (int i = 0; i < list_.size(); ++i) {
        // With an error code, a listed file that cannot be compared counts as no match instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::equivalent(list_.at(i)->file, file, ec)) scene->buildIndex = i;
    }
    install(std::move(scene));
}

void SceneManager::fail(const SceneError& e) {
    if (onError) onError(e);
    else engine_.log().write(e.what());
}

void SceneManager::frameEnd() {
    if (!pending_) return;
    Request& r = *pending_;
    try {
        if (!r.built) r.built = build(r);
    } catch (const SceneError& e) {
        if (r.progress) r.progress->failed = true;
        // Cleared before fail, so that a load requested by onError is not wiped out.
        pending_.reset();
        fail(e);
        return;
    }
    // For a background load asked for in frame 10, the end of frame 10 builds, sets 0.9 and
    // returns; the end of frame 11 finds 0.9 and goes on to the switch. A plain load has no
    // progress object and switches at once.
    if (r.progress && r.progress->progress < 0.9f) {
        r.progress->progress = 0.9f;  // built; the switch comes at the end of the next frame
        return;
    }
    // Both are taken out before the reset, which destroys the request that r refers to. The reset
    // in turn comes before install, so a load requested during the switch stays pending.
    auto progress = r.progress;
    auto scene = std::move(r.built);
    pending_.reset();
    install(std::move(scene));
    if (progress) {
        progress->progress = 1.0f;
        progress->done = true;
    }
}

}  // namespace engine
