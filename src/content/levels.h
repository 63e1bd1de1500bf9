// The level templates the gameplay screen spawns, index = zero-based level (GameConstants::CurrentLevel).
// Shipped levels are data files (assets/levels, format in docs/levels.md) checked by the level validator; a file
// that fails the check still takes its place in the list, as a template that logs the validator's message and
// builds an empty level, so that the game refuses it without crashing or reading out of range.
#pragma once

#include <vector>

#include "engine/core/template.h"

namespace content {

// The current level list: the override when one is set, else the shipped levels (loaded once per process).
std::vector<engine::TemplateRef> levelTemplates();
// Puts these templates in place of the shipped ones for every gameplay screen built from now on (tests and
// tools); an empty list restores the shipped levels.
void overrideLevelTemplates(std::vector<engine::TemplateRef> levels);

}  // namespace content
