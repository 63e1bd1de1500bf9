// The document of one made-up holder, for the tests of drawing documents and of reading them back.
#pragma once

#include <string>

#include "engine/render/documents.h"

namespace testing_support {

inline engine::DocumentData sampleDocument(std::string kind) {
  engine::DocumentData d;
  d.kind = std::move(kind);
  d.name = "Mara Tollen";
  d.number = "K4471-209";
  d.nationality = "Veskaran";
  d.dateOfBirth = "14/03/1988";
  d.photo = {{190, 205, 215, 255}, {205, 160, 120, 255}, {30, 25, 20, 255}, {120, 40, 40, 255}};
  return d;
}

}  // namespace testing_support
