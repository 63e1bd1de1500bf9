// The shop: back top-left, coins top-right, and in the middle the one offer the game has, free coins for a
// watched video.
#include "content/economy.h"
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "screens/ShopUIHandler.h"

namespace content {

engine::TemplateRef shopScreen() {
  return engine::makeTemplate("Shop", [](engine::SceneObject& root) {
    auto& shop = root.addComponent<game::ShopUIHandler>();
    shop.BackBtn = addScreenFrame(root, "Shop");
    addCoinCounter(root);

    engine::SceneObject& card = addPanel(root, "FreeCoinsOffer", centred({0, -20}, {900, 520})).object();
    addLabel(card, "OfferTitle", "Free Coins", {{0.5f, 1}, {0, -80}, {800, 100}}, 64).color = palette::kCoin;
    addLabel(card, "OfferText",
             "Watch a short video and earn " + std::to_string(kVideoReward) + " coins to spend on new officers.",
             {{0.5f, 0.5f}, {0, 30}, {800, 160}}, 40);
    const engine::Ref<game::ShopUIHandler> handler(shop);
    addRewardedButton(card, "Watch Video  +" + std::to_string(kVideoReward), {{0.5f, 0}, {0, 110}, {560, 140}},
                      "ShopCoins", [handler] {
                        if (handler) handler->RewardedVideoCompleteAction();
                      });
  });
}

}  // namespace content
