// Icon: a pictogram of the interface's icon set (a lock, pause, sound, settings, a coin, a star), drawn centred in
// its box as large as the box's shorter side, in its colour.
//
// `name` is the icon set's own name for the picture ("lock", "volume_up"; the renderer knows which it can draw).
// Where the renderer cannot draw it (no icon font on the machine, a name it does not know), it draws a simple
// shape of the same meaning if it has one, else `caption` as text, so that a button never loses what it says.
// Like a label, an icon takes no taps: on a button, the tap goes to the button.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Icon : public Component {
 public:
  std::string name;
  std::string caption;  // the words for it, drawn in its place when the picture cannot be
  UiColor color = UiColor::white();
};

}  // namespace engine
