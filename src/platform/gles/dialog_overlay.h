// Native dialogs on a screen (desktop and browser): the open dialogs of platform::Dialogs drawn as modal overlays
// above the game, with their buttons pressed by mouse or touch. Only the topmost dialog takes input; a tap on the shade outside
// it, or the back key, dismisses it (its dismiss handler runs), as a phone's own dialogs do.
//
// One layout function serves drawing and hit testing, so a button takes taps exactly where it is drawn. Sizes
// follow the game area's height (at 720 pixels a button is 56 high, above the 48 a finger needs).
#pragma once

#include <vector>

#include "engine/ui/ui_types.h"
#include "platform/gles/text_layout.h"
#include "platform/dialogs.h"

namespace platform {

class Painter2D;

struct DialogLayout {
  engine::Rect panel;
  TextLayout title;
  TextLayout message;
  std::vector<engine::Rect> buttons;  // in the dialog's button order
  std::vector<TextLayout> captions;
};

DialogLayout layoutDialog(const DialogInfo& dialog, engine::Vec2 screenSize, const FontMetrics& metrics);

// What a pointer does to the topmost dialog.
class DialogOverlay {
 public:
  explicit DialogOverlay(Dialogs& dialogs) : dialogs_(dialogs) {}

  bool active() const { return !dialogs_.open().empty(); }
  // Pointer down/up over the overlay (only while active): returns true when it was the overlay's. A button is
  // pressed when the pointer goes down and comes up on it; a tap on the shade outside the panel dismisses.
  bool pointerDown(engine::Vec2 point, engine::Vec2 screenSize, const FontMetrics& metrics);
  bool pointerUp(engine::Vec2 point, engine::Vec2 screenSize, const FontMetrics& metrics);
  void pointerCancel() { pressed_ = kNone; }
  // The back key: dismisses the topmost dialog. False when none is open.
  bool back();

  void draw(Painter2D& painter, engine::Vec2 screenSize, engine::Vec2 pointer) const;

 private:
  static constexpr int kNone = -1;
  static constexpr int kOutside = -2;
  int targetAt(engine::Vec2 point, const DialogLayout& layout) const;

  Dialogs& dialogs_;
  DialogId pressedDialog_ = kNoDialog;
  int pressed_ = kNone;
};

}  // namespace platform
