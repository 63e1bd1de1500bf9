// LookDrag: lets the player turn a view by dragging across the 3D scene (a finger on a phone, the mouse on the
// desktop). It sits on the object whose rotation is the view, the player's view at the desk with its Camera, so
// that the drawn view, the view ray and the drag all turn the same object.
//
// A drag sets the object's local rotation to a yaw and a pitch (no roll), clamped: pitch to minPitch..maxPitch
// (positive looks down, as Euler x does) and yaw to within yawRange of the yaw the object had when it was built.
// Dragging right turns the view right and dragging up turns it up, as looking around does in a first-person game.
// The yaw and pitch are read back from the rotation at each drag, so game code that turns the view itself (a
// look-at) is carried on from where it left the view, not snapped back.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class LookDrag : public Component {
 public:
  float degreesPerScreenHeight = 90;  // a drag over the whole height of the screen turns the view this far
  float minPitch = -45;
  float maxPitch = 60;
  float yawRange = 70;  // degrees either side of the starting yaw; 180 or more turns freely
  // A view with rules of its own (the game's PlayerView and its level's look range) takes the turn here: the drag
  // then only turns pixels into degrees (yaw right, pitch up, both positive) and hands them over, and the limits
  // above are not used.
  std::function<void(float yawDegrees, float pitchUpDegrees)> turn;

  // Turns the view by a pointer movement in pixels (x right, y up) on a screen `screenHeight` pixels high.
  // Ignored while the component is not active and enabled, or for a movement that is not finite.
  void drag(Vec2 deltaPixels, float screenHeight);

  float centreYaw() const { return centreYaw_; }
  // The view's yaw and pitch now, in degrees.
  float yaw() const;
  float pitch() const;

  // The LookDrag that turns the drawn view: on the current camera's object or its nearest ancestor with one; null
  // when the view has none.
  static LookDrag* forCurrentView(const World& world);

  std::string kindName() const override { return "LookDrag"; }

 protected:
  void attached() override;

 private:
  float centreYaw_ = 0;
};

}  // namespace engine
