// What the command line asks of a run (see runner.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bayguard {

struct RunOptions {
    bool headless = false;
    int fps = 60;
    std::optional<double> seconds;
    std::optional<std::uint64_t> frames;
    std::optional<std::string> until;
    std::optional<std::string> scene;      // name or build index
    std::optional<std::string> sceneFile;
    std::optional<std::string> replay;
    std::optional<std::string> record;
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
    std::string platform = "linux";
    std::optional<std::string> screenshot;
    std::optional<double> at;
    std::optional<int> width, height;
    bool fullscreen = false;
    bool verbose = false;
    std::optional<int> level;  // play this level as if chosen in the level select
    int vehicle = 1;           // with --level: the vehicle, counted from 1
    bool autoplay = false;     // the built-in player plays
};

struct StoreCommand {
    std::string action;  // list, get, set, clear
    std::string key, value;
    std::optional<std::string> dataDir;
};

struct Command {
    enum class Kind { Run, Store, Exit } kind = Kind::Run;
    RunOptions run;
    StoreCommand store;
    int exitCode = 0;  // for Kind::Exit (help, version, bad arguments)
};

// Parses argv; prints help, version and argument errors itself.
[[nodiscard]] Command parseCommandLine(int argc, char** argv);

}  // namespace bayguard
