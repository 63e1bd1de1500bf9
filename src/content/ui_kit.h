// Helpers that build interface objects the way every screen template does: a canvas, anchored panels, labels,
// buttons. They keep the templates short and every screen laid out the same way.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace content {

// The interface's colours: every screen and the heads-up display of play use these.
namespace palette {
constexpr engine::UiColor kBackdrop = engine::UiColor::rgb(0x14213d);
constexpr engine::UiColor kPanel = engine::UiColor::rgb(0x1f3160);
constexpr engine::UiColor kBar = engine::UiColor::rgb(0x0b1328, 0.8f);
constexpr engine::UiColor kPrimary = engine::UiColor::rgb(0x2e9e5b);    // the main action of a screen
constexpr engine::UiColor kSecondary = engine::UiColor::rgb(0x3a6ea5);  // everything else
constexpr engine::UiColor kReward = engine::UiColor::rgb(0xd98c1f);     // buttons that pay coins
constexpr engine::UiColor kDanger = engine::UiColor::rgb(0xc23b32);     // arrests: cannot be taken back
constexpr engine::UiColor kCoin = engine::UiColor::rgb(0xf2c230);
constexpr engine::UiColor kText = engine::UiColor::white();
constexpr engine::UiColor kMutedText = engine::UiColor::rgb(0xb8c4dc);
}  // namespace palette


// A box of fixed size pinned to a point of its parent: `anchor` is the point in fractions of the parent (0,0
// bottom-left .. 1,1 top-right), `centre` where the box's centre sits from it and `size` its size, both in
// reference units. A pinned box keeps its size and its distance from its edge on every screen shape, which is
// how the menus stay laid out from 4:3 to 20:9.
struct Pin {
  engine::Vec2 anchor;
  engine::Vec2 centre;
  engine::Vec2 size;
};

// A full-screen canvas on `root`, reference resolution 1920x1080, matching width and height equally.
engine::Canvas& makeCanvas(engine::SceneObject& root, int sortOrder);
// Anchors `obj` to a box of the parent given in fractions of it (x0, y0)-(x1, y1).
engine::RectLayout& place(engine::SceneObject& obj, float x0, float y0, float x1, float y1);
engine::RectLayout& place(engine::SceneObject& obj, const Pin& pin);
engine::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, float x0, float y0, float x1,
                        float y1, float fontSize = 48);
engine::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption, float x0, float y0,
                          float x1, float y1);
engine::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, const Pin& pin,
                        float fontSize = 48);
// The caption (child 0, "Text") fills the button and passes its taps to it.
engine::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption, const Pin& pin,
                          float fontSize = 40);

}  // namespace content
