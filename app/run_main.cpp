// Dispatch from the command line to a runner or a store command.
#include "app/run_main.h"

#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/runner.h"
#include "app/store_command.h"

namespace bayguard {

int runMain(int argc, char** argv) {
    Command cmd = parseCommandLine(argc, argv);
    switch (cmd.kind) {
        case Command::Kind::Exit: return cmd.exitCode;
        case Command::Kind::Store: return runStoreCommand(cmd.store);
        case Command::Kind::Run: break;
    }
    RunOptions options = cmd.run;
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!options.headless && display) std::fprintf(stderr, "bayguard: this build has no game window yet; running headless\n");
    options.headless = true;
    return runHeadless(options);
}

}  // namespace bayguard
