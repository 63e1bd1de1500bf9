// The interface pass: every active root canvas in sort order, each object's widgets drawn from its components,
// in tree order (parents under children, earlier siblings under later ones), the same order the UiSystem hit
// tests in reverse. Then the open drop-down list on top of everything.
//
// What each component looks like:
//  - Image: its colour, or its named texture (TextureLibrary) tinted by it, aspect kept when asked, cut to its
//    fill amount (from the left, from the bottom, or clockwise from twelve o'clock). On an object with a button,
//    toggle or drop-down it has rounded corners and a soft shadow, and takes the widget's look: darker while
//    pressed, lighter under the mouse, greyed and faded while not interactable (the whole subtree with it).
//    A flat image with a corner radius is a rounded panel, with a soft shadow when it asks for one.
//  - Icon: a coin or a star drawn as a shape; any other from the icon font (icon_set.h), else as a simple shape
//    of the same meaning where there is one (lock, pause, play, arrows, close, check, home), else its caption.
//  - Label: its rich text, wrapped and aligned in its box at its font size times the canvas scale; light text has
//    a soft shadow so that it reads over the 3D scene.
//  - ProgressIndicator without a fill image: a rounded bar in its background colour filled to its shown value.
//  - Slider: track, fill to the value and a round handle. Toggle: a check box at the left of its box, ticked when
//    on. Dropdown: a field with the chosen option and a chevron. (These draw themselves: give them no images.)
//  - AnimatedView: its scale, slide and fade come through the layout (LayoutFrame).
#pragma once

#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "platform/gles/painter.h"
#include "platform/gles/pointer_router.h"
#include "platform/gles/texture_cache.h"

namespace platform {

class InterfaceRenderer {
 public:
  InterfaceRenderer(Painter2D& painter, TextureCache& textures) : painter_(painter), textures_(textures) {}

  // Draws the world's interface over the game area (the painter must be between begin() and end()). `router`
  // gives the pressed, hovered and open widgets; null draws every widget at rest.
  void draw(const engine::World& world, engine::Vec2 screenSize, const PointerRouter* router);

 private:
  struct Look {
    float alpha = 1;
    float tint = 1;      // multiplies colours: pressed looks darker
    bool muted = false;  // not interactable: greyed
  };
  void drawObject(const engine::World& world, const engine::SceneObject& o, const engine::LayoutFrame& frame,
                  Look look);
  void drawImage(const engine::World& world, const engine::Image& image, engine::Rect r, const Look& look, bool widget,
                 float unit);
  void drawIcon(const engine::Icon& icon, engine::Rect r, const Look& look);
  // The shapes drawn without the icon font; false for a name that has none.
  bool drawIconShape(const std::string& name, engine::Rect r, engine::UiColor colour);
  void drawLabel(const engine::Label& label, const engine::LayoutFrame& frame, const Look& look);
  void drawProgress(const engine::ProgressIndicator& bar, engine::Rect r, const Look& look);
  void drawSlider(const engine::Slider& slider, engine::Rect r, const Look& look, float unit);
  void drawToggle(const engine::Toggle& toggle, engine::Rect r, const Look& look, float unit);
  void drawDropdown(const engine::Dropdown& dropdown, engine::Rect r, const Look& look, float unit);
  void drawOpenList(const engine::Dropdown& dropdown, engine::Rect field, engine::Vec2 screen);
  engine::UiColor colourOf(engine::UiColor c, const Look& look) const;

  Painter2D& painter_;
  TextureCache& textures_;
  const PointerRouter* router_ = nullptr;
  engine::Vec2 screen_;
};

}  // namespace platform
