// MoviePlayer: what shows a brand video full screen. The application service checks the file (a name inside
// the movies folder, present and readable) and then hands it to the platform's player, if it has one: headless
// has none (the movie counts as played at once), the desktop decodes and shows it.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class MoviePlayer {
 public:
  virtual ~MoviePlayer();
  // Plays `file` to its end: black background, aspect kept, no controls, not skippable. False, with the reason
  // in `why`, when it cannot be decoded at all; the game then skips it as it skips a missing file.
  virtual bool play(const std::filesystem::path& file, std::string* why) = 0;
};

}  // namespace platform
