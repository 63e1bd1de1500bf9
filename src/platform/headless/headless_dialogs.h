// The reference dialog service: dialogs stay open until a test, the automation interface or the autoplay bot
// answers them, in any order. The desktop overlay keeps its stack the same way and only adds the drawing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace engine {
class Log;
}

namespace platform {

class HeadlessDialogs : public Dialogs {
 public:
  HeadlessDialogs() = default;
  // With a log, an answer that matches nothing (no such dialog open, no such button) leaves a warning saying
  // what was there instead: the bot or script that sent it learns why nothing happened.
  explicit HeadlessDialogs(engine::Log& log) : log_(&log) {}

  DialogId show(std::string title, std::string message, std::vector<DialogButton> buttons,
                std::function<void()> onDismiss = {}) override;
  std::vector<DialogInfo> open() const override;
  bool press(DialogId id, const std::string& buttonTitle) override;
  bool dismiss(DialogId id) override;

  bool isOpen(DialogId id) const { return find(id) != nullptr; }
  // Dialogs shown since start, answered or not.
  std::size_t shownCount() const { return shown_; }

 private:
  struct Entry {
    DialogId id;
    std::string title;
    std::string message;
    std::vector<DialogButton> buttons;
    std::function<void()> onDismiss;
  };
  const Entry* find(DialogId id) const;
  // Takes dialog `id` off the stack and returns it (it must be open).
  Entry take(DialogId id);

  void warnUnanswered(const std::string& what) const;

  engine::Log* log_ = nullptr;
  std::vector<Entry> stack_;  // bottom to top
  DialogId nextId_ = kNoDialog + 1;
  std::size_t shown_ = 0;
};

}  // namespace platform
