// Helpers that build interface objects the way every screen template does: a canvas, anchored panels, labels,
// buttons. They keep the templates short and every screen laid out the same way.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace content {

// A full-screen canvas on `root`, reference resolution 1920x1080, matching width and height equally.
engine::Canvas& makeCanvas(engine::SceneObject& root, int sortOrder);
// Anchors `obj` to a box of the parent given in fractions of it (x0, y0)-(x1, y1).
engine::RectLayout& place(engine::SceneObject& obj, float x0, float y0, float x1, float y1);
engine::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, float x0, float y0, float x1,
                        float y1, float fontSize = 48);
engine::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption, float x0, float y0,
                          float x1, float y1);

}  // namespace content
