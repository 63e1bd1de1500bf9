// The playable officers: who each one is (name and description) and what each one looks like, built in code
// from the engine's shapes. The character stage shows every officer, and every level dresses the officer who
// guards its jail cell as the one the player chose, so a character bought on the stage is the one met in play.
// Both build the model through buildOfficer: what the stage shows is exactly what the level shows.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace content {

struct OfficerLook {
  engine::Rgba uniform;
  engine::Rgba trousers;
  engine::Rgba skin;
  engine::Rgba hat;
  engine::Rgba accent;  // badge, belt, tie
  enum class Hat { PeakedCap, Beret, Helmet, None } hatKind;
  bool reflectiveBand = false;  // a vest band round the chest
  bool dog = false;             // a sniffer dog at the officer's side
};

struct Officer {
  const char* name;
  const char* info;
  OfficerLook look;
};

// The officers in browsing order; the index is the character index of the wallet's prices, the stored unlock
// keys and GameConstants::CurrentSelectedCharacter.
const std::vector<Officer>& officers();

// Officer `index`'s model as children of `model`: standing with its feet at y 0, its front towards -z (the
// stage camera's side). `index` must name an officer (checkedOfficer).
void buildOfficer(engine::SceneObject& model, std::size_t index);

// `index` when it names an officer; otherwise one error line naming the index and `who` asked for it, and 0, so
// that a bad index dresses the officer as the first character instead of reading past the list.
std::size_t checkedOfficer(int index, std::string_view who, engine::Log& log);

}  // namespace content
