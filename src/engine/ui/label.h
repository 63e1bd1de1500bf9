// Label: a line or block of text on a screen (titles, captions, counters, dialog messages).
//
// The stored text keeps its markup (see rich_text.h) so that the game can read back exactly what it set; the
// renderer draws runs(), and tests and the automation interface compare plainText(), what the player reads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Label : public Component {
 public:
  UiColor color = UiColor::white();
  float fontSize = 32;  // reference units
  TextAlignment alignment = TextAlignment::Center;
  bool richText = true;        // off: tags are shown as typed
  bool raycastTarget = false;  // text rarely should stop a tap; captions inside buttons pass it to the button

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  // The text without its markup.
  std::string plainText() const { return richText ? stripRichText(text_) : text_; }
  // The text in styled runs, starting from this label's colour and size.
  std::vector<TextRun> runs() const;

 private:
  std::string text_;
};

}  // namespace engine
