// The interface pass.
#include "platform/gles/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/texture_library.h"
#include "platform/gles/icon_set.h"
#include "platform/interface_style.h"

namespace platform {

using engine::Rect;
using engine::UiColor;
using engine::Vec2;

namespace {

// Base colours before any look is applied: the widgets pass them through colourOf(), while
// drawOpenList() uses kField and kFieldText as they are.
constexpr UiColor kAccent = UiColor::rgb(0x2A66D9);
constexpr UiColor kTrack = UiColor::rgb(0x1A2233, 0.55f);
constexpr UiColor kField = UiColor::rgb(0xFBFBFD);
constexpr UiColor kFieldText = UiColor::rgb(0x1B2230);
constexpr float kPi = 3.14159265358979323846f;

// `by` has to stay under half the shorter side, or min passes max and the rectangle turns inside
// out.
Rect inset(Rect r, float by) { return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}}; }

// The rectangle of a `w` x `h` picture fitted inside `r`, centred.
Rect fitted(Rect r, float w, float h) {
  // An empty picture or box comes back as `r` unchanged, which also keeps the divisions below away
  // from zero.
  if (w <= 0 || h <= 0 || r.width() <= 0 || r.height() <= 0) return r;
  // The smaller ratio wins so that both sides fit: a 200 x 100 picture in a 100 x 100 box gets s =
  // min(0.5, 1) = 0.5 and is drawn 100 x 50.
  const float s = std::min(r.width() / w, r.height() / h);
  const Vec2 c = r.center();
  return {{c.x - w * s * 0.5f, c.y - h * s * 0.5f}, {c.x + w * s * 0.5f, c.y + h * s * 0.5f}};
}

// A disabled component counts as a missing one, so an object whose Selectable is disabled draws
// its image as a plain one and is neither greyed nor tinted.
template <class T>
const T* enabledComponent(const engine::SceneObject& o) {
  const T* c = o.getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

}  // namespace

// Applies the look in a fixed order: tint, then greying, then alpha. Greying mixes 80% of the
// brightness with 20% of the colour and cuts alpha to 0.6: pure red has grey 0.3 and becomes
// (0.44, 0.24, 0.24).
UiColor InterfaceRenderer::colourOf(UiColor c, const Look& look) const {
  UiColor out = shade(c, look.tint);
  if (look.muted) {
    const float grey = 0.3f * out.r + 0.59f * out.g + 0.11f * out.b;
    out = {grey * 0.8f + out.r * 0.2f, grey * 0.8f + out.g * 0.2f, grey * 0.8f + out.b * 0.2f, out.a * 0.6f};
  }
  return withAlpha(out, look.alpha);
}

// Keeps the router and the screen size in members for the helpers below, then walks each canvas
// from its root frame. Every root starts with a default Look, so no fade or tint carries over from
// one canvas to the next.
void InterfaceRenderer::draw(const engine::World& world, Vec2 screen, const PointerRouter* router) {
  router_ = router;
  screen_ = screen;
  const engine::UiSystem* ui = world.findSystem<engine::UiSystem>();
  if (!ui) return;
  for (const engine::Canvas* canvas : ui->drawOrder())
    drawObject(world, canvas->object(), engine::canvasLayoutFrame(*canvas, screen), {});
  if (router)
    if (const engine::Dropdown* open = router->openDropdown()) drawOpenList(*open, router->openDropdownField(), screen);
}

