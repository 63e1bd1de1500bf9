// Dropdown: one choice out of a list of options (quality level, language).
//
// The value is an index into options, clamped to the list. Setting an index different from the current one
// raises the change event as the player's pick does; the same index raises nothing. With no options the value
// is 0 and there is nothing to pick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/handler_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;

  int value() const { return value_; }
  void setValue(int index) { set(index, true); }
  void setValueWithoutNotify(int index) { set(index, false); }
  // The shown caption: the chosen option, or empty when there are no options (or the list shrank under it).
  std::string captionText() const;

  void addListener(std::function<void(int)> handler) { onChanged_.add(std::move(handler)); }

 private:
  void set(int index, bool notify);
  int value_ = 0;
  HandlerList<int> onChanged_;
};

}  // namespace engine
