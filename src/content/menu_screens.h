// The menu screens and the message popup: main menu, level selection, character selection with its stage, shop
// and settings. Each template is laid out in its own file (screen_*.cpp) apart from the screen's behaviour
// (src/screens), so a screen can be laid out anew without touching its logic.
//
// Layout: every screen is a canvas of reference size 1920x1080 whose pieces are pinned to the edge, corner or
// centre they belong to with a fixed size (content::Pin), so that from a 4:3 tablet to a 20:9 phone the back
// button stays top-left, the coins top-right and the main action in the middle, nothing overlaps and every
// button stays large enough for a thumb.
#pragma once

#include "engine/core/template.h"
#include "engine/core/world.h"

namespace content {

// Canvas sort orders of the menus and the popup: the menus under the loading cover, the popup over everything.
constexpr int kMenuLayer = 0;
constexpr int kPopupLayer = 200;

// "MainMenuCanvas", holding the four screens it opens.
engine::TemplateRef mainMenuScreen();
engine::TemplateRef levelSelectionScreen();      // "LevelSelection"
engine::TemplateRef characterSelectionScreen();  // "CharacterSelection"
engine::TemplateRef shopScreen();                // "Shop"
engine::TemplateRef settingsScreen();            // "Settings"
engine::TemplateRef dialogPopup();               // the named resource "Dialoug Popup"

// The character stage of the main scene ("CharacterStage"), switched off until character selection opens it:
// the character list with every character's model, and the stage camera.
engine::SceneObject& buildCharacterStage(engine::World& world);

}  // namespace content
