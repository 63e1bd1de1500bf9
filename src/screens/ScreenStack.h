// How the screens look when they lie over one another: a screen that covers the ones beneath, the screens that
// step back while covered, a shade that fades with the card it dims, and a cover that fades away. These only
// change what is drawn: no screen is deactivated, no button loses a handler, and the rules of who opens and
// closes what stay with the screens' own behaviours.
#pragma once

#include <vector>

#include "engine/core/world.h"

namespace engine {
class AnimatedView;
class Image;
}  // namespace engine

namespace game {

// Marks a screen (on its root, beside its canvas) that hides what lies beneath it: a menu screen opened over the
// main menu, a pause or result card over the level. The open ones are kept in a list, so that the screens
// beneath can ask every frame whether they are covered without walking the scene or allocating.
class OpaqueScreen : public engine::Behaviour {
 public:
  ~OpaqueScreen() override;
  void onEnabled() override;
  void onDisabled() override;
  // The enabled ones, of every world.
  static const std::vector<const OpaqueScreen*>& Open();
};

// On a screen's root with an AnimatedView: the view hides (fades, as its style says) while a screen marked
// OpaqueScreen is open above this one, and shows again when none is. A hidden view takes no taps, and a cover
// takes those anyway, so only the look changes: the main menu steps back behind the screens it opens, and the
// desk's buttons behind a result card.
class HideWhenCovered : public engine::Behaviour {
 public:
  engine::Ref<engine::AnimatedView> View;

  void onFrame() override;
  // Whether an OpaqueScreen is open on a canvas drawn above `screen`'s.
  static bool Covered(const engine::SceneObject& screen);
};

// Keeps a shade's opacity at `Opacity` times how far `View` (the card it dims) is shown, so that the shade comes
// and goes with its card instead of staying dark, and empty, until the screen is removed.
class FadeWithView : public engine::Behaviour {
 public:
  engine::Ref<engine::AnimatedView> View;
  engine::Ref<engine::Image> Shade;
  float Opacity = 0.6f;

  void onEnabled() override { follow(); }
  void onFrame() override { follow(); }

 private:
  void follow();
};

// A screen that fades out as soon as it is switched on and removes itself once hidden: what is left of the
// loading cover when it lifts, so that the screen it covered comes into view instead of cutting in. It takes no
// taps. Built switched off beside the cover (the building is what allocates), it costs nothing when it runs.
class FadeAway : public engine::Behaviour {
 public:
  engine::Ref<engine::AnimatedView> View;

  void onEnabled() override;
  void onFrame() override;
};

}  // namespace game
