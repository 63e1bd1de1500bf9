// The main menu: title in the middle of the top, sound and settings top-left, coins top-right, the pulsing play
// button in the centre with the shop and the characters under it, rate and more apps in the bottom corners, beside the
// banner.
#include "ads/AdsManager.h"
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "screens/MainMenuUIHandler.h"
#include "screens/SimpleButtonScaleUIHandler.h"

namespace content {

engine::TemplateRef mainMenuScreen() {
  engine::TemplateRef levels = levelSelectionScreen(), shop = shopScreen(), settings = settingsScreen(),
                      characters = characterSelectionScreen();
  return engine::makeTemplate("MainMenuCanvas", [=](engine::SceneObject& root) {
    makeCanvas(root, kMenuLayer);
    auto& menu = root.addComponent<game::MainMenuUIHandler>();
    addBackdrop(root);
    // Under the top row of buttons, so that a 4:3 screen, the narrowest, keeps the title clear of them.
    addLabel(root, "TitleText", "Checkpoint", {{0.5f, 1}, {0, -255}, {800, 140}}, 110);
    addLabel(root, "Subtitle", "Border security, one traveller at a time", {{0.5f, 1}, {0, -360}, {900, 60}}, 36)
        .color = palette::kMutedText;

    // The two sound buttons share one place: the one that is shown says what pressing it does. A new menu
    // always shows "Sound: On".
    menu.SoundOnBtn = addMenuButton(root, "SoundOnBtn", "Sound: On", topLeft({240, 130}), palette::kSecondary, 40);
    menu.SoundOffBtn = addMenuButton(root, "SoundOffBtn", "Sound: Off", topLeft({240, 130}), palette::kSecondary, 40);
    menu.SoundOffBtn->object().setActive(false);
    menu.SettingsBtn =
        addMenuButton(root, "SettingsBtn", "Settings", topLeft({240, 130}, 270), palette::kSecondary, 40);
    addCoinCounter(root);

    menu.PlayBtn = addMenuButton(root, "PlayBtn", "Play", centred({0, -30}, {520, 180}), palette::kPrimary, 72);
    menu.PlayBtn->object().addComponent<game::SimpleButtonScaleUIHandler>();
    menu.ShopBtn = addMenuButton(root, "ShopBtn", "Shop", centred({-200, -250}, {340, 140}));
    menu.CharacterSelectionBtn =
        addMenuButton(root, "CharacterSelectionBtn", "Officers", centred({200, -250}, {340, 140}));
    // Narrow enough to stay beside the banner on a 4:3 screen, the narrowest, where it reaches furthest out.
    menu.RateUsBtn = addMenuButton(root, "RateUsBtn", "Rate Us", bottomLeft({220, 130}), palette::kPanel, 36);
    menu.MoreAppsBtn = addMenuButton(root, "MoreAppsBtn", "More Games", bottomRight({220, 130}), palette::kPanel, 36);
    // What the scene binds to them beyond the click sound: the advertising manager's rate dialog and the
    // brand's other games.
    menu.RateUsBtn->addListener([] {
      if (game::AdsManager::Instance) game::AdsManager::Instance->ShowRateDialoug();
    });
    menu.MoreAppsBtn->addListener([] {
      if (game::AdsManager::Instance) game::AdsManager::Instance->OpenMoreApps();
    });

    menu.LevelSelection = levels;
    menu.Shop = shop;
    menu.Settings = settings;
    menu.CharacterSelection = characters;
  });
}

}  // namespace content
