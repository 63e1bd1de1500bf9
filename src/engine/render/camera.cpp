// Camera views, rays and the choice of the camera that draws.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/det_math.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Keeps half the angle strictly between 0 and 90 degrees, where its tangent is finite and
// positive; NaN and infinities become 60, since clamp would let a NaN through.
float usableFov(float degrees) { return std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 60.0f; }

}  // namespace

Ray CameraView::screenPointToRay(Vec2 point, Vec2 screenSize) const {
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  const float tanHalf = det::tan(usableFov(fieldOfView) * kDegToRad * 0.5f);
  const float ndcX = screenSize.x > 0 ? 2 * point.x / screenSize.x - 1 : 0;
  const float ndcY = screenSize.y > 0 ? 2 * point.y / screenSize.y - 1 : 0;
  // At 60 degrees tanHalf is about 0.577, so the top centre of the screen (ndc 0, 1) gives the
  // direction (0, 0.577, 1) before rotation.
  const Vec3 dir = rotation * Vec3{ndcX * tanHalf * aspect, ndcY * tanHalf, 1};
  return {position, normalized(dir)};
}

std::optional<Vec2> CameraView::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  const auto clip = (projectionMatrix(aspect) * viewMatrix()).transform4(world);
  // Dividing by zero or a negative w would fail or mirror the point onto the screen. Points
  // outside the screen's edges still get coordinates.
  if (clip[3] <= 0) return std::nullopt;
  return Vec2{(clip[0] / clip[3] * 0.5f + 0.5f) * screenSize.x, (clip[1] / clip[3] * 0.5f + 0.5f) * screenSize.y};
}

CameraView defaultCameraView() {
  CameraView v;
  v.position = {0, 6, -10};
  v.rotation = Quat::euler(25, 0, 0);  // a positive pitch looks down
  return v;
}

CameraView Camera::view() const {
  CameraView v;
  v.position = object().position();
  v.rotation = object().rotation();
  v.fieldOfView = usableFov(fieldOfView);
  v.nearClip = nearClip > 0 && std::isfinite(nearClip) ? nearClip : 0.1f;
  // A far plane not beyond the near one is replaced: near 0.1 with far 0.05 gives 100.
  v.farClip = farClip > v.nearClip && std::isfinite(farClip) ? farClip : v.nearClip * 1000;
  v.background = background;
  return v;
}

Camera* Camera::current(const World& world) {
  const CameraSet* set = world.findSystem<CameraSet>();
  return set ? set->current() : nullptr;
}

void Camera::activeChanged(bool nowActive, bool /*objectChanged*/) {
  if (nowActive)
    world().system<CameraSet>().add(*this);
  else
    leave();
}

void Camera::detaching() { leave(); }

void Camera::leave() {
  // SIZE_MAX marks a camera in no set, so detaching after deactivation does nothing.
  if (slot_ == SIZE_MAX) return;
  if (CameraSet* set = world().findSystem<CameraSet>()) set->remove(*this);
}

void CameraSet::add(Camera& camera) {
  if (camera.slot_ != SIZE_MAX) return;
  camera.slot_ = cameras_.size();
  camera.activation_ = nextActivation_++;
  cameras_.push_back(&camera);
}

void CameraSet::remove(Camera& camera) {
  const size_t at = camera.slot_;
  // The last camera fills the gap: removing A from [A, B, C] leaves [C, B]. The removed slot_ is
  // cleared last because A may itself be the last entry.
  cameras_[at] = cameras_.back();
  cameras_[at]->slot_ = at;
  cameras_.pop_back();
  camera.slot_ = SIZE_MAX;
}

Camera* CameraSet::current() const {
  Camera* best = nullptr;
  // Removal reorders the list, so ties in depth go by activation_, not position.
  for (Camera* c : cameras_)
    if (!best || c->depth > best->depth || (c->depth == best->depth && c->activation_ > best->activation_)) best = c;
  return best;
}

CameraView currentView(const World& world) {
  const Camera* camera = Camera::current(world);
  return camera ? camera->view() : defaultCameraView();
}

}  // namespace engine
