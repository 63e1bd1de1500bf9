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
  engine::Rgba hair;
  engine::Rgba hat;
  engine::Rgba accent;  // belt, tie, badge
};

// Each officer has a build of its own (height, shoulders, girth) and what goes with the job (a clipboard, a dog,
// a magnifying glass, a torch and coffee, braid and medals), so that the six read apart by their outline alone.
struct Officer {
  const char* name;
  const char* info;
  OfficerLook look;
  void (*build)(engine::SceneObject& model, const OfficerLook& look);
};

// The officers in browsing order; the index is the character index of the wallet's prices, the stored unlock
// keys and GameConstants::CurrentSelectedCharacter.
const std::vector<Officer>& officers();

// Officer `index`'s model as children of `model`: standing with its feet at y 0, its front towards -z (the
// stage camera's side). `index` must name an officer (checkedOfficer).
void buildOfficer(engine::SceneObject& model, std::size_t index);

// The character stage's set, children of `set`: a floor, the dark back wall with a light panel framed in gold
// behind the officer (so that a navy, black or white uniform all stand out against it), and the round platform
// the officer stands on, its top at y 0.
void buildStageSet(engine::SceneObject& set);
// The stage camera's place and downward tilt (degrees): the tallest officer, cap included, stands between the
// screen's title band and the bottom panels on every landscape screen from 4:3 to 20:9.
constexpr engine::Vec3 kStageCameraPosition{0, 1.75f, -5.2f};
constexpr float kStageCameraPitch = 7;
constexpr float kStageCameraFieldOfView = 50;

// `index` when it names an officer; otherwise one error line naming the index and `who` asked for it, and 0, so
// that a bad index dresses the officer as the first character instead of reading past the list.
std::size_t checkedOfficer(int index, std::string_view who, engine::Log& log);

}  // namespace content
