// Replay files: a JSON array of input events ordered by time (see runner.md).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/input_event.h"

namespace engine {

// Throws DataError naming the file, the event's JSON pointer and what is wrong.
[[nodiscard]] std::vector<InputEvent> parseReplay(const nlohmann::json& doc, std::string_view shownName);
[[nodiscard]] std::vector<InputEvent> readReplayFile(const std::filesystem::path& file, std::string_view shownName);
[[nodiscard]] nlohmann::json replayJson(const std::vector<InputEvent>& events);

// Feeds a replay's events to an engine's input as their time comes.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::vector<InputEvent> events);
    // The events due at the start of frame `frame`, whose real time is `realTime`.
    [[nodiscard]] std::vector<InputEvent> due(std::uint64_t frame, double realTime);
    [[nodiscard]] bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace engine
