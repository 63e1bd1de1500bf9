// NavAgentComponent: settings kept while there is no agent, pushed when there is one, and the object/agent sync
// the NavigationSystem runs around each update.
#include "engine/nav/nav_agent_component.h"

#include <cmath>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/describe.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace engine {

namespace {

// The object counts as moved by game code when it is further than this from where the system last put it. The
// comparison is against the position read back after the write, so rounding in the parent's transform never
// looks like a move; the slack only absorbs re-parenting with keepWorldPose, which lands within rounding.
constexpr float kMovedSlack = 1e-4f;
// Degrees; likewise for a yaw the game gave the object.
constexpr float kTurnedSlack = 1e-3f;

// The same rules as NavAgent's setters, checked here so that a bad value stops the program where it is set, even
// while there is no agent to refuse it.
void checkSpeed(float v) {
  ENGINE_ASSERT(std::isfinite(v) && v >= 0, "NavAgentComponent: speed must be finite and >= 0 m/s");
}
void checkAcceleration(float a) {
  ENGINE_ASSERT(std::isfinite(a) && a > 0,
                "NavAgentComponent: acceleration must be finite and > 0 m/s² (0 would never start)");
}
void checkAngularSpeed(float w) {
  ENGINE_ASSERT(std::isfinite(w) && w >= 0,
                "NavAgentComponent: angularSpeed must be finite and >= 0 deg/s (0 leaves the rotation alone)");
}
void checkStoppingDistance(float d) {
  ENGINE_ASSERT(std::isfinite(d) && d >= 0, "NavAgentComponent: stoppingDistance must be finite and >= 0 m");
}
void checkRadius(float r) {
  ENGINE_ASSERT(std::isfinite(r) && r >= 0, "NavAgentComponent: radius must be finite and >= 0 m");
}

}  // namespace

NavAgentComponent::NavAgentComponent(const NavAgentParams& params) : params_(params) {
  checkSpeed(params.speed);
  checkAcceleration(params.acceleration);
  checkAngularSpeed(params.angularSpeed);
  checkStoppingDistance(params.stoppingDistance);
  checkRadius(params.radius);
}

// --- Where to ----------------------------------------------------------------------------------------------------

void NavAgentComponent::setDestination(Vec3 destination) {
  ENGINE_ASSERT(isFinite(destination), "NavAgentComponent::setDestination: the destination must be finite");
  destination_ = destination;
  hasDestination_ = true;
  if (agent_) agent_->setDestination(destination);
}

Vec3 NavAgentComponent::destination() const { return destination_; }

bool NavAgentComponent::hasDestination() const { return agent_ ? agent_->hasDestination() : hasDestination_; }

void NavAgentComponent::resetPath() {
  hasDestination_ = false;
  if (agent_) agent_->resetPath();
}

bool NavAgentComponent::pathPending() const { return agent_ && agent_->pathPending(); }

bool NavAgentComponent::hasPath() const { return agent_ && agent_->hasPath(); }

NavPathStatus NavAgentComponent::pathStatus() const { return agent_ ? agent_->pathStatus() : NavPathStatus::None; }

float NavAgentComponent::remainingDistance() const {
  return agent_ ? agent_->remainingDistance() : NavAgent::kInfinity;
}

// --- Moving ------------------------------------------------------------------------------------------------------

void NavAgentComponent::setStopped(bool stopped) {
  stopped_ = stopped;
  if (agent_) agent_->setStopped(stopped);
}

Vec3 NavAgentComponent::velocity() const { return agent_ ? agent_->velocity() : Vec3{}; }

bool NavAgentComponent::isOnNavMesh() const { return agent_ && agent_->isOnMesh(); }

bool NavAgentComponent::warp(Vec3 position) {
  ENGINE_ASSERT(isFinite(position), "NavAgentComponent::warp: the position must be finite");
  if (!agent_) {
    object().setPosition(position);
    return false;
  }
  if (!agent_->warp(position)) return false;
  placeObject();
  return true;
}

// --- Settings ----------------------------------------------------------------------------------------------------

void NavAgentComponent::setSpeed(float v) {
  checkSpeed(v);
  params_.speed = v;
  if (agent_) agent_->setSpeed(v);
}

void NavAgentComponent::setAcceleration(float a) {
  checkAcceleration(a);
  params_.acceleration = a;
  if (agent_) agent_->setAcceleration(a);
}

void NavAgentComponent::setAngularSpeed(float w) {
  checkAngularSpeed(w);
  params_.angularSpeed = w;
  if (agent_) agent_->setAngularSpeed(w);
}

void NavAgentComponent::setStoppingDistance(float d) {
  checkStoppingDistance(d);
  params_.stoppingDistance = d;
  if (agent_) agent_->setStoppingDistance(d);
}

void NavAgentComponent::setRadius(float r) {
  checkRadius(r);
  params_.radius = r;
  if (agent_) agent_->setRadius(r);
}

void NavAgentComponent::setAutoBraking(bool on) {
  params_.autoBraking = on;
  if (agent_) agent_->setAutoBraking(on);
}

void NavAgentComponent::setAutoRepath(bool on) {
  params_.autoRepath = on;
  if (agent_) agent_->setAutoRepath(on);
}

// --- Lifecycle ---------------------------------------------------------------------------------------------------

void NavAgentComponent::attached() { system_ = &world().system<NavigationSystem>(); }

void NavAgentComponent::activeChanged(bool nowActive, bool /*objectChanged*/) {
  if (nowActive) {
    system_->join(*this);
  } else {
    system_->leave(*this);
  }
}

void NavAgentComponent::detaching() {
  // Freeing an active object deactivates it first, so this only matters for a component freed some other way.
  if (slot_ != SIZE_MAX) system_->leave(*this);
}

void NavAgentComponent::bind(NavAgent& agent) {
  agent_ = &agent;
  // Start facing the way the object faces rather than the agent's default.
  agent.setYawDegrees(object().rotation().yawDegrees());
  agent.setStopped(stopped_);
  if (hasDestination_) agent.setDestination(destination_);
  placeObject();
}

void NavAgentComponent::unbind() {
  agent_ = nullptr;
  hasDestination_ = false;
}

void NavAgentComponent::followObject() {
  SceneObject& o = object();
  const Vec3 now = o.position();
  if (distance(now, placed_) > kMovedSlack && !agent_->warp(now)) {
    world().log().warning("NavAgentComponent on '" + o.name() + "': moved to " + describe(now) +
                          ", which is not near the navigation mesh; put back on its agent at " +
                          describe(agent_->position()) + ". Move it onto the floor, or deactivate it first");
  }
  const float yaw = o.rotation().yawDegrees();
  if (std::fabs(std::remainder(yaw - placedYaw_, 360.0f)) > kTurnedSlack) agent_->setYawDegrees(yaw);
}

void NavAgentComponent::placeObject() {
  SceneObject& o = object();
  o.setPosition(agent_->position());
  placed_ = o.position();
  if (params_.angularSpeed > 0) o.setRotation(agent_->rotation());
  placedYaw_ = o.rotation().yawDegrees();
}

}  // namespace engine
