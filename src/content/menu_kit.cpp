#include "content/menu_kit.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "content/menu_screens.h"
#include "platform/ads/ad_screen.h"
#include "screens/BackKeyHandler.h"
#include "screens/CurrenyUpdateUIHandler.h"
#include "screens/RewardedAdReceiver.h"
#include "screens/ScreenStack.h"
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

float bannerTop() { return kBannerTop; }

Pin aboveBanner(Pin bottomPin, float dy) {
  bottomPin.anchor.y = kBannerTop;
  // Takes out the kEdge already contained in the bottom pin. For a box 100 high and dy 140,
  // centre.y goes from 90 to 90 + 20 - 40 + 140 = 210, so the lower edge sits 160 above the
  // banner.
  bottomPin.centre.y += kBannerGap - kEdge + dy;
  return bottomPin;
}

Pin actionSlot(int slot, float width) {
  // 10 more than the gap, for a button the guidance pulses (7% larger at the beat).
  return aboveBanner(bottomRight({width, 120}), 10 + 140.0f * float(slot));
}

engine::Image& addBackdrop(SceneObject& parent, engine::UiColor colour) {
  SceneObject& backdrop = parent.addChild("Background");
  place(backdrop, 0, 0, 1, 1);
  auto& image = backdrop.addComponent<engine::Image>();
  image.color = colour;
  return image;
}

engine::Image& addPanel(SceneObject& parent, std::string name, const Pin& pin, engine::UiColor colour,
                        float radius) {
  SceneObject& panel = parent.addChild(std::move(name));
  place(panel, pin);
  auto& image = panel.addComponent<engine::Image>();
  image.color = colour;
  image.cornerRadius = radius;
  return image;
}

engine::Label& addTitle(SceneObject& parent, std::string text) {
  auto& title = addLabel(parent, "TitleText", std::move(text), topCentre({900, 120}), 72);
  title.color = palette::kText;
  return title;
}

engine::Button& addMenuButton(SceneObject& parent, std::string name, std::string caption, const Pin& pin,
                              engine::UiColor colour, float fontSize, const std::string& icon) {
  engine::Button& button = addButton(parent, std::move(name), std::move(caption), pin, fontSize);
  button.object().getComponent<engine::Image>()->color = colour;
  if (!icon.empty()) {
    // The icon before the caption, the two centred together. The caption's width is estimated from the font's
    // average advance (0.6 em), capped by the room the icon leaves (half an em inside each edge), and starts a gap
    // after the icon; its box has half an em more on either side for a caption a little wider than estimated.
    // A long caption wraps in its box instead of running under the icon, and one that needs more lines than
    // the button holds is set smaller.
    const float side = std::min(pin.size.y * 0.6f, fontSize * 1.4f);
    const float gap = fontSize * 0.35f;
    engine::SceneObject& textObject = *button.object().find("Text");
    auto& text = *textObject.getComponent<engine::Label>();
    const float wanted = float(text.plainText().size()) * 0.6f * fontSize;
    const float width = std::max(1.0f, std::min(wanted, pin.size.x - side - gap - fontSize));
    const float holds = std::max(1.0f, std::floor(pin.size.y / (1.2f * fontSize)));
    if (std::ceil(wanted / width) > holds) text.fontSize = fontSize * holds * width / wanted;
    const float margin = (pin.size.x - side - gap - width) / 2;
    addIcon(button.object(), "Icon", icon, "", centred({-(width + gap) / 2, 0}, {side, side}));
    auto& box = *textObject.getComponent<engine::RectLayout>();
    box.offsetMin.x = margin + side + gap - fontSize / 2;
    box.offsetMax.x = fontSize / 2 - margin;
  }
  return button;
}

engine::Button& addIconButton(SceneObject& parent, std::string name, const std::string& icon, std::string caption,
                              const Pin& pin, engine::UiColor colour) {
  SceneObject& obj = parent.addChild(std::move(name));
  place(obj, pin);
  obj.addComponent<engine::Image>().color = colour;
  auto& button = obj.addComponent<engine::Button>();
  const float side = std::min(pin.size.x, pin.size.y) * 0.6f;
  addIcon(obj, "Icon", icon, std::move(caption), centred({0, 0}, {side, side}));
  return button;
}

engine::Button& addTileButton(SceneObject& parent, std::string name, const std::string& icon, std::string caption,
                              const Pin& pin, engine::UiColor colour) {
  SceneObject& obj = parent.addChild(std::move(name));
  place(obj, pin);
  obj.addComponent<engine::Image>().color = colour;
  auto& button = obj.addComponent<engine::Button>();
  const float side = pin.size.y * 0.42f;
  addIcon(obj, "Icon", icon, "", {{0.5f, 1}, {0, -(pin.size.y * 0.1f + side / 2)}, {side, side}});
  addLabel(obj, "Text", std::move(caption), {{0.5f, 0}, {0, pin.size.y * 0.24f}, {pin.size.x - 16, pin.size.y * 0.4f}},
           pin.size.y * 0.17f);
  return button;
}

