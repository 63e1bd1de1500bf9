/*
 * Builds UI pieces as children of a given object and returns a reference to the new piece for the
 * caller to adjust or store. A position is first worked out as a Pin (anchor, centre offset,
 * size), which place or a label or button helper then applies. Larger pieces are put together from
 * smaller ones, and no state is kept here between calls.
 */
#include "content/menu_kit.h"

#include "ads/AdsManager.h"
#include "content/menu_screens.h"
#include "platform/ads/ad_screen.h"
#include "screens/CurrenyUpdateUIHandler.h"
#include "screens/RewardedAdReceiver.h"
#include "screens/SimpleRewardedVideoHandler.h"

namespace content {

using engine::SceneObject;
using engine::Vec2;

// Offsets count right and up from the anchor, so y is negative at the top and x at the right. A
// {220, 130} box gets the centre {40 + 110, -(40 + 65)} = {150, -105}, leaving its edges 40 inside
// the corner.
Pin topLeft(Vec2 size, float dx) { return {{0, 1}, {kEdge + dx + size.x / 2, -(kEdge + size.y / 2)}, size}; }
Pin topRight(Vec2 size, float dx) { return {{1, 1}, {-(kEdge + dx + size.x / 2), -(kEdge + size.y / 2)}, size}; }
Pin bottomLeft(Vec2 size, float dx) { return {{0, 0}, {kEdge + dx + size.x / 2, kEdge + size.y / 2}, size}; }
Pin bottomRight(Vec2 size, float dx) { return {{1, 0}, {-(kEdge + dx + size.x / 2), kEdge + size.y / 2}, size}; }
Pin topCentre(Vec2 size) { return {{0.5f, 1}, {0, -(kEdge + size.y / 2)}, size}; }
Pin bottomCentre(Vec2 size) { return {{0.5f, 0}, {0, kEdge + size.y / 2}, size}; }
Pin centred(Vec2 offset, Vec2 size) { return {{0.5f, 0.5f}, offset, size}; }

namespace {
// The banner's top edge, as a share of the screen's height.
constexpr float kBannerTop = float(platform::AdSize::standardBanner().height) / platform::kDpPerScreenHeight;
}  // namespace

Pin aboveBanner(Pin bottomPin, float dy) {
  bottomPin.anchor.y = kBannerTop;
  // Takes out the kEdge already contained in the bottom pin. For a box 100 high and dy 140,
  // centre.y goes from 90 to 90 + 20 - 40 + 140 = 210, so the lower edge sits 160 above the
  // banner.
  bottomPin.centre.y += kBannerGap - kEdge + dy;
  return bottomPin;
}

engine::Image& addBackdrop(SceneObject& parent, engine::UiColor colour) {
  SceneObject& backdrop = parent.addChild("Background");
  place(backdrop, 0, 0, 1, 1);
  auto& image = backdrop.addComponent<engine::Image>();
  image.color = colour;
  return image;
}

engine::Image& addPanel(SceneObject& parent, std::string name, const Pin& pin, engine::UiColor colour) {
  SceneObject& panel = parent.addChild(std::move(name));
  place(panel, pin);
  auto& image = panel.addComponent<engine::Image>();
  image.color = colour;
  return image;
}

engine::Label& addTitle(SceneObject& parent, std::string text) {
  auto& title = addLabel(parent, "TitleText", std::move(text), topCentre({900, 120}), 72);
  title.color = palette::kText;
  return title;
}

engine::Button& addMenuButton(SceneObject& parent, std::string name, std::string caption, const Pin& pin,
                              engine::UiColor colour, float fontSize) {
  engine::Button& button = addButton(parent, std::move(name), std::move(caption), pin, fontSize);
  button.object().getComponent<engine::Image>()->color = colour;
  return button;
}

engine::Button& addBackButton(SceneObject& parent) {
  return addMenuButton(parent, "BackBtn", "Back", topLeft({220, 130}));
}

engine::Button& addScreenFrame(SceneObject& root, std::string title) {
  makeCanvas(root, kMenuLayer);
  addBackdrop(root);
  engine::Button& back = addBackButton(root);
  addTitle(root, std::move(title));
  return back;
}

engine::AnimatedView& addDialogFrame(SceneObject& root, Vec2 size) {
  addBackdrop(root, engine::UiColor::rgb(0x000000, 0.6f)).object().setName("Shade");
  // The anchor is halfway between the banner's top and the screen's: a banner top at 0.1 would
  // give 0.55.
  auto& panel = addPanel(root, "DialougRef", {{0.5f, (1 + kBannerTop) / 2}, {0, 0}, size});
  auto& view = panel.object().addComponent<engine::AnimatedView>();
  view.style = engine::AnimatedView::Style::Scale;
  view.showOnEnable = true;
  return view;
}

SceneObject& addCoinCounter(SceneObject& parent, float dx) {
  auto& panel = addPanel(parent, "CoinCounter", topRight({320, 120}, dx), palette::kBar);
  SceneObject& counter = panel.object();
  SceneObject& coin = counter.addChild("CoinIcon");
  place(coin, {{0, 0.5f}, {60, 0}, {72, 72}});
  coin.addComponent<engine::Image>().color = palette::kCoin;
  // Spans 100 to 300 of the panel's 320 width, just clear of the coin, which ends at 96. A wider
  // text box would run into the coin.
  auto& text = addLabel(counter, "CurrencyText", "0", {{1, 0.5f}, {-120, 0}, {200, 90}}, 52);
  text.alignment = engine::TextAlignment::Right;
  counter.addComponent<game::CurrenyUpdateUIHandler>().CurrencyText = text;
  return counter;
}

engine::Button& addRewardedButton(SceneObject& parent, std::string caption, const Pin& pin, const std::string& action,
                                  std::function<void()> reward) {
  engine::Button& button = addMenuButton(parent, "RewardedBtn", std::move(caption), pin, palette::kReward, 40);
  auto& video = button.object().addComponent<game::SimpleRewardedVideoHandler>();
  video.CurrentRewardedVideoAction = action;
  video.RewardedAction.Add(std::move(reward));
  // The click carries the action name, as a button wired in an editor passes its text argument, then asks for
  // the video; the payout comes later, through the screen's receiver.
  const engine::Ref<game::SimpleRewardedVideoHandler> handler(video);
  // The lambda owns a copy of the action name, since the caller's string may be gone by the time
  // of a click. The name is recorded before the video is requested; without an advertising manager
  // the click only records it.
  button.addListener([handler, action] {
    if (!handler) return;
    handler->ShowRewardedVideo(action);
    if (game::AdsManager::Instance) game::AdsManager::Instance->ShowRewardedAd();
  });
  engine::SceneObject& screen = parent.root();
  // Looked up on the root, so several rewarded buttons on one screen share a single receiver
  // however deep their parents are.
  if (!screen.getComponent<game::RewardedAdReceiver>()) screen.addComponent<game::RewardedAdReceiver>();
  return button;
}

}  // namespace content
