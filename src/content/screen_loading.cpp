// The loading cover ("Loading-Screen") in the interface's colours: the game's name, a progress bar in the coin's
// gold on a dark track, and one of the game's tips to read during the three seconds. When it lifts, a copy of it
// without behaviour ("Loading-Fade") fades out over what it covered, so that the next screen comes in instead
// of cutting in; the copy takes no taps and no back key.
#include <array>

#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "core/LoadingHandler.h"
#include "screens/BackKeyHandler.h"
#include "screens/ScreenStack.h"

namespace content {

namespace {

using engine::SceneObject;

constexpr std::array<const char*, 8> kTips{
    "A RED scanner door means wanted, whatever the ID card says.",
    "Scan the ID card first: the stamp tells you whether to pass or arrest.",
    "Drivers show a passport: compare its name, photo and number with the ID card.",
    "Drag the view to look round the checkpoint and find the car's door.",
    "Fewer wrong decisions earn more stars.",
    "Coins buy new officers: open Officers on the main menu.",
    "A lost level still pays a quarter of its coins.",
    "Two wrong arrests in the body scanner fail the level.",
};

// The cover's look, shared by the cover and the copy that fades out; returns the progress bar.
engine::ProgressIndicator& addLoadingLook(SceneObject& root, bool takesTaps) {
  makeCanvas(root, kLoadingLayer);
  addBackdrop(root).raycastTarget = takesTaps;  // the cover swallows clicks while the change is covered
  auto& title = addLabel(root, "GameName", "<b>Checkpoint</b>", centred({0, 190}, {1100, 150}), 116);
  title.color = palette::kText;
  addLabel(root, "LoadingText", "Loading...", centred({0, 60}, {700, 60}), 40).color = palette::kMutedText;

  SceneObject& bar = root.addChild("ProgressBar");
  place(bar, centred({0, 0}, {900, 30}));
  auto& progress = bar.addComponent<engine::ProgressIndicator>();
  progress.fillColor = palette::kCoin;
  progress.backgroundColor = engine::UiColor::rgb(0x0b1328);

  // One tip per cover, taken in turn by the frame it opens on: a player sees a different one at each change.
  const char* tip = kTips[size_t(root.world().frame() / 7 % kTips.size())];
  auto& panel = addPanel(root, "TipPanel", centred({0, -190}, {1240, 170}), palette::kPanel);
  panel.raycastTarget = false;
  addIcon(panel.object(), "TipIcon", "lightbulb", "", {{0, 0.5f}, {90, 0}, {84, 84}}, palette::kHeading);
  auto& text = addLabel(panel.object(), "TipText", tip, {{0, 0.5f}, {170 + 520, 0}, {1040, 140}}, 38);
  text.alignment = engine::TextAlignment::Left;
  return progress;
}

constexpr float kFadeSeconds = 0.4f;

engine::TemplateRef loadingFade() {
  return engine::makeTemplate("Loading-Fade", [](SceneObject& root) {
    addLoadingLook(root, false).jumpTo(1);
    auto& view = root.addComponent<engine::AnimatedView>();
    view.style = engine::AnimatedView::Style::Fade;
    view.duration = kFadeSeconds;
    root.addComponent<game::FadeAway>().View = view;
    root.setActive(false);  // until the cover lifts
  });
}

}  // namespace

engine::TemplateRef loadingScreen() {
  engine::TemplateRef fade = loadingFade();
  return engine::makeTemplate("Loading-Screen", [fade](SceneObject& root) {
    engine::ProgressIndicator& progress = addLoadingLook(root, true);
    progress.fillSpeed = float(1.0 / game::LoadingHandler::kCoverSeconds);  // full as the cover ends
    auto& handler = root.addComponent<game::LoadingHandler>();
    handler.ProgressBar = progress;
    handler.FadeOut = fade;
    onBackKey(root, {});  // nothing beneath hears the back key while the change is covered
  });
}

}  // namespace content
