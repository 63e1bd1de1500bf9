// The shop: back top-left, coins top-right, and under the title a grid of what can be had: free coins for a
// watched video (the shop's own offer, its rewarded-video button in the tile) and a tile per officer with their
// price, or a tick once owned. An officer's tile takes the player to the officers' screen, where officers are
// bought and chosen: the shop leaves, and the main menu's officers button opens that screen, as the menu would.
#include "content/economy.h"
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "content/officers.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "core/StoreManager.h"
#include "screens/CharacterSelectionUIHandler.h"
#include "screens/ShopUIHandler.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr Vec2 kTile{290, 200};
constexpr Vec2 kGap{28, 26};
constexpr int kColumns = 3;
constexpr Vec2 kOffer{390, 2 * kTile.y + kGap.y};
constexpr float kGridTop = 190;  // under the back button and the title

// A model's colour on the interface, `lighten` of the way to white.
engine::UiColor colourOf(engine::Rgba c, float lighten) {
  auto channel = [lighten](std::uint8_t v) { return float(v) / 255.0f * (1 - lighten) + lighten; };
  return {channel(c.r), channel(c.g), channel(c.b), 1};
}

// Officer `i`'s tile at `centre` of the grid.
engine::Button& officerTile(SceneObject& grid, size_t i, Vec2 centre) {
  const Officer& officer = officers()[i];
  SceneObject& obj = grid.addChild("Officer" + std::to_string(i) + "Tile");
  place(obj, centred(centre, kTile));
  obj.addComponent<engine::Image>().color = palette::kPanel;
  auto& button = obj.addComponent<engine::Button>();
  // The badge in the officer's uniform colour, lightened a little to read on the panel.
  addIcon(obj, "Icon", "local_police", "", {{0.5f, 1}, {0, -52}, {76, 76}},
          colourOf(officer.look.uniform, 0.35f));
  addLabel(obj, "Name", officer.name, {{0.5f, 0.5f}, {0, -10}, {kTile.x - 16, 40}}, 26);
  const bool owned =
      game::GameConstants::ReturnIntPrefsData(game::CharacterSelectionUIHandler::UnlockKey(int(i)), 0) == 1;
  const int price = game::StoreManager::storeManager ? game::StoreManager::storeManager->ReturnCostOfProduct(int(i))
                                                     : kCostOfProduct[i];
  if (owned) {
    addIcon(obj, "OwnedIcon", "check", "", {{0.5f, 0}, {-60, 42}, {44, 44}}, palette::kPrimary);
    addLabel(obj, "Owned", "Owned", {{0.5f, 0}, {30, 42}, {150, 48}}, 32).color = palette::kMutedText;
  } else {
    addCoin(obj, {{0.5f, 0}, {-70, 42}, {44, 44}});
    addLabel(obj, "Price", price == 0 ? "Free" : std::to_string(price), {{0.5f, 0}, {26, 42}, {160, 48}}, 34)
        .color = palette::kCoin;
  }
  return button;
}

}  // namespace

engine::TemplateRef shopScreen() {
  return engine::makeTemplate("Shop", [](SceneObject& root) {
    auto& shop = root.addComponent<game::ShopUIHandler>();
    shop.BackBtn = addScreenFrame(root, "Shop");
    addCoinCounter(root);

    const size_t count = officers().size();
    const int rows = int((count + kColumns - 1) / kColumns);
    const Vec2 grid{kOffer.x + kGap.x + kColumns * kTile.x + (kColumns - 1) * kGap.x,
                    float(rows) * kTile.y + float(rows - 1) * kGap.y};
    SceneObject& items = root.addChild("ShopGrid");
    place(items, {{0.5f, 1}, {0, -(kGridTop + grid.y / 2)}, grid});

    // The video offer first, as tall as the grid.
    auto& card = addPanel(items, "FreeCoinsOffer", {{0, 0.5f}, {kOffer.x / 2, 0}, kOffer}, palette::kPanel);
    card.raycastTarget = false;
    addLabel(card.object(), "OfferTitle", "<b>Free Coins</b>", {{0.5f, 1}, {0, -50}, {kOffer.x - 30, 60}}, 44).color =
        palette::kCoin;
    addCoin(card.object(), {{0.5f, 1}, {-50, -130}, {90, 90}}, "OfferCoin");
    addIcon(card.object(), "OfferVideo", "ondemand_video", "", {{0.5f, 1}, {50, -130}, {90, 90}});
    addLabel(card.object(), "OfferText", "Watch a short video for " + std::to_string(kVideoReward) + " coins",
             {{0.5f, 0.5f}, {0, -20}, {kOffer.x - 40, 100}}, 32);
    const engine::Ref<game::ShopUIHandler> handler(shop);
    addRewardedButton(card.object(), "+" + std::to_string(kVideoReward), {{0.5f, 0}, {0, 80}, {kOffer.x - 50, 120}},
                      "ShopCoins", [handler] {
                        if (handler) handler->RewardedVideoCompleteAction();
                      });

    const engine::Ref<engine::Button> back = shop.BackBtn;
    for (size_t i = 0; i < count; ++i) {
      const int column = int(i) % kColumns, row = int(i) / kColumns;
      const Vec2 centre{-grid.x / 2 + kOffer.x + kGap.x + kTile.x / 2 + float(column) * (kTile.x + kGap.x),
                        grid.y / 2 - kTile.y / 2 - float(row) * (kTile.y + kGap.y)};
      officerTile(items, i, centre).addListener([back] {
        // Leave as the back button does, then open the officers as the menu's button does.
        if (!back || !back->click()) return;
        auto* router = game::MenuHandler::menuHandler.get();
        engine::SceneObject* menu = router ? router->SpawnedMainMenu.get() : nullptr;
        engine::SceneObject* open = menu ? menu->find("CharacterSelectionBtn") : nullptr;
        if (auto* button = open ? open->getComponent<engine::Button>() : nullptr) button->click();
      });
    }
  });
}

}  // namespace content
