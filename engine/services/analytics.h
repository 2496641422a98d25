// Design events of the game (level started, paused, completed, failed; screens shown):
// each is logged as "analytics: NAME" and appended as one JSON object a line to
// analytics.jsonl in the data directory, e.g. {"event":"GameStarted_3","t":12.35,"frame":742}.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class Analytics : public System {
public:
    explicit Analytics(Engine& engine);
    // The engine's analytics, added on first use.
    static Analytics& of(Engine& engine);

    void designEvent(std::string_view name);
    void designEvent(std::string_view name, double value);

    // Where events go; empty when the engine has no data directory.
    [[nodiscard]] const std::filesystem::path& file() const { return path_; }
    [[nodiscard]] std::size_t sent() const { return sent_; }

private:
    void send(std::string_view name, const double* value);

    Engine& engine_;
    std::filesystem::path path_;
    std::ofstream out_;
    bool tried_ = false;
    std::size_t sent_ = 0;
};

}  // namespace engine
