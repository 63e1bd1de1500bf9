#include <utility>

#include "content/levels.h"

namespace content {

namespace {
std::vector<engine::TemplateRef>& overrideList() {
  static std::vector<engine::TemplateRef> list;
  return list;
}
}  // namespace

// The shipped levels arrive with the level loader; until then only an override provides levels.
std::vector<engine::TemplateRef> levelTemplates() { return overrideList(); }

void overrideLevelTemplates(std::vector<engine::TemplateRef> levels) { overrideList() = std::move(levels); }

}  // namespace content
