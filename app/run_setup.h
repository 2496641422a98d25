// What both runners do before their first frame: check the options, read the replay,
// make the engine and give it the stored settings.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/input/input_event.h"

namespace bayguard {

struct PreparedRun {
    std::optional<std::regex> until;
    std::vector<engine::InputEvent> replay;
    std::unique_ptr<engine::Engine> engine;
};

// Nothing (after saying why on standard error) when an option, the replay, the scene
// list or the store is bad: the runner then exits with status 2.
[[nodiscard]] std::optional<PreparedRun> prepareRun(const RunOptions& options, bool headless, std::uint64_t defaultSeed);

// The end of every run: says when an --until pattern was not seen, writes the --record
// file and flushes the store; returns the exit status (2 when the record is lost).
[[nodiscard]] int finishRun(const RunOptions& options, engine::Engine& engine, int status);

// Whether an --until pattern matches a log line. The pattern sees at most the first
// kUntilTextLimit characters of the line: the library's matcher recurses once per
// character, so a long line could run it out of stack.
constexpr std::size_t kUntilTextLimit = 1024;
[[nodiscard]] bool untilMatches(const std::regex& pattern, std::string_view line);

// A line on standard error, for messages of the runners themselves.
void say(const std::string& line);

}  // namespace bayguard
