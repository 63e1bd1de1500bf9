/*
 * Keeps shared templates in a map under their own names for later lookup.
 */
#include "engine/core/template.h"

#include "engine/core/log.h"

namespace engine {

// t must not be null; adding a name again replaces the earlier template.
void Resources::add(TemplateRef t) {
  std::string name = t->name;
  templates_[std::move(name)] = std::move(t);
}

TemplateRef Resources::load(std::string_view name) const {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    log_.error("Resource not found: '" + std::string(name) + "'");
    return nullptr;
  }
  return it->second;
}

}  // namespace engine
