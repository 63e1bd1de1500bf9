// The path follower: plans with Detour, then walks the corners of the straight path frame by frame.
//
// Speed is a scalar along the path; acceleration shapes it up to `speed` and, with autoBraking, down along the
// braking curve v = sqrt(2 a d), so the agent comes to rest on the stopping point rather than overshooting it.
// Each frame moves along the polyline by v * dt, one moveAlongSurface per corner passed, so a corner is never cut
// through the wall it hugs.
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/det_math.h"
#include "engine/nav/nav_world.h"

namespace engine {

namespace nb = navbackend;

namespace {

// Within this of the stopping point the agent has arrived: above float rounding over a hall's length, and small
// enough that even gentle braking (1 m/s²) covers it in under a frame, so arrival times stay true.
constexpr float kArrivalSlack = 1e-4f;
// A step that ends further than this from where it aimed (sideways) was blocked, not rounded.
constexpr float kBlockedSlack = 0.01f;
// A destination more than this beside its nearest mesh point is off the mesh: the path to it is partial.
constexpr float kOffMeshSlack = 0.01f;
// Polygons one frame's step may cross; Detour's small-move search has room for about this many anyway.
constexpr int kMaxVisited = 16;

void require(bool ok, const char* what, float value) {
  ENGINE_ASSERT(ok, (std::string("NavAgent: ") + what + " (got " + std::to_string(value) + ")").c_str());
}

float wrapDegrees(float degrees) { return std::remainder(degrees, 360.0f); }

}  // namespace

NavAgent::NavAgent(NavWorld& world, NavAgentId id, const NavAgentParams& params) : world_(&world), id_(id) {
  setParams(params);
}

// --- Parameters --------------------------------------------------------------------------------------------------

void NavAgent::setParams(const NavAgentParams& params) {
  setSpeed(params.speed);
  setAcceleration(params.acceleration);
  setAngularSpeed(params.angularSpeed);
  setStoppingDistance(params.stoppingDistance);
  setRadius(params.radius);
  params_.autoBraking = params.autoBraking;
  params_.autoRepath = params.autoRepath;
}

void NavAgent::setSpeed(float v) {
  require(std::isfinite(v) && v >= 0, "speed must be finite and >= 0 m/s", v);
  params_.speed = v;
}

void NavAgent::setAcceleration(float a) {
  require(std::isfinite(a) && a > 0, "acceleration must be finite and > 0 m/s² (0 would never start)", a);
  params_.acceleration = a;
}

void NavAgent::setAngularSpeed(float w) {
  require(std::isfinite(w) && w >= 0, "angularSpeed must be finite and >= 0 deg/s", w);
  params_.angularSpeed = w;
}

void NavAgent::setStoppingDistance(float d) {
  require(std::isfinite(d) && d >= 0, "stoppingDistance must be finite and >= 0 m", d);
  params_.stoppingDistance = d;
}

void NavAgent::setRadius(float r) {
  require(std::isfinite(r) && r >= 0, "radius must be finite and >= 0 m", r);
  params_.radius = r;
}

void NavAgent::setYawDegrees(float yaw) {
  require(std::isfinite(yaw), "yaw must be finite", yaw);
  yaw_ = wrapDegrees(yaw);
}

// --- Where to ----------------------------------------------------------------------------------------------------

void NavAgent::setDestination(Vec3 destination) {
  ENGINE_ASSERT(isFinite(destination), "NavAgent::setDestination: the destination must be finite");
  destination_ = destination;
  hasDestination_ = true;
  pending_ = true;
  settled_ = false;
}

void NavAgent::resetPath() {
  hasDestination_ = false;
  pending_ = false;
  settled_ = false;
  dropPath();
}

float NavAgent::remainingDistance() const {
  if (pending_ || !hasPath_) return kInfinity;
  if (nextCorner_ >= cornerCount_) return 0;
  return distance(position_, corners_[static_cast<size_t>(nextCorner_)]) + tail_[static_cast<size_t>(nextCorner_)];
}

Vec3 NavAgent::cornerAhead(int i) const {
  ENGINE_ASSERT(i >= 0 && i < cornersAhead(), "NavAgent::cornerAhead: index outside [0, cornersAhead())");
  return corners_[static_cast<size_t>(nextCorner_ + i)];
}

float NavAgent::distanceToStop() const { return remainingDistance() - (cut_ ? 0 : params_.stoppingDistance); }

// --- Moving ------------------------------------------------------------------------------------------------------

void NavAgent::setStopped(bool stopped) {
  stopped_ = stopped;
  if (stopped) {
    velocity_ = {};
    currentSpeed_ = 0;
  }
}

bool NavAgent::warp(Vec3 position) {
  ENGINE_ASSERT(isFinite(position), "NavAgent::warp: the position must be finite");
  if (!snap(position)) return false;
  dropPath();
  if (hasDestination_) {
    pending_ = true;
    settled_ = false;
  }
  return true;
}

bool NavAgent::snap(Vec3 near) {
  const std::optional<NavPoint> point = world_->mesh().nearestPoint(near, world_->settings().snapExtent);
  if (!point) return false;
  position_ = point->position;
  poly_ = point->poly;
  onMesh_ = true;
  return true;
}

void NavAgent::onMeshReplaced() {
  // The old mesh is gone: its polygon references mean nothing now, even where they happen to be valid numbers.
  poly_ = 0;
  onMesh_ = false;
  snap(position_);
  settled_ = false;
  const bool replan = hasDestination_ && params_.autoRepath;
  polyCount_ = cornerCount_ = nextCorner_ = 0;
  hasPath_ = false;
  arrived_ = false;
  cut_ = false;
  if (replan) {
    pending_ = true;  // keeps its speed: the new path usually carries on where the old one went
  } else {
    pending_ = false;
    dropPath();
  }
}

void NavAgent::dropPath() {
  hasPath_ = false;
  status_ = NavPathStatus::None;
  arrived_ = false;
  cut_ = false;
  polyCount_ = cornerCount_ = nextCorner_ = 0;
  velocity_ = {};
  currentSpeed_ = 0;
}

void NavAgent::failPath() {
  dropPath();
  status_ = NavPathStatus::Failed;
}

void NavAgent::plan() {
  pending_ = false;
  arrived_ = false;
  cut_ = false;
  ++planCount_;
  const NavMesh& mesh = world_->mesh();
  const nb::DetourMesh& detour = mesh.detour();
  const std::optional<NavPoint> target = mesh.nearestPoint(destination_, world_->settings().snapExtent);
  if (!target) return failPath();

  int count = 0;
  const nb::Status status =
      detour.findPath(poly_, target->poly, position_, target->position, polys_.data(), &count, kMaxPathPolys);
  if (nb::failed(status) || count == 0) return failPath();
  polyCount_ = count;
  const NavPolyRef last = polys_[static_cast<size_t>(count - 1)];
  end_ = target->position;
  if (last != target->poly) {
    detour.closestPointOnPoly(last, target->position, &end_);
    cut_ = nb::hasDetail(status, nb::kBufferTooSmall);
  }
  const float offX = destination_.x - target->position.x, offZ = destination_.z - target->position.z;
  const bool offMesh = offX * offX + offZ * offZ > kOffMeshSlack * kOffMeshSlack;
  // A cut path whose search reached the destination is still a complete journey, only stored in parts.
  status_ = nb::hasDetail(status, nb::kPartialResult) || offMesh ? NavPathStatus::Partial : NavPathStatus::Complete;
  hasPath_ = true;
  if (!layOutCorners()) failPath();
}

bool NavAgent::layOutCorners() {
  NavWorld::Scratch& scratch = *world_->scratch_;
  int count = 0;
  const nb::Status status = world_->mesh().detour().findStraightPath(position_, end_, polys_.data(), polyCount_,
                                                                     scratch.corners, scratch.flags, &count, kMaxCorners);
  if (nb::failed(status) || count == 0) return false;
  for (int i = 0; i < count; ++i) {
    const float* c = &scratch.corners[i * 3];
    corners_[static_cast<size_t>(i)] = {c[0], c[1], c[2]};
  }
  cornerCount_ = count;
  // kMaxCorners covers any straight path through kMaxPathPolys polygons; should Detour ever disagree, the last
  // corner becomes a waypoint like the end of a cut path.
  if ((scratch.flags[count - 1] & nb::kStraightPathEnd) == 0) cut_ = true;
  end_ = corners_[static_cast<size_t>(count - 1)];
  tail_[static_cast<size_t>(count - 1)] = 0;
  for (int i = count - 2; i >= 0; --i) {
    const size_t k = static_cast<size_t>(i);
    tail_[k] = tail_[k + 1] + distance(corners_[k], corners_[k + 1]);
  }
  // Corner 0 is where the agent stands.
  nextCorner_ = std::min(1, count);
  return true;
}

void NavAgent::arrive() {
  // Land exactly on the end when stopping there, so that remainingDistance reads 0 rather than a rounding error.
  if (remainingDistance() <= kArrivalSlack && nextCorner_ < cornerCount_) {
    stepTo(corners_[static_cast<size_t>(cornerCount_ - 1)]);
    nextCorner_ = cornerCount_;
  }
  arrived_ = true;
  velocity_ = {};
  currentSpeed_ = 0;
  if (status_ == NavPathStatus::Partial && params_.autoRepath && !settled_) {
    plan();
    if (hasPath_ && distanceToStop() <= kArrivalSlack) {
      settled_ = true;
      arrived_ = true;
    }
  }
}

void NavAgent::update(float dt) {
  if (!onMesh_ && !snap(position_)) {
    if (pending_) {
      pending_ = false;
      failPath();
    }
    return;
  }
  if (pending_) plan();
  if (!hasPath_ || stopped_ || arrived_) {
    velocity_ = {};
    currentSpeed_ = 0;
    return;
  }

  const float toStop = distanceToStop();
  if (toStop <= kArrivalSlack) {
    if (cut_) {
      plan();
    } else {
      arrive();
    }
    return;
  }

  const float a = params_.acceleration;
  const float v0 = currentSpeed_;
  float v1 = v0 < params_.speed ? std::min(params_.speed, v0 + a * dt) : std::max(params_.speed, v0 - a * dt);
  // The frame's distance at the mean of its start and end speeds: exact while the acceleration is constant, so
  // arrival times match the motion laws instead of running half a frame ahead.
  float step = 0.5f * (v0 + v1) * dt;
  // Braking waits for the real end: a cut path's end is only a waypoint.
  if (params_.autoBraking && !cut_) {
    // On the braking curve v = sqrt(2 a d) speed falls by a * dt per frame; moving at the mean of that lands back
    // on the curve, so the agent comes to rest on the stopping point rather than a few frames early.
    const float onCurve = std::sqrt(2 * a * toStop);
    const float brakingMean = onCurve - 0.5f * a * dt;
    if (brakingMean <= 0) {
      step = toStop;  // less than a frame of braking left
      v1 = 0;
    } else if (0.5f * (v0 + v1) > brakingMean) {
      step = brakingMean * dt;
      v1 = std::max(0.0f, onCurve - a * dt);
    }
  }
  currentSpeed_ = v1;

  if (!walk(std::min(step, toStop))) {
    // Blocked: the corners no longer lead from here. Plan the same destination again from where the agent is.
    plan();
    return;
  }
  if (distanceToStop() <= kArrivalSlack) {
    if (cut_) {
      plan();
    } else {
      arrive();
    }
    return;
  }
  const Vec3 ahead = normalized(corners_[static_cast<size_t>(nextCorner_)] - position_);
  if (ahead != Vec3{}) velocity_ = ahead * v1;
  turn(dt);
}

bool NavAgent::walk(float distanceToGo) {
  float left = distanceToGo;
  while (left > 0 && nextCorner_ < cornerCount_) {
    const Vec3 corner = corners_[static_cast<size_t>(nextCorner_)];
    const float gap = distance(position_, corner);
    if (gap <= left) {
      if (!stepTo(corner)) return false;
      left -= gap;
      ++nextCorner_;
    } else {
      if (!stepTo(position_ + (corner - position_) * (left / gap))) return false;
      left = 0;
    }
  }
  return true;
}

bool NavAgent::stepTo(Vec3 target) {
  const NavMesh& mesh = world_->mesh();
  const nb::DetourMesh& detour = mesh.detour();
  NavPolyRef visited[kMaxVisited];
  int visitedCount = 0;
  Vec3 result;
  const nb::Status status =
      detour.moveAlongSurface(poly_, position_, target, &result, visited, &visitedCount, kMaxVisited);
  if (nb::failed(status) || visitedCount == 0) return false;
  NavPolyRef landed = visited[visitedCount - 1];
  if (nb::hasDetail(status, nb::kBufferTooSmall)) {
    // The list of crossed polygons was cut short, so its last one is not where the move ended: look it up.
    const std::optional<NavPoint> here = mesh.nearestPoint(result, {0.05f, 1.0f, 0.05f});
    if (!here) return false;
    landed = here->poly;
  }
  // Detour moves in the plane; the height comes from the polygon the move ended on.
  float h = result.y;
  if (nb::succeeded(detour.getPolyHeight(landed, result, &h))) result.y = h;
  poly_ = landed;
  position_ = result;
  const float dx = result.x - target.x, dz = result.z - target.z;
  return dx * dx + dz * dz <= kBlockedSlack * kBlockedSlack;
}

void NavAgent::turn(float dt) {
  if (velocity_.x * velocity_.x + velocity_.z * velocity_.z < 1e-8f) return;
  // The engine's atan2, not the C library's: theirs differ in the last bit now and then between targets.
  const float facing = det::atan2(velocity_.x, velocity_.z) * kRadToDeg;
  const float delta = wrapDegrees(facing - yaw_);
  const float maxTurn = params_.angularSpeed * dt;
  yaw_ = wrapDegrees(yaw_ + std::clamp(delta, -maxTurn, maxTurn));
}

}  // namespace engine
