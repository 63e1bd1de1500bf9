/*
 * Finds the window's binary beside the running one and replaces the process image with it, so a
 * successful handover never comes back to the caller.
 */
#include "app/desktop_handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace app {

std::filesystem::path desktopBinaryPath(std::string* why) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) {
    if (why) *why = "cannot name the running executable (/proc/self/exe): " + ec.message();
    // The empty path alone signals failure, so a caller may pass a null why.
    return {};
  }
  // Only the last component changes: /opt/game/checkpoint gives /opt/game/checkpoint-desktop.
  return self.parent_path() / kDesktopBinaryName;
}

int handOverToDesktop(const Options&, char** argv) {
  std::string why;
  const std::filesystem::path desktop = desktopBinaryPath(&why);
  if (desktop.empty()) {
    std::cerr << "checkpoint: cannot find the game window's binary: " << why
              << "; run the game headless with 'checkpoint --headless'\n";
    return 1;
  }
  // Whatever this process buffered would be lost with its image.
  std::cout.flush();
  // A null argument flushes every open C output stream, not just stdout.
  std::fflush(nullptr);
  ::execv(desktop.c_str(), argv);
  // Reached only when execv failed; errno is saved at once because the stream output below may
  // overwrite it.
  const int error = errno;
  if (error == ENOENT)
    std::cerr << "checkpoint: the game window is opened by " << kDesktopBinaryName
              << ", which is missing: " << desktop.string()
              << " (build it with 'cmake --build --preset release --target " << kDesktopBinaryName
              << "', or run the game headless with 'checkpoint --headless')\n";
  else
    std::cerr << "checkpoint: cannot start the game window's binary " << desktop.string() << ": "
              << std::strerror(error) << "\n";
  return 1;
}

}  // namespace app
