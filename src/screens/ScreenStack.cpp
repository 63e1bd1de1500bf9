#include "screens/ScreenStack.h"

#include <algorithm>

#include "engine/ui/widgets.h"

namespace game {

namespace {

std::vector<const OpaqueScreen*>& openScreens() {
  static std::vector<const OpaqueScreen*> open = [] {
    std::vector<const OpaqueScreen*> v;
    v.reserve(16);  // a few screens at once, so that opening one rarely allocates
    return v;
  }();
  return open;
}

// The canvas a screen is drawn with: the outermost one over it (a level's own interface sits on an object of
// the level, whose root has none).
const engine::Canvas* rootCanvas(const engine::SceneObject& o) { return engine::owningCanvas(o); }

}  // namespace

void OpaqueScreen::onEnabled() { openScreens().push_back(this); }

void OpaqueScreen::onDisabled() {
  auto& open = openScreens();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

// A world torn down whole may free its behaviours without disabling them first: none may stay listed.
OpaqueScreen::~OpaqueScreen() { onDisabled(); }

const std::vector<const OpaqueScreen*>& OpaqueScreen::Open() { return openScreens(); }

bool HideWhenCovered::Covered(const engine::SceneObject& screen) {
  const engine::Canvas* mine = rootCanvas(screen);
  if (!mine) return false;
  for (const OpaqueScreen* cover : OpaqueScreen::Open()) {
    if (&cover->world() != &screen.world() || cover->object().isDestroyed()) continue;
    const engine::Canvas* theirs = rootCanvas(cover->object());
    if (!theirs || theirs == mine || !theirs->isActiveAndEnabled()) continue;
    // Drawn above: a higher sort order, or the same one and made later (engine::UiSystem's order).
    if (theirs->sortOrder() > mine->sortOrder() ||
        (theirs->sortOrder() == mine->sortOrder() && theirs->creationSerial() > mine->creationSerial()))
      return true;
  }
  return false;
}

void HideWhenCovered::onFrame() {
  if (!View) return;
  if (Covered(object()))
    View->hide();
  else
    View->show();
}

void FadeWithView::follow() {
  if (!View || !Shade) return;
  // Once hidden, the view reports no progress of its own easing; its opacity is 0 then.
  const float shown = View->state() == engine::AnimatedView::State::Hidden ? 0.0f : View->easedProgress();
  Shade->color.a = Opacity * shown;
}

void FadeAway::onEnabled() {
  if (!View) return object().root().destroy();
  View->hide();
}

void FadeAway::onFrame() {
  if (View && View->state() == engine::AnimatedView::State::Hidden) object().root().destroy();
}

}  // namespace game
