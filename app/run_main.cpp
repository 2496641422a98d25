// Dispatch from the command line to a runner or a store command.
#include "app/run_main.h"

#include <cstdlib>

#include "app/options.h"
#include "app/runner.h"
#include "app/store_command.h"
#include "app/window_runner.h"

namespace bayguard {

// Parses the command line, then exits, runs a store command or starts a runner, returning that
// step's status.
int runMain(int argc, char** argv) {
    Command cmd = parseCommandLine(argc, argv);
    switch (cmd.kind) {
        case Command::Kind::Exit: return cmd.exitCode;
        case Command::Kind::Store: return runStoreCommand(cmd.store);
        case Command::Kind::Run: break;
    }
    RunOptions options = cmd.run;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as no display.
    bool display = (x && *x) || (wayland && *wayland);
    if (!options.headless && display) return runWindowed(options);
    // Without a display the run falls back to headless, and the options must say so too.
    options.headless = true;
    return runHeadless(options);
}

}  // namespace bayguard