// `look` is taken by value: what is changed here reaches this object and its descendants but not
// its siblings. The object's own parts are painted before its children, so the order of the calls
// below is the stacking order.
void InterfaceRenderer::drawObject(const engine::World& world, const engine::SceneObject& o,
                                   const engine::LayoutFrame& frame, Look look) {
  if (!o.activeInHierarchy() || o.isDestroyed() || !frame.visible) return;
  // Alpha multiplies down the tree: frames of 0.5 inside 0.5 draw at 0.25. The cut-off below is
  // about half a step of an 8-bit channel, and it skips the children too.
  look.alpha *= frame.alpha;
  if (look.alpha <= 0.002f) return;
  const Rect r = frame.rect;
  const float unit = frame.unitScale.y;

  const auto* selectable = enabledComponent<engine::Selectable>(o);
  if (selectable) {
    // A widget that is not interactable gets no pressed or hover tint of its own. Nothing below
    // sets `muted` back to false, so the whole subtree stays grey even where a child is
    // interactable.
    if (!selectable->interactable()) {
      look.muted = true;
    } else if (router_) {
      // Pressed is tested before hovered, so a widget that is both gets 0.8 and not 0.8 * 1.08.
      // The tint also reaches the icon, the label and the children.
      if (router_->pressedInside() == selectable)
        look.tint *= 0.8f;
      else if (router_->hovered() == selectable && !router_->pointerHeld())
        look.tint *= 1.08f;
    }
  }
  if (const auto* image = enabledComponent<engine::Image>(o))
    drawImage(world, *image, r, look, selectable != nullptr, unit);
  // With a live fill image the bar draws nothing here, neither background nor fill.
  if (const auto* bar = enabledComponent<engine::ProgressIndicator>(o); bar && !bar->fillImage.alive())
    drawProgress(*bar, r, look);
  // `selectable` may be null here; dynamic_cast of a null pointer gives null, so the three casts
  // need no check of their own.
  if (const auto* slider = dynamic_cast<const engine::Slider*>(selectable)) drawSlider(*slider, r, look, unit);
  if (const auto* toggle = dynamic_cast<const engine::Toggle*>(selectable)) drawToggle(*toggle, r, look, unit);
  if (const auto* dropdown = dynamic_cast<const engine::Dropdown*>(selectable)) drawDropdown(*dropdown, r, look, unit);
  if (const auto* icon = enabledComponent<engine::Icon>(o)) drawIcon(*icon, r, look);
  if (const auto* label = enabledComponent<engine::Label>(o)) drawLabel(*label, frame, look);

  for (const auto& child : o.children()) {
    // drawObject() would reject an inactive child as well; testing first saves working out its
    // layout frame.
    if (!child->activeInHierarchy()) continue;
    drawObject(world, *child, engine::childLayoutFrame(frame, *child), look);
  }
}

void InterfaceRenderer::drawImage(const engine::World& world, const engine::Image& image, Rect r, const Look& look,
                                  bool widget, float unit) {
  const UiColor colour = colourOf(image.color, look);
  if (colour.a <= 0 || r.width() <= 0 || r.height() <= 0) return;
  engine::TextureRef texture;
  if (!image.texture.empty())
    if (const auto* library = world.findSystem<engine::TextureLibrary>()) texture = library->find(image.texture);
  // Fitting comes before the fill is applied, so a partly filled picture is cut as a share of its
  // fitted size, not of the whole box.
  if (texture && image.preserveAspect) r = fitted(r, float(texture->width()), float(texture->height()));

  const float fill = image.fillMethod == engine::FillMethod::None ? 1.0f : image.fillAmount();
  if (fill <= 0) return;
  // A full radial image skips the fan and goes on to the ordinary path, where it gets its texture
  // or rounded corners.
  if (image.fillMethod == engine::FillMethod::Radial && fill < 1) {
    // A fan clockwise from twelve o'clock (flat: a textured pie is drawn as its colour).
    const Vec2 c = r.center();
    std::vector<Vec2> points{c};
    // A full turn would take 48 steps of 7.5 degrees; a quarter takes 12. At least two steps keep
    // a sliver a proper fan.
    const int steps = std::max(2, int(std::ceil(fill * 48)));
    for (int i = 0; i <= steps; ++i) {
      const float a = fill * 2 * kPi * float(i) / float(steps);
      // Sine for x and cosine for y start the angle straight up, as y grows upwards, and turn it
      // clockwise.
      Vec2 dir{std::sin(a), std::cos(a)};
      // Out to the rectangle's edge, so the pie fills the box rather than a circle in it.
      const float sx = std::abs(dir.x) > 1e-6f ? r.width() * 0.5f / std::abs(dir.x) : 1e30f;
      const float sy = std::abs(dir.y) > 1e-6f ? r.height() * 0.5f / std::abs(dir.y) : 1e30f;
      // The nearer edge stops the ray. In a 100 x 60 box, straight up gives sx = 1e30 and sy = 30,
      // so s = 30; at 45 degrees sx is about 70.7 and sy 42.4, which puts the point at (30, 30)
      // from the centre.
      const float s = std::min(sx, sy);
      points.push_back({c.x + dir.x * s, c.y + dir.y * s});
    }
    painter_.polygon(points.data(), points.size(), colour);
    return;
  }
  Rect drawn = r;
  Rect uv{{0, 0}, {1, 1}};
  // The rectangle and the texture coordinates shrink by the same share, so the picture is cropped
  // and not squeezed: at fill 0.25 a 300 wide image draws 75 wide with u from 0 to 0.25.
  if (image.fillMethod == engine::FillMethod::Horizontal) {
    drawn.max.x = r.min.x + r.width() * fill;
    uv.max.x = fill;
  } else if (image.fillMethod == engine::FillMethod::Vertical) {
    drawn.max.y = r.min.y + r.height() * fill;
    // The fill rises from the bottom, but v = 0 is the picture's top edge, so the part kept is the
    // end of the v range: fill 0.25 shows v from 0.75 to 1.
    uv.min.y = 1 - fill;
  }
  // A textured image returns here, so the rounded corners and shadows below apply to flat images
  // only. No limit is passed to get(), which keeps the texture at full size.
  if (texture) {
    painter_.image(drawn, textures_.get(texture), uv, colour);
    return;
  }
  if (widget) {
    const float radius = std::min(drawn.width(), drawn.height()) * style::kButtonCorner;
    // The shadow drops with the screen height, by 3 on a 720 high screen and never by less than 1.
    // Subtracting it from y moves the shadow down, and scaling its alpha by colour.a fades it
    // along with the widget.
    const float lift = std::max(1.0f, screen_.y / 240.0f);
    painter_.shadow({{drawn.min.x, drawn.min.y - lift}, {drawn.max.x, drawn.max.y - lift}}, radius, lift * 2.5f,
                    {0, 0, 0, 0.28f * colour.a});
    painter_.roundedRect(drawn, radius, colour);
  } else if (image.cornerRadius > 0) {
    // The corner radius is in canvas units and has to be scaled; the widget radius above comes
    // from the drawn size and is already in screen units.
    const float radius = image.cornerRadius * unit;
    if (image.dropShadow) {
      const float lift = std::max(2.0f, screen_.y / 160.0f);
      painter_.shadow({{drawn.min.x, drawn.min.y - lift}, {drawn.max.x, drawn.max.y - lift}}, radius, lift * 3,
                      {0, 0, 0, 0.4f * colour.a});
    }
    painter_.roundedRect(drawn, radius, colour);
  } else {
    painter_.rect(drawn, colour);
  }
}

