// Label: styled runs for the renderer.
#include "engine/ui/label.h"

namespace engine {

std::vector<TextRun> Label::runs() const {
  if (!richText) {
    if (text_.empty()) return {};
    return {TextRun{text_, false, false, color, fontSize}};
  }
  return parseRichText(text_, color, fontSize);
}

}  // namespace engine
