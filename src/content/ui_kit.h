// Helpers that build interface objects the way every screen template does: a canvas, anchored panels, labels,
// buttons. They keep the templates short and every screen laid out the same way.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "platform/interface_style.h"

namespace content {

// The interface's colours: every screen and the heads-up display of play use these; the panels' and the
// actions' are those of the native dialogs too (platform/interface_style.h).
namespace palette {
constexpr engine::UiColor kBackdrop = engine::UiColor::rgb(0x14213d);
constexpr engine::UiColor kScrim = engine::UiColor::rgb(0x0d1730, 0.62f);  // a menu over the checkpoint behind it
constexpr engine::UiColor kPanel = platform::style::kPanel;
constexpr engine::UiColor kPanelEdge = platform::style::kPanelEdge;
constexpr engine::UiColor kBar = engine::UiColor::rgb(0x0b1328, 0.8f);
constexpr engine::UiColor kShade = platform::style::kShade;
constexpr engine::UiColor kPrimary = platform::style::kPrimary;      // the main action of a screen
constexpr engine::UiColor kSecondary = platform::style::kSecondary;  // everything else
constexpr engine::UiColor kReward = engine::UiColor::rgb(0xd98c1f);  // buttons that pay coins
constexpr engine::UiColor kDanger = engine::UiColor::rgb(0xc23b32);  // arrests: cannot be taken back
constexpr engine::UiColor kCoin = engine::UiColor::rgb(0xf2c230);
constexpr engine::UiColor kText = platform::style::kText;
constexpr engine::UiColor kMutedText = platform::style::kMutedText;
constexpr engine::UiColor kHeading = platform::style::kHeading;
}  // namespace palette

// Corners, reference units (the canvas is 1080 high): cards and dialogs, and the smaller panels on a screen.
constexpr float kCardRadius = platform::style::kCardCorner * 1080;
constexpr float kPanelRadius = 24;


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
// An icon of the interface's icon set (engine::Icon) filling `pin`'s box: `name` is its name in the set, `caption`
// the words drawn instead where the picture cannot be.
engine::Icon& addIcon(engine::SceneObject& parent, std::string objectName, std::string name, std::string caption,
                      const Pin& pin, engine::UiColor colour = palette::kText);

}  // namespace content
