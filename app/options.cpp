// The command line, on CLI11.
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/input_help.h"

namespace bayguard {

namespace {

// Counts and seeds: decimal digits only (no sign, no exponent), within 64 bits and `max`.
CLI::Validator wholeNumber(std::uint64_t min, std::uint64_t max) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // message. The bounds are captured by value because the validator outlives this call.
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            // from_chars stops at the first character that is no digit and sets ec when the number
            // overflows: "12x" leaves end before the x, and 18446744073709551616 is out of range.
            std::uint64_t n = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            // Leading zeros pass, so "007" is 7, while "0" is refused when min is 1.
            if (!digits || ec != std::errc() || end != text.data() + text.size() || n < min || n > max)
                return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                       ", got \"" + text.substr(0, 40) + "\"";
            return "";
        },
        "WHOLE NUMBER");
}

// Times in seconds: a finite number, above 0 (or 0 itself when `zeroAllowed`).
CLI::Validator seconds(bool zeroAllowed) {
    return CLI::Validator(
        [zeroAllowed](std::string& text) -> std::string {
            // strtod also reads forms such as "1e3", "inf" and "nan", so parsing alone does not
            // settle whether the text is acceptable.
            char* end = nullptr;
            double d = std::strtod(text.c_str(), &end);
            // The whole text must be used up: "5s" stops at the s and fails, and text with no
            // number leaves end at its start.
            bool whole = !text.empty() && end == text.c_str() + text.size();
            // The isfinite test has to stay, since nan makes each of the comparisons after it
            // false and would otherwise pass.
            if (!whole || !std::isfinite(d) || d < 0 || (d == 0 && !zeroAllowed) || d > 1e9)
                return std::string("expected a number of seconds ") + (zeroAllowed ? "from 0" : "above 0") +
                       " up to 1e9, got \"" + text.substr(0, 40) + "\"";
            return "";
        },
        "SECONDS");
}

}  // namespace

// Binds each option to a field of cmd by reference, so a parse fills the result directly and an
// option not given keeps its default from options.h. The kind starts as Run and changes just for
// store or for an early exit.
Command parseCommandLine(int argc, char** argv) {
    Command cmd;
    RunOptions& o = cmd.run;
    CLI::App app{"Bayguard: rescue civilians from a flooded city and fight enemy robots.", "bayguard"};
    app.set_version_flag("--version", std::string("bayguard ") + BAYGUARD_VERSION);
    app.footer(inputHelpText());

    app.add_flag("--headless", o.headless, "no window and no sound device; fixed frame time");
    app.add_option("--fps", o.fps, "headless frame rate: each frame advances real time by 1/N s")->check(CLI::Range(1, 1000));
    app.add_option("--seconds", o.seconds, "stop after S seconds of real time")->check(seconds(false));
    app.add_option("--frames", o.frames, "stop after N frames")->check(wholeNumber(1, UINT64_MAX));
    app.add_option("--until", o.until, "stop at the end of the first frame whose log lines match REGEX");
    // The pointer is kept so that --scene-file and --level can each exclude --scene; --level
    // together with --scene-file stays allowed.
    auto* scene = app.add_option("--scene", o.scene, "start in this scene of the scene list (name or build index)");
    app.add_option("--scene-file", o.sceneFile, "start in the scene of this file")->excludes(scene);
    app.add_option("--replay", o.replay, "feed the input events of FILE");
    app.add_option("--record", o.record, "write the input of this run as a replay file");
    app.add_option("--data-dir", o.dataDir, "where the stored settings, the log and the analytics events live");
    app.add_option("--seed", o.seed, "seed of every random source")->check(wholeNumber(0, UINT64_MAX));
    app.add_option("--platform", o.platform, "behave as on a phone (android: the Back key is Escape)")
        ->check(CLI::IsMember({"linux", "android"}));
    app.add_option("--screenshot", o.screenshot, "write a PNG of the frame at --at seconds of real time");
    app.add_option("--at", o.at, "when to take the screenshot, in seconds of real time")->check(seconds(true));
    app.add_option("--width", o.width, "window or offscreen width (default 1280)")->check(CLI::Range(16, 16384));
    app.add_option("--height", o.height, "window or offscreen height (default 720)")->check(CLI::Range(16, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "windowed runner only");
    app.add_flag("--verbose", o.verbose, "debug lines (per-frame diagnostics) on standard error too; bayguard.log always has them");
    auto* level = app.add_option("--level", o.level, "play level N as if chosen in the level select (GamePlay, or the --scene-file level scene)")
                      ->excludes(scene);
    // No range is checked here: the number of vehicles depends on the level scene, so chooseLevel
    // checks it once the file is known.
    app.add_option("--vehicle", o.vehicle, "with --level: the vehicle K, counted from 1 (default 1)")->needs(level);
    app.add_flag("--autoplay", o.autoplay, "the built-in player plays (headless or in the window)");

    StoreCommand& s = cmd.store;
    auto* store = app.add_subcommand("store", "read or change the stored settings (never while a game holds them)");
    // Exactly one action must follow, so a bare "store" is a parse error and exits with 2.
    store->require_subcommand(1);
    store->add_option("--data-dir", s.dataDir, "the data directory");
    // The callbacks run inside app.parse, while s is still alive, which is why capturing it by
    // reference works.
    store->add_subcommand("list", "print every stored key, sorted")->callback([&] { s.action = "list"; });
    auto* get = store->add_subcommand("get", "print one key's value");
    get->add_option("KEY", s.key)->required();
    get->callback([&] { s.action = "get"; });
    auto* set = store->add_subcommand("set", "store a value (an int unless it has a decimal point or is quoted)");
    set->add_option("KEY", s.key)->required();
    set->add_option("VALUE", s.value)->required();
    set->callback([&] { s.action = "set"; });
    store->add_subcommand("clear", "delete every key")->callback([&] { s.action = "clear"; });
    // The {} is an empty filter and yields every defined subcommand; without an argument the call
    // would give just the parsed ones, none so far. Both "store --data-dir D list" and "store list
    // --data-dir D" thus fill the same field.
    for (auto* sub : store->get_subcommands({}))
        sub->add_option("--data-dir", s.dataDir, "the data directory");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Help and version arrive as Success, which derives from ParseError, so this handler must
        // stay ahead of the next one.
        cmd.kind = Command::Kind::Exit;
        cmd.exitCode = app.exit(e);
        return cmd;
    } catch (const CLI::ParseError& e) {
        // exit prints the message; its return value is dropped because the program's own status
        // for bad arguments is 2.
        app.exit(e);
        cmd.kind = Command::Kind::Exit;
        cmd.exitCode = 2;
        return cmd;
    }
    if (store->parsed()) cmd.kind = Command::Kind::Store;
    return cmd;
}

}  // namespace bayguard
