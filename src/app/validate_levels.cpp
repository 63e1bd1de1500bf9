#include "app/validate_levels.h"

#include <set>

#include "content/level_loader.h"

namespace app {

int validateLevels(const std::string& dir, std::ostream& out) {
  const std::filesystem::path folder = dir.empty() ? content::defaultLevelsDir() : std::filesystem::path(dir);
  const content::LevelFolder levels = content::loadLevelFolder(folder);
  const std::vector<content::LevelFault> faults = levels.allFaults();
  std::set<std::string> files;
  for (const content::LevelFault& f : faults) {
    out << content::describe(f) << "\n";
    files.insert(f.file);
  }
  out << "checked " << levels.levels.size() << (levels.levels.size() == 1 ? " level" : " levels") << " in "
      << content::displayedName(folder.string()) << ": ";
  if (faults.empty())
    out << "no faults\n";
  else
    out << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in " << files.size()
        << (files.size() == 1 ? " file" : " files") << "\n";
  return faults.empty() ? 0 : 1;
}

}  // namespace app
