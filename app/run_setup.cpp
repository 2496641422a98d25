// The shared start of a run; every failure here is bad arguments or bad data (exit 2).
#include "app/run_setup.h"

#include <cstdio>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/bootstrap.h"
#include "app/runner.h"
#include "engine/core/data_error.h"
#include "engine/input/input.h"
#include "engine/input/replay.h"
#include "engine/store/store.h"
#include "game/progress/player_options.h"
#include "game/bot/autoplay.h"

namespace bayguard {

namespace {
// Sets a run up and closes it down. prepareRun checks the options, compiles the --until pattern,
// reads the replay, makes the engine and opens the store, in that order; the first failure is
// printed and gives an empty result. untilMatches then tests log lines against the pattern during
// the run, and finishRun writes the record, flushes the store and settles the exit status.
constexpr std::size_t kUntilPatternLimit = 256;
// The library's backtracking matcher takes exponential time on patterns like (a|aa)*b;
// its polynomial one (no back-references) takes time in proportion to the text.
#ifdef _GLIBCXX_RELEASE
constexpr auto kUntilSyntax = std::regex::ECMAScript | std::regex_constants::__polynomial;
#else
constexpr auto kUntilSyntax = std::regex::ECMAScript;
#endif
}  // namespace

bool untilMatches(const std::regex& pattern, std::string_view line) {
    if (line.size() > kUntilTextLimit) line = line.substr(0, kUntilTextLimit);
    try {
        return std::regex_search(line.begin(), line.end(), pattern);
    } catch (const std::regex_error&) {
        return false;  // the matcher gave up (too complex for this line): not a match
    }
}

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::optional<PreparedRun> prepareRun(const RunOptions& o, bool headless, std::uint64_t defaultSeed) {
    if (auto bad = checkPictureOptions(o, headless)) {
        say("bayguard: " + *bad);
        return std::nullopt;
    }
    PreparedRun run;
    if (o.until) {
        // Checked before compiling, so an overlong pattern never reaches the regex compiler.
        if (o.until->size() > kUntilPatternLimit) {
            say(fmt::format("bayguard: --until: a pattern is at most {} characters, this one has {}", kUntilPatternLimit,
                            o.until->size()));
            return std::nullopt;
        }
        try {
            run.until.emplace(*o.until, kUntilSyntax);
        } catch (const std::regex_error& e) {
            say(fmt::format("bayguard: --until: not a valid pattern: {}", e.what()));
            return std::nullopt;
        }
    }
    // One handler covers the replay file and the scene list that makeEngine loads, as both report
    // bad data as DataError.
    try {
        if (o.replay) run.replay = engine::readReplayFile(*o.replay, *o.replay);
        engine::EngineConfig config;
        config.seed = o.seed.value_or(defaultSeed);
        config.headless = headless;
        config.platform = o.platform;
        config.logDebugToStderr = o.verbose;
        config.dataDir = o.dataDir ? std::filesystem::path(*o.dataDir) : defaultDataDir();
        run.engine = makeEngine(config);
    } catch (const engine::DataError& e) {
        say(e.what());
        return std::nullopt;
    }
    engine::Engine& eng = *run.engine;
    // The logger keeps a reference to the engine, not to run: the engine sits on the heap, so
    // returning run by move leaves the reference valid.
    auto opened = engine::Store::open(eng.config().dataDir / "settings.db", [&eng](std::string_view l) { eng.log().write(l); });
    if (!opened.store) {
        say("bayguard: " + opened.error);
        return std::nullopt;
    }
    eng.setStore(std::move(opened.store));
    player_options::apply(eng);  // the player's volumes and frame-rate display from the start
    if (o.autoplay) bot::AutoplayBot::of(eng).setPlaying(true);
    return run;
}

int finishRun(const RunOptions& o, engine::Engine& eng, int status) {
    // RunLoop gives 1 only when a pattern was set, so o.until has a value here.
    if (status == 1) say(fmt::format("bayguard: --until \"{}\" was not seen", *o.until));
    if (o.record) {
        std::ofstream out(*o.record);
        out << engine::replayJson(engine::Input::of(eng).applied()).dump(2) << '\n';
        // Testing the stream after writing also catches a file that could not be opened.
        if (!out) {
            say("bayguard: cannot write the replay file " + *o.record);
            // Only a success becomes 2; an unseen pattern keeps its 1.
            if (status == 0) status = 2;
        }
    }
    eng.store().flush();
    return status;
}

}  // namespace bayguard