engine::Button& addBackButton(SceneObject& parent) {
  return addIconButton(parent, "BackBtn", "arrow_back", "Back", topLeft({130, 130}));
}

void onBackKey(SceneObject& screen, std::function<void()> onBack) {
  screen.root().addComponent<game::BackKeyHandler>().OnBack = std::move(onBack);
}

void backKeyPresses(SceneObject& screen, engine::Button& button) {
  const engine::Ref<engine::Button> target(button);
  onBackKey(screen, [target] {
    if (target) target->click();
  });
}

engine::Button& addScreenFrame(SceneObject& root, std::string title) {
  makeCanvas(root, kMenuLayer);
  // The screen comes in over the main menu as the menu steps back (HideWhenCovered on the menu): a cross-fade.
  auto& view = root.addComponent<engine::AnimatedView>();
  view.style = engine::AnimatedView::Style::Fade;
  view.duration = kMenuFadeSeconds;
  view.showOnEnable = true;
  root.addComponent<game::OpaqueScreen>();
  addBackdrop(root, palette::kScrim);
  engine::Button& back = addBackButton(root);
  backKeyPresses(root, back);
  addTitle(root, std::move(title));
  return back;
}

engine::AnimatedView& addDialogFrame(SceneObject& root, Vec2 size) {
  root.addComponent<game::OpaqueScreen>();
  auto& shade = addBackdrop(root, palette::kShade);
  shade.object().setName("Shade");
  // In the middle of what lies above the banner and the clear space kept round it.
  auto& panel = addPanel(root, "DialougRef", {{0.5f, (1 + kBannerTop) / 2}, {0, kBannerGap / 2}, size},
                         palette::kPanel, kCardRadius);
  panel.dropShadow = true;
  auto& view = panel.object().addComponent<engine::AnimatedView>();
  view.style = engine::AnimatedView::Style::Scale;
  view.showOnEnable = true;
  auto& fade = root.addComponent<game::FadeWithView>();
  fade.View = view;
  fade.Shade = shade;
  fade.Opacity = palette::kShade.a;
  return view;
}

engine::Label& addCardHeading(SceneObject& card, Vec2 cardSize, float bandHeight, std::string text,
                              engine::UiColor colour, float fontSize) {
  // Rounded like the card at its top; a square strip covers the band's lower corners.
  // Opaque, so that where the two overlap nothing shows darker.
  constexpr engine::UiColor kBand = engine::UiColor::rgb(0x111c3a);
  auto& band = addPanel(card, "HeadingBand", {{0.5f, 1}, {0, -bandHeight / 2}, {cardSize.x, bandHeight}}, kBand,
                        kCardRadius);
  band.raycastTarget = false;
  addPanel(band.object(), "BandBase", {{0.5f, 0}, {0, kCardRadius / 2}, {cardSize.x, kCardRadius}}, kBand, 0)
      .raycastTarget = false;
  auto& title = addLabel(card, "HeadingText", std::move(text),
                         {{0.5f, 1}, {0, -bandHeight / 2}, {cardSize.x - 80, bandHeight - 12}}, fontSize);
  title.color = colour;
  return title;
}

engine::Icon& addCoin(SceneObject& parent, const Pin& pin, std::string name) {
  return addIcon(parent, std::move(name), "coin", "", pin, palette::kCoin);
}

SceneObject& addCoinCounter(SceneObject& parent, float dx) {
  auto& panel = addPanel(parent, "CoinCounter", topRight({320, 120}, dx), palette::kBar, 60);
  SceneObject& counter = panel.object();
  addCoin(counter, {{0, 0.5f}, {62, 0}, {76, 76}});
  auto& text = addLabel(counter, "CurrencyText", "0", {{1, 0.5f}, {-120, 0}, {200, 90}}, 52);
  text.alignment = engine::TextAlignment::Right;
  counter.addComponent<game::CurrenyUpdateUIHandler>().CurrencyText = text;
  return counter;
}

engine::Button& addRewardedButton(SceneObject& parent, std::string caption, const Pin& pin, const std::string& action,
                                  std::function<void()> reward) {
  engine::Button& button =
      addMenuButton(parent, "RewardedBtn", std::move(caption), pin, palette::kReward, 40, "ondemand_video");
  auto& video = button.object().addComponent<game::SimpleRewardedVideoHandler>();
  video.CurrentRewardedVideoAction = action;
  video.RewardedAction.Add(std::move(reward));
  // The click carries the action name, as a button wired in an editor passes its text argument, then asks for
  // the video; the payout comes later, through the screen's receiver.
  const engine::Ref<game::SimpleRewardedVideoHandler> handler(video);
  button.addListener([handler, action] {
    if (!handler) return;
    handler->ShowRewardedVideo(action);
    if (game::AdsManager::Instance) game::AdsManager::Instance->ShowRewardedAd();
  });
  engine::SceneObject& screen = parent.root();
  if (!screen.getComponent<game::RewardedAdReceiver>()) screen.addComponent<game::RewardedAdReceiver>();
  return button;
}

}  // namespace content