void InterfaceRenderer::drawIcon(const engine::Icon& icon, Rect r, const Look& look) {
  const UiColor colour = colourOf(icon.color, look);
  if (colour.a <= 0 || r.width() <= 0 || r.height() <= 0) return;
  // Coins and stars are the game's own pictures, the same on every machine.
  if (isDrawnIcon(icon.name)) {
    drawIconShape(icon.name, r, colour);
    return;
  }
  // icon() can fail even for a known code point; the shape is tried next and the caption last.
  if (const auto code = iconCodepoint(icon.name); code && painter_.icon(r, *code, colour)) return;
  if (drawIconShape(icon.name, r, colour)) return;
  if (icon.caption.empty()) return;
  // Small enough for the caption's longest word to fit the box's width (DejaVu averages under 0.6 em a letter).
  size_t word = 0, longest = 1;
  // Only a space ends a word, and `longest` starts at 1 so that the division below is never by
  // zero. In a 100 x 100 box, a longest word of 6 letters gives min(30, 90 / 3.6) = 25.
  for (char ch : icon.caption) {
    word = ch == ' ' ? 0 : word + 1;
    longest = std::max(longest, word);
  }
  const float size = std::min(r.height() * 0.3f, r.width() * 0.9f / (0.6f * float(longest)));
  // The size is already in screen units, hence scale 1, and `colour` already carries the look's
  // alpha, hence alpha 1 for the text.
  painter_.text(painter_.layout({{icon.caption, true, false, colour, size}}, {r, engine::TextAlignment::Center, 1, true}),
                1);
}

