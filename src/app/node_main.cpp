// checkpoint-node.js: the headless game built for Node.js, to hold the browser build's engine and game to the
// native build (the same autoplay report, line for line). Node has no window and no IndexedDB: only the game's
// headless modes run here (--autoplay, --validate-levels, --headless with --control), on the real file system,
// through the same command as the native `checkpoint`.
#include <iostream>

#include "app/command.h"

int main(int argc, char** argv) {
  return app::runCommand(argc, argv, [](const app::Options&, char**) {
    std::cerr << "checkpoint-node: Node has no window; run it with --headless, --autoplay or --validate-levels\n";
    return 2;
  });
}
