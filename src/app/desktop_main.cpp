// checkpoint-desktop: the game with its window, sound device and brand video (SDL2, SDL2_mixer, FFmpeg). Players
// start it through `checkpoint`, which hands a window over to it with the same arguments; every other mode runs
// here too, so either binary answers any command line alike.
#include "app/command.h"
#include "app/desktop_runner.h"

int main(int argc, char** argv) {
  return app::runCommand(argc, argv, [](const app::Options& options, char**) { return app::runDesktop(options); });
}
