// The player's view at the desk: the object whose position is the eye and whose forward axis is the line of
// sight. The view ray (CarHandler) sits on it, the desktop camera looks along it, and dragging on the screen or
// the automation interface's "look" turns it, always within the level's look range.
//
// The game also turns it by itself, smoothly, towards whoever needs the player now (a car rolling up to the
// desk, a passenger in the body scanner, the desk again after a decision): a glide that follows its target as it
// moves. Any turn by the player or a script (Turn, SetAngles, LookAtPoint) takes over and ends the glide.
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
  // Turns by the given amounts (a drag), clamped. Marks the view as turned by the player.
  void Turn(float deltaYaw, float deltaPitch);
  // Turns to look at a world point. Returns false (and turns as far as the range allows) when the point lies
  // outside the look range.
  bool LookAtPoint(engine::Vec3 point);
  // The yaw and pitch that look at a world point (unclamped), from where the view ray starts.
  engine::Vec2 AnglesTowards(engine::Vec3 point) const;

  // Glides towards `target` (its aim point, followed as it moves) until another turn takes over or another glide
  // starts; a glide with no target returns to the view the level started with.
  void GlideTo(const engine::Ref<engine::SceneObject>& target);
  void GlideHome() { GlideTo(nullptr); }
  bool gliding() const { return gliding_; }
  // What the last glide turned to (kept once it has settled, until the player or a script turns the view); null
  // for the way home.
  const engine::Ref<engine::SceneObject>& glideTarget() const { return glideTarget_; }
  // The player has dragged the view since the level started.
  bool turnedByPlayer() const { return turnedByPlayer_; }
  float homeYaw() const { return homeYaw_; }
  float homePitch() const { return homePitch_; }

  void onCreated() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  void Apply(float yawDegrees, float pitchDegrees);
  engine::Vec3 Eye() const;
  float yaw_ = 0, pitch_ = 0;
  float homeYaw_ = 0, homePitch_ = 0;
  bool gliding_ = false;
  engine::Ref<engine::SceneObject> glideTarget_;
  bool turnedByPlayer_ = false;
};

// The centre of the object's first solid collider (what the view ray can hit), else the object's origin: where
// the view aims to look at it.
engine::Vec3 AimPoint(const engine::SceneObject& o);

}  // namespace game
