// The headless dialog stack.
#include "platform/headless/headless_dialogs.h"

#include <algorithm>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "platform/log_text.h"

namespace platform {

// Keeps open dialogs in a vector with the newest last, and answers them by id from any position.
// Showing one validates its buttons, assigns an id and pushes an entry. Both ways of answering
// look the entry up, take it off the stack and only then run its callback, so a callback finds the
// stack already updated and may change it again. An answer that matches nothing leaves the stack
// alone and, when there is a log, writes a warning.
DialogId HeadlessDialogs::show(std::string title, std::string message, std::vector<DialogButton> buttons,
                               std::function<void()> onDismiss) {
  // Runs before any state changes. Each title is compared with the earlier ones only, which covers
  // every pair once.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    ENGINE_ASSERT(!buttons[i].title.empty(),
                  "Dialogs::show: a button needs a title; it is pressed by its title, so give every button one");
    for (std::size_t j = 0; j < i; ++j)
      ENGINE_ASSERT(buttons[j].title != buttons[i].title,
                    "Dialogs::show: two buttons share a title; a button is pressed by its title, make them distinct");
  }
  // Ids count upward rather than being reused on closing, so a late answer to a closed dialog does
  // not hit a newer one.
  const DialogId id = nextId_++;
  stack_.push_back({id, std::move(title), std::move(message), std::move(buttons), std::move(onDismiss)});
  ++shown_;
  return id;
}

std::vector<DialogInfo> HeadlessDialogs::open() const {
  std::vector<DialogInfo> out;
  out.reserve(stack_.size());
  for (const Entry& e : stack_) {
    DialogInfo info{e.id, e.title, e.message, {}};
    // Copies the titles only; callers get a snapshot without the actions.
    for (const DialogButton& b : e.buttons) info.buttons.push_back(b.title);
    out.push_back(std::move(info));
  }
  return out;
}

bool HeadlessDialogs::press(DialogId id, const std::string& buttonTitle) {
  // This pointer refers into stack_ and dangles once take() erases the entry, so only the index is
  // carried past that point.
  const Entry* entry = find(id);
  if (!entry) {
    warnUnanswered("No dialog " + std::to_string(id) + " is open to press \"" + escapedForLog(buttonTitle) + "\" on");
    return false;
  }
  std::size_t index = 0;
  while (index < entry->buttons.size() && entry->buttons[index].title != buttonTitle) ++index;
  // An index equal to the size means the search ran off the end; the warning then lists the titles
  // that do exist.
  if (index == entry->buttons.size()) {
    std::string have;
    for (const DialogButton& b : entry->buttons) have += (have.empty() ? "\"" : ", \"") + escapedForLog(b.title) + "\"";
    warnUnanswered("Dialog \"" + escapedForLog(entry->title) + "\" has no button \"" + escapedForLog(buttonTitle) +
                   "\" (its buttons: " + (have.empty() ? "none" : have) + ")");
    return false;
  }
  // The entry leaves the stack before the action runs: the action may show, press or dismiss dialogs, which
  // changes stack_ under us, and nothing of this dialog but its own callable is needed once it is closed.
  Entry closed = take(id);
  // Calling an empty std::function throws, hence the test. The local entry keeps the action alive
  // while it runs.
  if (const auto& action = closed.buttons[index].action) action();
  return true;
}

bool HeadlessDialogs::dismiss(DialogId id) {
  if (!find(id)) {
    warnUnanswered("No dialog " + std::to_string(id) + " is open to dismiss");
    return false;
  }
  // Same order as in press(): close first, so the handler can open another dialog.
  Entry closed = take(id);
  if (closed.onDismiss) closed.onDismiss();
  return true;
}

void HeadlessDialogs::warnUnanswered(const std::string& what) const {
  // A default-constructed service has no log and stays silent.
  if (log_) log_->warning(what);
}

// The result is valid only until stack_ next changes.
const HeadlessDialogs::Entry* HeadlessDialogs::find(DialogId id) const {
  for (const Entry& e : stack_)
    if (e.id == id) return &e;
  return nullptr;
}

// Moves the entry out before erasing its slot; the others keep their order, even when it came from
// the middle.
HeadlessDialogs::Entry HeadlessDialogs::take(DialogId id) {
  const auto it = std::find_if(stack_.begin(), stack_.end(), [id](const Entry& e) { return e.id == id; });
  ENGINE_ASSERT(it != stack_.end(), "HeadlessDialogs::take: the dialog must be open; look it up with find() first");
  Entry out = std::move(*it);
  stack_.erase(it);
  return out;
}

}  // namespace platform
