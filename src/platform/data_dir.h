// Where the game keeps its files (stored preferences, analytics): the directory given on the command line
// (--data-dir), else $XDG_DATA_HOME/<product>, else $HOME/.local/share/<product>, as desktop Linux programs do.
// A runner resolves it once at start-up and checks it with ensureWritable before opening anything in it, so that
// a bad directory is reported once, by name, rather than as a string of failures from each user of it. A directory
// on a full disk is no reason not to start (a phone's storage fills up): the runner starts the game, which then
// saves nothing this run and tells the player so.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The data directory for `product` ("Checkpoint"). `explicitDir`, when not empty, wins and is returned as given.
// An XDG_DATA_HOME that is empty or not absolute is ignored, as the XDG rules say. When neither it nor HOME is
// usable, returns an empty path and says so in `error` (when given). `product` must be a plain directory name.
std::filesystem::path resolveDataDir(const std::filesystem::path& explicitDir, std::string_view product,
                                     std::string* error = nullptr);

// Creates `dir` with its parents if need be and proves it writable by creating, writing and removing a probe
// file. On failure returns false and, when `error` is given, sets a sentence naming the directory and the reason;
// `diskFull`, when given, says whether the only fault is that the disk takes no more bytes (ENOSPC, or EDQUOT: the
// user's quota is full), the directory being there and otherwise fine.
bool ensureWritable(const std::filesystem::path& dir, std::string* error, bool* diskFull = nullptr);

}  // namespace platform
