// checkpoint: the game's command. A window by default, opened by checkpoint-desktop beside this binary, which this
// process becomes (desktop_handover.h); --headless runs the game here, with no window and no sound device, and no
// display, sound or video library ever loaded.
#include "app/command.h"
#include "app/desktop_handover.h"

int main(int argc, char** argv) { return app::runCommand(argc, argv, app::handOverToDesktop); }
