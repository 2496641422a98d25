// Scene loading for the game: by name or build index, a reload of the loaded scene, or
// in the background with a progress value. Switches happen at the end of a frame.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/data_error.h"
#include "engine/scene/scene_list.h"

namespace engine {

// What a background load tells its caller: 0.9 once the scene is built, 1 at the switch.
struct SceneLoadProgress {
    float progress = 0;
    bool done = false;
    bool failed = false;
};

class SceneManager : public System {
public:
    SceneManager(Engine& engine, SceneList list) : engine_(engine), list_(std::move(list)) {}

    // The manager of `engine`, made on first use with the scene list of the engine's
    // content folder (an empty list when the folder has no scenes.json).
    [[nodiscard]] static SceneManager& of(Engine& engine);

    [[nodiscard]] const SceneList& list() const { return list_; }
    [[nodiscard]] int activeIndex() const;
    [[nodiscard]] std::string activeName() const;

    // Each takes effect at the end of the frame; a bad name or index is logged.
    void load(std::string_view name);
    void load(int buildIndex);
    void loadFile(const std::filesystem::path& file);
    void reload();
    std::shared_ptr<const SceneLoadProgress> loadAsync(std::string_view name);
    std::shared_ptr<const SceneLoadProgress> loadAsync(int buildIndex);

    // At once, for start-up and tests; throws SceneError.
    void loadNow(int buildIndex);
    void loadFileNow(const std::filesystem::path& file);

    // Called with the message when a scene cannot be loaded (the default logs it).
    std::function<void(const SceneError&)> onError;

    void frameEnd() override;

private:
    struct Request {
        std::filesystem::path file;
        int buildIndex = -1;
        std::shared_ptr<SceneLoadProgress> progress;  // background loads only
        std::unique_ptr<Scene> built;
    };
    [[nodiscard]] std::optional<Request> requestFor(int buildIndex);
    [[nodiscard]] std::unique_ptr<Scene> build(const Request& r);
    void install(std::unique_ptr<Scene> scene);
    void fail(const SceneError& e);

    Engine& engine_;
    SceneList list_;
    std::optional<Request> pending_;
};

}  // namespace engine
