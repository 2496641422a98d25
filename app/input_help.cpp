// Kept beside the command line so --help always shows the mapping in force.
#include "app/input_help.h"

#include "engine/input/desktop_mapping.h"

namespace bayguard {

// Builds the text that parseCommandLine hands to CLI11 as the footer of --help. The engine's
// description of its own input mapping comes first; the game's shortcuts, the menu keys and the
// exit statuses follow in one literal.
std::string inputHelpText() {
    // Just the first part follows the engine's mapping. The rest is typed by hand, so a changed
    // shortcut or exit status must be changed here too, and a row without its own \n runs into the
    // next.
    return engine::inputMappingHelp() +
           "\n"
           "Game shortcuts (desktop):\n"
           "  K                 win the level at once (a developer shortcut)\n"
           "  Q / E / T         switch to the aircraft / the jet ski / transform jet ski and robot\n"
           "  S / Down          jet ski: the lever to R and back up while held (W puts it back to F)\n"
           "  R / F             aircraft: climb / dive while held, as the on-screen lever\n"
           "  G / R             right a fallen bike / restart the scene (bike camera)\n"
           "  Escape            back (on --platform android the Back key)\n"
           "\n"
           "Menus and panels, keyboard or controller:\n"
           "  Arrows, Tab, D-pad   move the focus (Shift+Tab moves back); Left/Right step a slider\n"
           "  Return, Space, A     press the focused button\n"
           "  Escape, B            back; in a level, pause and then resume (desktop)\n"
           "  The arrows and Space work the menus while the game is paused or has no on-screen\n"
           "  controls in reach; in play they drive and fire. Tab works in play too: it shows\n"
           "  the focus (a tutorial panel's OK, then Skip tutorial) and Return presses it.\n"
           "\n"
           "Exit status: 0 done, 1 an --until pattern was not seen, 2 bad arguments or bad data.\n";
}

}  // namespace bayguard
