// Dropdown clamping and change events.
#include "engine/ui/dropdown.h"

#include <algorithm>

namespace engine {

void Dropdown::set(int index, bool notify) {
  // Never -1, since std::clamp is undefined when the upper bound is below the lower.
  const int last = options.empty() ? 0 : int(options.size()) - 1;
  const int next = std::clamp(index, 0, last);
  // Compared after clamping: with three options and value 2, index 7 changes nothing.
  if (next == value_) return;
  value_ = next;
  if (notify) onChanged_.invoke(lifeToken(), next);
}

std::string Dropdown::captionText() const {
  if (value_ < 0 || size_t(value_) >= options.size()) return {};
  return options[size_t(value_)];
}

}  // namespace engine
