// The conveniences every dialog service shares: answering whatever is on top.
#include "platform/dialogs.h"

namespace platform {

Dialogs::~Dialogs() = default;

DialogId Dialogs::topmost() const {
  const std::vector<DialogInfo> stack = open();
  return stack.empty() ? kNoDialog : stack.back().id;
}

bool Dialogs::pressTopmost(const std::string& buttonTitle) {
  const DialogId id = topmost();
  return id != kNoDialog && press(id, buttonTitle);
}

bool Dialogs::dismissTopmost() {
  const DialogId id = topmost();
  return id != kNoDialog && dismiss(id);
}

}  // namespace platform
