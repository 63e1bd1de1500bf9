// Pointer routing: dialogs, ads, drop-down lists, widgets, then the view.
#include "platform/gles/pointer_router.h"

#include <algorithm>

#include "engine/render/look_drag.h"

namespace platform {

using engine::Rect;
using engine::Vec2;

// Gives each press to one owner until its release: pointerDown() picks the owner and sets its flag
// or pressed_, pointerMove() feeds sliders and the look drag, and pointerUp() finishes what the
// flags name. Apart from that, presses and releases are queued for the game's input unless an ad
// was in the way of the press, which gameHears_ remembers. An open list outlives its gesture in
// openList_: one click opens it, and the next press and release choose from it or close it. Its
// geometry is worked out afresh each time rather than stored.
DropdownListLayout layoutDropdownList(Rect field, size_t count, Vec2 screen) {
  DropdownListLayout out;
  const float row = std::max(field.height(), 1.0f);
  const float total = row * float(count);
  // Opens below when the rows fit there, or when there is no less room than above. For a field
  // from y = 300 to 340 on a screen 720 high, 5 options reach down to 100; 9 would need 360, so
  // they go above, from 340 to 700.
  const bool below = field.min.y - total >= 0 || field.min.y >= screen.y - field.max.y;
  float top = below ? field.min.y : field.max.y + total;
  out.panel = {{field.min.x, top - total}, {field.max.x, top}};
  for (size_t i = 0; i < count; ++i) {
    out.options.push_back({{field.min.x, top - row}, {field.max.x, top}});
    top -= row;
  }
  return out;
}

PointerRouter::PointerRouter(engine::World& world, Dialogs* dialogs, const FontMetrics& metrics)
    : world_(world), metrics_(metrics), ads_(world) {
  if (dialogs) dialogs_.emplace(*dialogs);
  // The size the positions start in, so that a recording holds it even when the window never changes it.
  if (engine::InputObserver* o = world_.input().observer()) o->screenSized(screen_);
}

void PointerRouter::setScreenSize(Vec2 size) {
  if (size == screen_) return;
  screen_ = size;
  if (engine::InputObserver* o = world_.input().observer()) o->screenSized(size);
}

void PointerRouter::tell(engine::PointerGesture gesture, Vec2 p) const {
  if (engine::InputObserver* o = world_.input().observer()) o->pointerGesture(gesture, p);
}

engine::Selectable* PointerRouter::widgetAt(Vec2 p) const {
  engine::UiSystem* system = ui();
  return system ? system->hitTestSelectable(p, screen_) : nullptr;
}

engine::Selectable* PointerRouter::pressedInside() const {
  engine::Selectable* s = pressed_.get();
  if (!s || !held_ || ads_.covers()) return nullptr;
  if (dynamic_cast<engine::Slider*>(s)) return s;  // a slider stays pressed wherever the drag goes
  return widgetAt(pointer_) == s ? s : nullptr;
}

Rect PointerRouter::openDropdownField() const {
  engine::Dropdown* d = openDropdown();
  return d ? engine::screenRectOf(d->object(), screen_) : Rect{};
}

void PointerRouter::slide(engine::Slider& slider, Vec2 p) const {
  const Rect r = engine::screenRectOf(slider.object(), screen_);
  if (r.width() <= 0) return;
  const float t = std::clamp((p.x - r.min.x) / r.width(), 0.0f, 1.0f);
  // A slider whose minValue is the larger runs backwards, so a point a quarter of the way along
  // gives 0.75.
  slider.setNormalizedValue(slider.minValue <= slider.maxValue ? t : 1 - t);
}

void PointerRouter::pointerDown(Vec2 p) {
  tell(engine::PointerGesture::Down, p);
  pointer_ = p;
  held_ = true;
  // Decided before anything handles the press, which may change what the ads cover, and kept so
  // that the release goes to the game just when the press did.
  gameHears_ = !ads_.covers() && !ads_.bannerAt(p, screen_);
  if (gameHears_) world_.input().queuePointer(p, true);
  dialogGesture_ = adGesture_ = listGesture_ = dragging_ = false;
  pressed_.reset();
  look_.reset();

  if (dialogs_ && dialogs_->active()) {
    dialogGesture_ = dialogs_->pointerDown(p, screen_, metrics_);
    // No ad, list or widget gets the press under an active dialog, even one the dialog did not
    // take.
    return;
  }
  if (ads_.pointerDown(p, screen_, metrics_)) {
    adGesture_ = true;
    return;
  }
  if (engine::Dropdown* open = openDropdown()) {
    // A press anywhere else now belongs to the open list. Outside its options pressedOption_ stays
    // -1, and the release then just closes it.
    listGesture_ = true;
    const auto list = layoutDropdownList(openDropdownField(), open->options.size(), screen_);
    pressedOption_ = -1;
    for (size_t i = 0; i < list.options.size(); ++i)
      if (list.options[i].contains(p)) pressedOption_ = int(i);
    return;
  }
  engine::Selectable* hit = widgetAt(p);
  if (hit && hit->acceptsInput()) {
    pressed_ = hit;
    if (auto* slider = dynamic_cast<engine::Slider*>(hit)) slide(*slider, p);
    return;
  }
  engine::UiSystem* system = ui();
  if (system && system->takesPointer(p, screen_)) return;  // a panel or a locked widget swallows it
  look_ = engine::LookDrag::forCurrentView(world_);
  dragging_ = true;
}

void PointerRouter::pointerMove(Vec2 p) {
  tell(engine::PointerGesture::Move, p);
  // Must come before pointer_ is overwritten, or the drag would always be zero.
  const Vec2 delta = p - pointer_;
  pointer_ = p;
  const bool adCovers = ads_.covers();
  if (!adCovers && (!held_ || gameHears_)) world_.input().queuePointerMove(p);
  hovered_ = (dialogs_ && dialogs_->active()) || adCovers || ads_.bannerAt(p, screen_) ? nullptr : widgetAt(p);
  if (!held_ || adCovers) return;  // an ad that came up mid-drag holds the slider and the view where they are
  if (auto* slider = dynamic_cast<engine::Slider*>(pressed_.get()); slider && slider->acceptsInput()) slide(*slider, p);
  if (dragging_)
    if (engine::LookDrag* look = look_.get()) look->drag(delta, screen_.y);
}

void PointerRouter::pointerUp(Vec2 p) {
  tell(engine::PointerGesture::Up, p);
  pointer_ = p;
  const bool wasHeld = held_;
  held_ = false;
  dragging_ = false;
  look_.reset();
  if (!wasHeld || gameHears_) world_.input().queuePointer(p, false);
  gameHears_ = false;
  if (!wasHeld) return;

  if (dialogGesture_) {
    dialogGesture_ = false;
    if (dialogs_) dialogs_->pointerUp(p, screen_, metrics_);
    return;
  }
  if (adGesture_) {
    adGesture_ = false;
    ads_.pointerUp(p, screen_, metrics_);
    return;
  }
  if (ads_.covers() || ads_.bannerAt(p, screen_)) {
    // Released on an ad that came up during the press, or on a banner: nothing beneath is clicked or picked.
    listGesture_ = false;
    pressed_.reset();
    return;
  }
  if (listGesture_) {
    listGesture_ = false;
    engine::Dropdown* open = openDropdown();
    // Closed before the checks, so a release that gets here closes the list whether or not it
    // chooses something.
    openList_.reset();
    if (!open || pressedOption_ < 0) return;
    const auto list = layoutDropdownList(engine::screenRectOf(open->object(), screen_), open->options.size(), screen_);
    // The options may have changed since the press, so the index is checked against the new
    // layout, and the release must lie on the option that was pressed.
    if (size_t(pressedOption_) < list.options.size() && list.options[size_t(pressedOption_)].contains(p) &&
        open->acceptsInput())
      open->setValue(pressedOption_);
    return;
  }
  engine::Selectable* s = pressed_.get();
  pressed_.reset();
  // Sliders took their value during the press and the drag, so their release does nothing more.
  if (!s || !s->acceptsInput() || dynamic_cast<engine::Slider*>(s)) return;
  if (widgetAt(p) != s) return;  // dragged off before release: no click
  if (auto* button = dynamic_cast<engine::Button*>(s))
    button->click();
  else if (auto* toggle = dynamic_cast<engine::Toggle*>(s))
    toggle->click();
  else if (auto* dropdown = dynamic_cast<engine::Dropdown*>(s); dropdown && !dropdown->options.empty())
    openList_ = dropdown;
}

void PointerRouter::pointerCancel() {
  tell(engine::PointerGesture::Cancel, pointer_);
  // The game heard the press, so it has to hear a release too, or the pointer would stay down for
  // it.
  if (held_ && gameHears_) world_.input().queuePointer(pointer_, false);
  held_ = dragging_ = dialogGesture_ = adGesture_ = listGesture_ = gameHears_ = false;
  pressed_.reset();
  look_.reset();
  if (dialogs_) dialogs_->pointerCancel();
  ads_.pointerCancel();
}

bool PointerRouter::back() {
  tell(engine::PointerGesture::Back, pointer_);
  // One step back closes one layer, the front one first; false leaves the step to the caller.
  if (dialogs_ && dialogs_->back()) return true;
  if (ads_.back()) return true;
  if (openDropdown()) {
    openList_.reset();
    return true;
  }
  return false;
}

}  // namespace platform
