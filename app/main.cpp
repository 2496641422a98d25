// Bayguard's entry point: the command line picks a run or a store command.
#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/runner.h"
#include "app/store_command.h"

int main(int argc, char** argv) {
    bayguard::Command cmd = bayguard::parseCommandLine(argc, argv);
    switch (cmd.kind) {
        case bayguard::Command::Kind::Exit: return cmd.exitCode;
        case bayguard::Command::Kind::Store: return bayguard::runStoreCommand(cmd.store);
        case bayguard::Command::Kind::Run: break;
    }
    bayguard::RunOptions options = cmd.run;
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!options.headless && display) {
        std::fprintf(stderr, "bayguard: this build has no game window yet; running headless\n");
    }
    options.headless = true;
    return bayguard::runHeadless(options);
}
