// Kept beside the command line so --help always shows the mapping in force.
#include "app/input_help.h"

namespace bayguard {

std::string inputHelpText() {
    return "Keyboard (desktop):\n"
           "  K                 win the level at once (a developer shortcut)\n"
           "  Escape            back (on --platform android the Back key)\n"
           "\n"
           "Exit status: 0 done, 1 an --until pattern was not seen, 2 bad arguments or bad data.\n";
}

}  // namespace bayguard
