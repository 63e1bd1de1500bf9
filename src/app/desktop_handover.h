// How `checkpoint` opens a window without carrying the desktop in every process. The dynamic linker maps every
// library a binary names when it starts, used or not: SDL2 alone brings X11, Wayland, the sound servers' clients
// and their dependencies, FFmpeg every codec it was built with. So the window lives in a binary of its own,
// checkpoint-desktop, beside this one, and `checkpoint` becomes it (execv) when a window is asked for: the same
// process id, arguments, standard streams and environment, no shell. The headless game, the bot, the level
// validator and every tool run on `checkpoint` and never map a library of the desktop (docs/architecture.md,
// "Two binaries").
#pragma once

#include <filesystem>
#include <string>

#include "app/options.h"

namespace app {

inline constexpr const char* kDesktopBinaryName = "checkpoint-desktop";

// checkpoint-desktop's path: in the folder of the running executable as the kernel names it (/proc/self/exe,
// symbolic links resolved, so that a link to checkpoint from elsewhere still finds its sibling; never the PATH or
// the working directory). Empty, with the reason in `why`, when the running executable cannot be named.
std::filesystem::path desktopBinaryPath(std::string* why);

// Replaces this process with checkpoint-desktop, the arguments as given. Returns only when that cannot be done,
// after one line on stderr that names the path and what to do instead; the exit code is then 1.
int handOverToDesktop(const Options& options, char** argv);

}  // namespace app