// Paints the shape and returns true, or paints nothing and returns false, which sends drawIcon()
// on to the caption.
bool InterfaceRenderer::drawIconShape(const std::string& name, Rect box, UiColor colour) {
  // A square of the box's shorter side, centred, with the margin the icon font's glyphs have (2 of 24).
  const float side = std::min(box.width(), box.height());
  const Vec2 c = box.center();
  const float h = side * 0.5f * (20.0f / 24.0f);  // half the drawn square
  auto at = [&](float x, float y) { return Vec2{c.x + x * h, c.y + y * h}; };  // -1..1 across the square
  const float stroke = std::max(1.5f, side * 0.11f);
  auto disc = [&](Vec2 centre, float radius, UiColor fill) {
    painter_.roundedRect({{centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}}, radius, fill);
  };
  if (name == "coin") {
    // A rim, the face, and a ring stamped into it: a coin, not a yellow dot.
    const float radius = side * 0.5f;
    // Each disc covers the middle of the one before, so they must go from large to small: with
    // side 100 the radii are 50, 43, 29 and 23.
    disc(c, radius, shade(colour, 0.68f));
    disc(c, radius * 0.86f, colour);
    disc(c, radius * 0.58f, shade(colour, 0.8f));
    disc(c, radius * 0.46f, shade(colour, 1.12f));
    return true;
  }
  if (name == "star") {
    // Five points, drawn as a fan from the centre, over a darker copy a little larger for its outline.
    auto star = [&](float outer, UiColor fill) {
      // The centre, ten outline points 36 degrees apart, and the first of them again to close the
      // fan. Even points are tips, odd ones the notches at 0.45 of the radius. The centre comes
      // first because a star is not convex.
      Vec2 points[12];
      points[0] = {c.x, c.y - side * 0.04f};
      for (int i = 0; i <= 10; ++i) {
        const float a = kPi * float(i) / 5.0f;
        const float rr = (i % 2 == 0 ? outer : outer * 0.45f);
        points[i + 1] = {points[0].x + std::sin(a) * rr, points[0].y + std::cos(a) * rr};
      }
      painter_.polygon(points, 12, fill);
    };
    star(side * 0.54f, shade(colour, 0.62f));
    star(side * 0.44f, colour);
    return true;
  }
  if (name == "lock" || name == "lock_open") {
    const Rect body{at(-0.72f, -0.9f), at(0.72f, 0.12f)};
    painter_.roundedRect(body, side * 0.08f, colour);
    // The shackle: a half ring of short strokes over the body (open: lifted on one side).
    const float lift = name == "lock_open" ? 0.35f : 0;
    // Opening raises the hub by 0.35. `last` starts at the body's top edge, so the first stroke is
    // the left leg, which grows longer when open, while the right leg is drawn only when closed.
    const Vec2 hub = at(0, 0.32f + lift);
    const float radius = 0.42f * h;
    Vec2 last{hub.x - radius, c.y + 0.12f * h};
    for (int i = 0; i <= 12; ++i) {
      const float a = kPi * float(i) / 12.0f;
      const Vec2 p{hub.x - std::cos(a) * radius, hub.y + std::sin(a) * radius};
      painter_.line(last, p, stroke, colour);
      last = p;
    }
    if (lift == 0) painter_.line(last, {last.x, c.y + 0.12f * h}, stroke, colour);
    disc(at(0, -0.4f), side * 0.07f, shade(colour, 0.35f));
    return true;
  }
  if (name == "pause") {
    painter_.roundedRect({at(-0.62f, -0.75f), at(-0.18f, 0.75f)}, side * 0.05f, colour);
    painter_.roundedRect({at(0.18f, -0.75f), at(0.62f, 0.75f)}, side * 0.05f, colour);
    return true;
  }
  if (name == "play_arrow" || name == "skip_next") {
    // The skip triangle moves left to end at 0.45, leaving a gap before its bar at 0.55.
    const float shift = name == "skip_next" ? -0.15f : 0.1f;
    const Vec2 tri[3] = {at(-0.55f + shift, 0.75f), at(0.6f + shift, 0), at(-0.55f + shift, -0.75f)};
    painter_.polygon(tri, 3, colour);
    if (name == "skip_next") painter_.roundedRect({at(0.55f, -0.75f), at(0.78f, 0.75f)}, side * 0.03f, colour);
    return true;
  }
  if (name == "chevron_left" || name == "chevron_right" || name == "arrow_back") {
    // `d` mirrors the chevron: the left one has its tip at -0.3 and its arms at 0.3, the right one
    // the reverse. The back arrow uses its own numbers and adds a shaft.
    const float d = name == "chevron_right" ? -1.0f : 1.0f;
    const Vec2 tip = at(name == "arrow_back" ? -0.65f : -0.3f * d, 0);
    painter_.line(tip, at(name == "arrow_back" ? -0.05f : 0.3f * d, 0.6f), stroke, colour);
    painter_.line(tip, at(name == "arrow_back" ? -0.05f : 0.3f * d, -0.6f), stroke, colour);
    if (name == "arrow_back") painter_.line(tip, at(0.7f, 0), stroke, colour);
    return true;
  }
  if (name == "close") {
    painter_.line(at(-0.6f, -0.6f), at(0.6f, 0.6f), stroke, colour);
    painter_.line(at(-0.6f, 0.6f), at(0.6f, -0.6f), stroke, colour);
    return true;
  }
  if (name == "check") {
    painter_.line(at(-0.7f, 0), at(-0.2f, -0.5f), stroke, colour);
    painter_.line(at(-0.2f, -0.5f), at(0.7f, 0.5f), stroke, colour);
    return true;
  }
  if (name == "home") {
    const Vec2 house[5] = {at(-0.6f, -0.75f), at(0.6f, -0.75f), at(0.6f, 0.1f), at(0, 0.75f), at(-0.6f, 0.1f)};
    painter_.polygon(house, 5, colour);
    return true;
  }
  return false;
}

