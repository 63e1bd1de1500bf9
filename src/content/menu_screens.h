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

// Canvas sort orders of the menus, the loading cover and the popup: the menus under the cover (the screens over a
// level in between, content/gameplay_screen.h), the popup over everything.
constexpr int kMenuLayer = 0;
constexpr int kLoadingLayer = 100;
constexpr int kPopupLayer = 200;

// "MainMenuCanvas", holding the four screens it opens.
engine::TemplateRef mainMenuScreen();
engine::TemplateRef levelSelectionScreen();      // "LevelSelection"
engine::TemplateRef characterSelectionScreen();  // "CharacterSelection"
engine::TemplateRef shopScreen();                // "Shop"
engine::TemplateRef settingsScreen();            // "Settings"
engine::TemplateRef dialogPopup();               // the named resource "Dialoug Popup"
engine::TemplateRef loadingScreen();             // the named resource "Loading-Screen"

// The checkpoint hall behind the main menu and the screens opened over it ("Scenery", under `parent`), with its
// camera: built with each main menu and gone with it.
void addMenuScenery(engine::SceneObject& parent);

// The character stage of the main scene ("CharacterStage"), switched off until character selection opens it:
// the character list with every character's model, and the stage camera.
engine::SceneObject& buildCharacterStage(engine::World& world);

}  // namespace content
