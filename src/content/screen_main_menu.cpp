// The main menu, over the checkpoint hall (screen_scenery.cpp): the game's name in the middle of the top, sound
// and settings as icon buttons top-left, coins top-right, the pulsing play button in the centre with the shop and
// the officers under it, and rate and more games as tiles at the left and right edges, clear of the banner. The
// back key asks whether to leave the game. While a screen it opened lies over it, the menu steps back.
#include "ads/AdsManager.h"
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "screens/MainMenuUIHandler.h"
#include "screens/ScreenStack.h"
#include "screens/SimpleButtonScaleUIHandler.h"

namespace content {

engine::TemplateRef mainMenuScreen() {
  engine::TemplateRef levels = levelSelectionScreen(), shop = shopScreen(), settings = settingsScreen(),
                      characters = characterSelectionScreen();
  return engine::makeTemplate("MainMenuCanvas", [=](engine::SceneObject& root) {
    makeCanvas(root, kMenuLayer);
    auto& menu = root.addComponent<game::MainMenuUIHandler>();
    addMenuScenery(root);
    // The menu fades back when a screen it opens comes over it, and in again when that screen goes.
    auto& view = root.addComponent<engine::AnimatedView>();
    view.style = engine::AnimatedView::Style::Fade;
    view.duration = kMenuFadeSeconds;
    root.addComponent<game::HideWhenCovered>().View = view;
    onBackKey(root, [] {
      if (game::AdsManager::Instance) game::AdsManager::Instance->ShowExitMenu();
    });
    addBackdrop(root, palette::kScrim);

    // In the top row, between the icon buttons and the coins, narrow enough for a 4:3 screen.
    auto& title = addLabel(root, "TitleText", "Checkpoint", {{0.5f, 1}, {0, -(kEdge + 70)}, {880, 140}}, 110);
    title.color = palette::kText;
    addLabel(root, "Subtitle", "Border security, one traveller at a time", {{0.5f, 1}, {0, -215}, {900, 60}}, 36)
        .color = palette::kHeading;

    // The two sound buttons share one place: the one that is shown says what pressing it does. A new menu
    // always shows the sound on.
    const engine::Vec2 icon{130, 130};
    menu.SoundOnBtn = addIconButton(root, "SoundOnBtn", "volume_up", "Sound: On", topLeft(icon));
    menu.SoundOffBtn = addIconButton(root, "SoundOffBtn", "volume_off", "Sound: Off", topLeft(icon));
    menu.SoundOffBtn->object().setActive(false);
    menu.SettingsBtn = addIconButton(root, "SettingsBtn", "settings", "Settings", topLeft(icon, icon.x + 30));
    addCoinCounter(root);

    // Play in the middle, a little high, so that at the pulse's largest it still clears the subtitle over it and
    // the row under it on a 20:9 phone; the row sits a button's height above the banner.
    menu.PlayBtn =
        addMenuButton(root, "PlayBtn", "Play", centred({0, 60}, {500, 160}), palette::kPrimary, 72, "play_arrow");
    menu.PlayBtn->object().addComponent<game::SimpleButtonScaleUIHandler>();
    const engine::Vec2 row{340, 130};
    menu.ShopBtn = addMenuButton(root, "ShopBtn", "Shop", aboveBanner(bottomCentre(row)), palette::kSecondary, 44,
                                 "storefront");
    menu.ShopBtn->object().getComponent<engine::RectLayout>()->setAnchoredPosition(
        {-(row.x / 2 + 20), kBannerGap + row.y / 2});
    menu.CharacterSelectionBtn = addMenuButton(root, "CharacterSelectionBtn", "Officers", aboveBanner(bottomCentre(row)),
                                               palette::kSecondary, 44, "badge");
    menu.CharacterSelectionBtn->object().getComponent<engine::RectLayout>()->setAnchoredPosition(
        {row.x / 2 + 20, kBannerGap + row.y / 2});
    // At the side edges, level with the shop: far enough from the banner's corners on a 4:3 screen, the
    // narrowest, where the banner reaches furthest out.
    const engine::Vec2 tile{210, 170};
    menu.RateUsBtn = addTileButton(root, "RateUsBtn", "thumb_up", "Rate Us",
                                   {{0, 0.5f}, {kEdge + tile.x / 2, -180}, tile}, palette::kPanel);
    menu.MoreAppsBtn = addTileButton(root, "MoreAppsBtn", "apps", "More Games",
                                     {{1, 0.5f}, {-(kEdge + tile.x / 2), -180}, tile}, palette::kPanel);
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
