// Native popup dialogs: a title, a message and titled buttons, each with an action, plus an optional handler for
// the player dismissing the dialog (back key, tap outside). Several can be open at once, as a stack with the
// newest on top; the game opens one from another's button (the exit dialog's "More Games" does).
//
// Pressing a button closes its dialog first and then runs the action, as native dialogs do: the action sees the
// dialog gone, and a dialog it opens lands on top of what remains.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using DialogId = std::uint32_t;
inline constexpr DialogId kNoDialog = 0;  // never the id of an open dialog

struct DialogButton {
  std::string title;
  std::function<void()> action;  // may be empty: the button only closes the dialog
};

// What an open dialog shows, for tests, the automation interface and the desktop overlay.
struct DialogInfo {
  DialogId id = kNoDialog;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // titles, in the order given
  bool operator==(const DialogInfo&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs();

  // Opens a dialog on top of the others. Button titles must be non-empty and distinct (a button is answered by
  // its title); breaking that stops the program with a message.
  virtual DialogId show(std::string title, std::string message, std::vector<DialogButton> buttons,
                        std::function<void()> onDismiss = {}) = 0;
  // The open dialogs, bottom to top.
  virtual std::vector<DialogInfo> open() const = 0;
  // Presses the button titled `buttonTitle` of dialog `id`, wherever it sits in the stack. False, changing
  // nothing, when no such dialog is open or it has no such button.
  virtual bool press(DialogId id, const std::string& buttonTitle) = 0;
  // Dismisses dialog `id`: closes it, then runs its dismiss handler if it has one. False when it is not open.
  virtual bool dismiss(DialogId id) = 0;

  // The same, on the dialog on top (false when none is open).
  bool pressTopmost(const std::string& buttonTitle);
  bool dismissTopmost();
  DialogId topmost() const;
};

}  // namespace platform
