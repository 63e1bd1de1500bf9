// Rich text: the small markup the game writes into its labels.
//
//   <b>bold</b>  <i>italic</i>  <color=#RRGGBB>..</color> (also #RRGGBBAA and a few names: red, green, blue,
//   white, black, yellow, orange, grey)  <size=N>..</size> (N in reference units, or N% of the label's size)
//
// Tags nest. A '<' that does not start one of these tags is ordinary text ("3 < 5" reads as written), and so is
// a tag with a value it cannot read (<color=#12>). A closing tag with nothing open is dropped rather than shown:
// the player should never see markup. An unclosed tag runs to the end of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine {

// A stretch of text with one style, in the order it reads.
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  UiColor color;
  float size = 0;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The text split into styled runs; adjacent stretches with the same style are one run, empty runs are left out.
std::vector<TextRun> parseRichText(std::string_view text, UiColor baseColor, float baseSize);
// The text as the player reads it: tags removed.
std::string stripRichText(std::string_view text);

}  // namespace engine
