// Cameras: where the 3D view is drawn from. A Camera is a component on a scene object; the view follows that
// object's world position and rotation, looking along its forward axis (+z), so that the player's view ray (cast
// from the same object along forward()) hits what is drawn at the centre of the screen.
//
// Of the active cameras the one with the highest depth draws; among equal depths the one that became active last
// (a screen that brings its own camera, like the character stage, takes over while it is open and hands back when
// it closes). With no active camera the renderer draws from defaultCameraView(), so an empty scene still shows
// something sensible.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/collision/ray.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/matrix.h"
#include "engine/render/texture.h"

namespace engine {

// A camera's settings at one pose: everything the renderer and a view ray need.
struct CameraView {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500;
  Rgba background{150, 178, 204, 255};  // what is behind everything

  Mat4 viewMatrix() const { return Mat4::view(position, rotation); }
  Mat4 projectionMatrix(float aspect) const { return Mat4::perspective(fieldOfView, aspect, nearClip, farClip); }
  // The ray from the eye through a screen point (pixels, origin bottom-left, as the interface counts them).
  Ray screenPointToRay(Vec2 point, Vec2 screenSize) const;
  // Where a world point is drawn (pixels, origin bottom-left); empty when it is behind the eye.
  std::optional<Vec2> worldToScreenPoint(Vec3 world, Vec2 screenSize) const;
};

// The view with no camera in the scene: from behind and above the origin, looking along +z and down at it.
CameraView defaultCameraView();

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees; clamped to 1..179 when used
  float nearClip = 0.1f;
  float farClip = 500;
  int depth = 0;
  Rgba background{150, 178, 204, 255};

  // The view from the object's pose now.
  CameraView view() const;

  // The camera that draws: active, highest depth, latest activated among equals; null when there is none.
  static Camera* current(const World& world);

  std::string kindName() const override { return "Camera"; }

 protected:
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  friend class CameraSet;
  void leave();
  size_t slot_ = SIZE_MAX;
  uint64_t activation_ = 0;
};

// The active cameras of one world.
class CameraSet : public EngineSystem {
 public:
  explicit CameraSet(World& /*world*/) {}
  Camera* current() const;
  size_t count() const { return cameras_.size(); }

 private:
  friend class Camera;
  void add(Camera& camera);
  void remove(Camera& camera);
  std::vector<Camera*> cameras_;
  uint64_t nextActivation_ = 1;
};

// The view that draws now: the current camera's, or the default one.
CameraView currentView(const World& world);

}  // namespace engine
