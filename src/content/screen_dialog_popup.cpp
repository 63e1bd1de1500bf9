// The message popup ("Dialoug Popup"): a shade over everything that takes the taps meant for the screens
// beneath, and a card of fixed size in the middle, in the style of every card and native dialog, that scales in
// when opened and out when its button (or the back key) is pressed.
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "screens/DialougPopupHandler.h"

namespace content {

engine::TemplateRef dialogPopup() {
  return engine::makeTemplate("Dialoug Popup", [](engine::SceneObject& root) {
    makeCanvas(root, kPopupLayer);
    auto& popup = root.addComponent<game::DialougPopupHandler>();
    const engine::Vec2 size{1000, 580};
    engine::AnimatedView& view = addDialogFrame(root, size);
    popup.DialougRef = view;
    engine::SceneObject& panel = view.object();
    popup.HeadingText = addCardHeading(panel, size, 130, "", palette::kHeading, 56);
    popup.MessageText = addLabel(panel, "MessageText", "", {{0.5f, 0.5f}, {0, 15}, {900, 200}}, 42);
    popup.OkBtn = addMenuButton(panel, "OkBtn", "OK", {{0.5f, 0}, {0, 105}, {300, 130}}, palette::kPrimary, 48);
    backKeyPresses(root, *popup.OkBtn);
  });
}

}  // namespace content