void InterfaceRenderer::drawLabel(const engine::Label& label, const engine::LayoutFrame& frame, const Look& look) {
  auto runs = label.runs();
  if (runs.empty()) return;
  // The runs are coloured with alpha 1 because text() applies look.alpha below; passing it here
  // too would fade the label twice, 0.5 turning into 0.25.
  for (auto& run : runs) run.color = colourOf(run.color, {1, look.tint, look.muted});
  const TextLayout layout = painter_.layout(runs, {frame.rect, label.alignment, frame.unitScale.y, true});
  painter_.text(layout, look.alpha);
}

void InterfaceRenderer::drawProgress(const engine::ProgressIndicator& bar, Rect r, const Look& look) {
  const float radius = std::min(r.width(), r.height()) * 0.5f;
  painter_.roundedRect(r, radius, colourOf(bar.backgroundColor, look));
  const float shown = std::clamp(bar.displayed(), 0.0f, 1.0f);
  // This return is needed because the minimum width below would show a round dot even at zero.
  if (shown <= 0) return;
  const float pad = std::min(r.height() * 0.12f, 3.0f);
  Rect fill = inset(r, pad);
  // The fill is never narrower than it is high, so its ends stay round. A 200 x 20 bar has a 195.2
  // x 15.2 fill area; at 0.01 the share is about 2 and is widened to 15.2.
  fill.max.x = fill.min.x + std::max(fill.width() * shown, std::min(fill.height(), fill.width()));
  painter_.roundedRect(fill, std::min(fill.width(), fill.height()) * 0.5f, colourOf(bar.fillColor, look));
}

void InterfaceRenderer::drawSlider(const engine::Slider& slider, Rect r, const Look& look, float unit) {
  const float t = slider.normalizedValue();
  const float trackHeight = std::clamp(r.height() * 0.22f, 4.0f, 18 * unit + 4);
  const float knob = std::min(r.height(), 64 * unit + 16);
  // The track stops half a knob short of each end, so the handle stays inside `r`: with r from 0
  // to 300 and a knob of 40, x runs from 20 to 280.
  const float left = r.min.x + knob * 0.5f, right = r.max.x - knob * 0.5f;
  const float cy = r.center().y;
  const Rect track{{left, cy - trackHeight * 0.5f}, {right, cy + trackHeight * 0.5f}};
  painter_.roundedRect(track, trackHeight * 0.5f, colourOf(kTrack, look));
  const float x = left + (right - left) * t;
  painter_.roundedRect({track.min, {x, track.max.y}}, trackHeight * 0.5f, colourOf(kAccent, look));
  const Rect handle{{x - knob * 0.5f, cy - knob * 0.5f}, {x + knob * 0.5f, cy + knob * 0.5f}};
  painter_.shadow(handle, knob * 0.5f, knob * 0.12f, withAlpha({0, 0, 0, 0.3f}, look.alpha));
  painter_.roundedRect(handle, knob * 0.5f, colourOf(UiColor::white(), look));
  // Insetting by 0.3 on each side leaves 0.4 of the knob, and a radius of 0.2 makes that a round
  // dot.
  painter_.roundedRect(inset(handle, knob * 0.3f), knob * 0.2f, colourOf(kAccent, look));
}

