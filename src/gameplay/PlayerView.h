// The player's view at the desk: the object whose position is the eye and whose forward axis is the line of
// sight. The view ray (CarHandler) sits on it, the desktop camera looks along it, and dragging on the screen or
// the automation interface's "look" turns it, always within the level's look range.
#pragma once

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace game {

class PlayerView : public engine::Behaviour {
 public:
  // Look range, degrees: yaw about world up (0 = the level's +z), pitch up positive.
  float minYaw = -80, maxYaw = 80;
  float minPitch = -35, maxPitch = 20;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Sets the view's rotation from yaw and pitch, clamped to the look range.
  void SetAngles(float yawDegrees, float pitchDegrees);
  // Turns by the given amounts (a drag), clamped.
  void Turn(float deltaYaw, float deltaPitch) { SetAngles(yaw_ + deltaYaw, pitch_ + deltaPitch); }
  // Turns to look at a world point. Returns false (and turns as far as the range allows) when the point lies
  // outside the look range.
  bool LookAtPoint(engine::Vec3 point);

  void onCreated() override;

 private:
  float yaw_ = 0, pitch_ = 0;
};

}  // namespace game
