// The message popup ("Dialoug Popup"): a shade over everything that takes the taps meant for the screens
// beneath, and a panel of fixed size in the middle that scales in when opened and out when its button is pressed.
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "screens/DialougPopupHandler.h"

namespace content {

engine::TemplateRef dialogPopup() {
  return engine::makeTemplate("Dialoug Popup", [](engine::SceneObject& root) {
    makeCanvas(root, kPopupLayer);
    auto& popup = root.addComponent<game::DialougPopupHandler>();
    engine::AnimatedView& view = addDialogFrame(root, {1000, 560});
    popup.DialougRef = view;
    engine::SceneObject& panel = view.object();
    popup.HeadingText = addLabel(panel, "HeadingText", "", {{0.5f, 1}, {0, -80}, {900, 100}}, 60);
    popup.HeadingText->color = palette::kCoin;
    popup.MessageText = addLabel(panel, "MessageText", "", {{0.5f, 0.5f}, {0, 20}, {900, 200}}, 42);
    popup.OkBtn = addMenuButton(panel, "OkBtn", "OK", {{0.5f, 0}, {0, 105}, {300, 130}}, palette::kPrimary, 48);
  });
}

}  // namespace content
