/*
 * Reports what the level loader finds wrong in a folder: the loader does the checking, and this
 * code drops repeats, prints the rest and turns their count into the exit code.
 */
#include "app/validate_levels.h"

#include <algorithm>
#include <set>

#include "content/level_loader.h"

namespace app {

int validateLevels(const std::string& dir, std::ostream& out) {
  const std::filesystem::path folder = dir.empty() ? content::defaultLevelsDir() : std::filesystem::path(dir);
  const content::LevelFolder levels = content::loadLevelFolder(folder);
  // A fault of a layout file is found again in every level that extends it: the designer is told once.
  std::vector<content::LevelFault> faults;
  // The first of equal faults stays, so the report keeps the order of allFaults().
  for (content::LevelFault& f : levels.allFaults())
    if (std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(std::move(f));
  // A file counts once however many faults it has: three faults across two files end as "3 faults
  // in 2 files".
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