void InterfaceRenderer::drawToggle(const engine::Toggle& toggle, Rect r, const Look& look, float unit) {
  // The box is a square at the left edge, limited by both sides of `r` and by a cap that follows
  // the canvas scale.
  const float side = std::min({r.height(), r.width(), 72 * unit + 16});
  const Rect box{{r.min.x, r.center().y - side * 0.5f}, {r.min.x + side, r.center().y + side * 0.5f}};
  const float radius = side * 0.2f;
  painter_.roundedRect(box, radius, colourOf(toggle.isOn() ? kAccent : UiColor::rgb(0xFBFBFD), look));
  if (!toggle.isOn()) {
    // An outline: the field inset over a darker box.
    painter_.roundedRect(box, radius, colourOf(UiColor::rgb(0x5A6478), look));
    painter_.roundedRect(inset(box, std::max(2.0f, side * 0.08f)), radius * 0.8f, colourOf(kField, look));
    return;
  }
  const float s = side;
  // The tick is two strokes sharing `b`, its lowest point, as y grows upwards.
  const Vec2 a{box.min.x + s * 0.22f, box.min.y + s * 0.52f};
  const Vec2 b{box.min.x + s * 0.42f, box.min.y + s * 0.3f};
  const Vec2 c{box.min.x + s * 0.78f, box.min.y + s * 0.72f};
  const float thick = std::max(2.0f, s * 0.12f);
  painter_.line(a, b, thick, colourOf(UiColor::white(), look));
  painter_.line(b, c, thick, colourOf(UiColor::white(), look));
}

void InterfaceRenderer::drawDropdown(const engine::Dropdown& dropdown, Rect r, const Look& look, float unit) {
  const float radius = std::min(r.height() * 0.2f, 14 * unit + 4);
  painter_.shadow(r, radius, std::max(2.0f, r.height() * 0.08f), withAlpha({0, 0, 0, 0.25f}, look.alpha));
  painter_.roundedRect(r, radius, colourOf(kField, look));
  const float pad = r.height() * 0.3f;
  // A square as wide as the field is high stays free at the right for the chevron, which is
  // centred in it.
  const Rect textBox{{r.min.x + pad, r.min.y}, {r.max.x - r.height(), r.max.y}};
  // Layout multiplies the size by `unit`, so it is divided out here: a 50 high field at unit 0.5
  // asks for 42 and shows 21, which is 0.42 of its height. The floor keeps a zero scale from
  // dividing by zero.
  const float size = r.height() * 0.42f / std::max(unit, 1e-3f);
  const TextLayout caption = painter_.layout({{dropdown.captionText(), false, false, colourOf(kFieldText, look), size}},
                                             {textBox, engine::TextAlignment::Left, unit, false});
  painter_.text(caption, look.alpha, false);
  const float cx = r.max.x - r.height() * 0.5f, cy = r.center().y, s = r.height() * 0.14f;
  const Vec2 chevron[3] = {{cx - s * 1.3f, cy + s * 0.6f}, {cx + s * 1.3f, cy + s * 0.6f}, {cx, cy - s * 0.8f}};
  painter_.polygon(chevron, 3, colourOf(kFieldText, look));
}

// The list takes no Look, so it is painted in full colours whatever fade or tint its field has.
void InterfaceRenderer::drawOpenList(const engine::Dropdown& dropdown, Rect field, Vec2 screen) {
  const DropdownListLayout list = layoutDropdownList(field, dropdown.options.size(), screen);
  const float radius = std::min(field.height() * 0.2f, 18.0f);
  painter_.shadow(list.panel, radius, field.height() * 0.25f, {0, 0, 0, 0.35f});
  painter_.roundedRect(list.panel, radius, kField);
  // Rows and options share an index, so the layout must not return more rows than the option count
  // it was given.
  for (size_t i = 0; i < list.options.size(); ++i) {
    const Rect row = list.options[i];
    const bool chosen = int(i) == dropdown.value();
    const bool under = router_ && row.contains(router_->pointer());
    // The chosen row keeps its own highlight even under the pointer.
    if (chosen || under) painter_.rect(inset(row, 2), chosen ? UiColor::rgb(0xDCE6FA) : UiColor::rgb(0xEEF1F6));
    const float pad = row.height() * 0.3f;
    const TextLayout text = painter_.layout(
        {{dropdown.options[i], chosen, false, kFieldText, row.height() * 0.42f}},
        {{{row.min.x + pad, row.min.y}, {row.max.x - pad, row.max.y}}, engine::TextAlignment::Left, 1, false});
    painter_.text(text, 1, false);
  }
}

}  // namespace platform
