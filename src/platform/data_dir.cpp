// Resolving and checking the data directory (see data_dir.h for the order of the places tried).
#include "platform/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/core/assert.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string quoted(const fs::path& dir) { return "\"" + dir.string() + "\""; }

std::string reasonFor(int errorNumber) { return std::generic_category().message(errorNumber); }

}  // namespace

fs::path resolveDataDir(const fs::path& explicitDir, std::string_view product, std::string* error) {
  ENGINE_ASSERT(!product.empty() && product != "." && product != ".." && product.find('/') == std::string_view::npos,
                "resolveDataDir: the product name becomes one directory name; pass a name without '/'");
  if (!explicitDir.empty()) return explicitDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / product;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / product;
  fail(error, "no data directory: HOME and XDG_DATA_HOME are not set; pass one with --data-dir");
  return {};
}

bool ensureWritable(const fs::path& dir, std::string* error, bool* diskFull) {
  if (diskFull) *diskFull = false;
  const auto full = [diskFull](int errorNumber) {
    if (diskFull && (errorNumber == ENOSPC || errorNumber == EDQUOT)) *diskFull = true;
  };
  if (dir.empty()) return fail(error, "no data directory was given");
  std::error_code ec;
  // Checked first because create_directories would only say "Not a directory", which reads like a parent's fault.
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    return fail(error, "the data directory " + quoted(dir) + " is a file, not a directory");
  fs::create_directories(dir, ec);
  if (ec) return fail(error, "cannot create the data directory " + quoted(dir) + ": " + ec.message());

  // A probe of our own with O_EXCL: it never touches a file of the same name that someone else put there.
  const fs::path probe = dir / (".write-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int openErrno = errno;
    full(openErrno);
    return fail(error, "the data directory " + quoted(dir) + " is not writable: " + reasonFor(openErrno));
  }
  // Writing a byte as well catches a full disk, where creating an empty file still succeeds.
  const char byte = 0;
  const bool written = ::write(fd, &byte, 1) == 1;
  const int writeErrno = errno;
  ::close(fd);
  const bool removed = ::unlink(probe.c_str()) == 0;
  const int unlinkErrno = errno;
  if (!written) {
    full(writeErrno);
    return fail(error, "the data directory " + quoted(dir) + " cannot be written to: " + reasonFor(writeErrno));
  }
  if (!removed)
    return fail(error, "the data directory " + quoted(dir) +
                           " does not let the game remove its files: " + reasonFor(unlinkErrno));
  return true;
}

}  // namespace platform
