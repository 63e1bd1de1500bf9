// Where a tap or a drag goes, in the order a player expects: an open native dialog takes everything (modal);
// then the ad networks' screen (a full-screen ad takes every tap, its close button closes it; a banner takes the
// taps on it); then an open drop-down list; then the interface's widgets (the UiSystem's hit test: the topmost
// thing that takes taps decides); and a drag that starts on the 3D view itself, not on a widget or a panel, turns
// the player's view (the LookDrag of the current camera). Every pointer change also reaches the game through
// engine::Input, as it would on a phone, except while a full-screen ad covers the game and for presses on a
// banner: those views are the network's, and the game hears nothing of them. A press that began on the game
// before an ad came up ends without a click or a drag.
//
// Buttons click when the pointer goes down and comes up on the same button (a press dragged off it is
// cancelled, as touch screens do); toggles flip the same way; sliders follow the pointer from the press on; a
// drop-down opens its list on release and picks the option tapped next. Positions are game-area pixels, origin
// bottom-left, the space the interface is laid out and drawn in, so what is hit is what is drawn.
//
// No SDL or GL here: the window feeds it, and tests drive it with positions worked out from the layout. Each
// gesture and each change of the screen size is told first to the world's input observer (engine/core/input.h),
// which is how a session's recording hears the pointer on every target that routes it here.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "platform/gles/ad_overlay.h"
#include "platform/gles/dialog_overlay.h"
#include "platform/gles/text_layout.h"

namespace engine {
class LookDrag;
}

namespace platform {

// The list of an open drop-down: one row per option, each as tall as the field, below it (above when there is
// no room below).
struct DropdownListLayout {
  engine::Rect panel;
  std::vector<engine::Rect> options;
};
DropdownListLayout layoutDropdownList(engine::Rect field, size_t optionCount, engine::Vec2 screenSize);

class PointerRouter {
 public:
  // `dialogs` may be null (no dialog service): then nothing is modal.
  PointerRouter(engine::World& world, Dialogs* dialogs, const FontMetrics& metrics);

  void setScreenSize(engine::Vec2 size);
  engine::Vec2 screenSize() const { return screen_; }

  void pointerDown(engine::Vec2 p);
  void pointerMove(engine::Vec2 p);
  void pointerUp(engine::Vec2 p);
  // The pointer left for good (window lost focus, touch cancelled): nothing is clicked.
  void pointerCancel();
  // The back key, to the topmost thing that takes it: dismisses the topmost dialog, else goes to a full-screen ad
  // (closing it when its close button is up), else closes an open drop-down list; false when none was there and
  // the key is the game's (engine::Key::Escape).
  bool back();

  // For drawing the looks of widgets.
  engine::Vec2 pointer() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  engine::Selectable* hovered() const { return hovered_.get(); }
  // The widget being pressed, while the pointer is still on it (its pressed look).
  engine::Selectable* pressedInside() const;
  // The drop-down whose list is open, while it can still take the pick.
  engine::Dropdown* openDropdown() const {
    engine::Dropdown* d = openList_.get();
    return d && d->acceptsInput() ? d : nullptr;
  }
  engine::Rect openDropdownField() const;
  const DialogOverlay* dialogs() const { return dialogs_ ? &*dialogs_ : nullptr; }
  const AdOverlay& ads() const { return ads_; }
  bool draggingView() const { return dragging_; }

 private:
  engine::UiSystem* ui() const { return world_.findSystem<engine::UiSystem>(); }
  engine::Selectable* widgetAt(engine::Vec2 p) const;
  void slide(engine::Slider& slider, engine::Vec2 p) const;
  void tell(engine::PointerGesture gesture, engine::Vec2 p) const;

  engine::World& world_;
  const FontMetrics& metrics_;
  std::optional<DialogOverlay> dialogs_;
  AdOverlay ads_;
  engine::Vec2 screen_{1280, 720};
  engine::Vec2 pointer_;
  bool held_ = false;
  bool dialogGesture_ = false;  // this press went to the dialog overlay
  bool adGesture_ = false;      // this press went to the ads
  bool gameHears_ = false;      // engine::Input was told of this press
  engine::Ref<engine::Selectable> pressed_;
  engine::Ref<engine::Selectable> hovered_;
  engine::Ref<engine::Dropdown> openList_;
  int pressedOption_ = -1;
  bool listGesture_ = false;
  bool dragging_ = false;
  engine::Ref<engine::LookDrag> look_;
};

}  // namespace platform
