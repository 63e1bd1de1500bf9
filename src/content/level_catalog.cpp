// The level list of the game: the shipped levels, loaded and checked once per process, or the list a test or a
// tool put in their place.
#include <utility>

#include "content/level_behaviours.h"
#include "content/level_loader.h"
#include "content/levels.h"
#include "core/GameConstants.h"

namespace content {

namespace {
std::vector<engine::TemplateRef>& overrideList() {
  static std::vector<engine::TemplateRef> list;
  return list;
}
}  // namespace

std::vector<engine::TemplateRef> levelTemplates() {
  if (!overrideList().empty()) return overrideList();
  static const std::vector<engine::TemplateRef> kShipped =
      levelCatalog(loadLevelFolder(defaultLevelsDir()), gameplayBehaviours(), game::GameConstants::TotalLevelsInGame);
  return kShipped;
}

void overrideLevelTemplates(std::vector<engine::TemplateRef> levels) { overrideList() = std::move(levels); }

}  // namespace content
