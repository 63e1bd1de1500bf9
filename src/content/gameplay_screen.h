// The gameplay screen ("GameplayCanvas") and the three screens the level controller opens over a level: pause,
// level complete and level failed. The layouts live here, apart from the screens' behaviours (src/screens), so
// that the screens can be laid out anew without touching their logic.
#pragma once

#include "engine/core/template.h"
#include "engine/render/texture.h"

namespace content {

// Above the heads-up display and the level's own interface, under the loading cover and the popups.
constexpr int kLevelScreenLayer = 50;

// The heads-up display of play with the level controller on its root; its level list is read from
// content::levelTemplates() each time the screen is built.
engine::TemplateRef gameplayScreen();
engine::TemplateRef pauseMenu();
engine::TemplateRef levelCompleteMenu();
engine::TemplateRef levelFailMenu();
// The desk laptop's idle screen, drawn at run time.
engine::TextureRef idleLaptopPicture();

}  // namespace content
