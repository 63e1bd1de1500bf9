// A path-following agent on the navigation mesh: what a passenger or a guard uses to walk to a desk.
//
// Its properties keep the meanings that game code written for scene-object engines expects of a navigation agent:
//  - setDestination() makes the path pending; it is planned at the next NavWorld::update, before that update moves
//    anyone. While pending, and whenever there is no path, remainingDistance() is +infinity.
//  - remainingDistance() is measured along the path: from the agent through the corners still ahead to the path's
//    end. It is 0 on arrival (stoppingDistance when that is set).
//  - isStopped: a stopped agent keeps its path (and still plans a pending one) but stands still, at once, with no
//    braking slide; releasing it walks on from where it stood, accelerating again.
//  - autoBraking on: the agent slows at `acceleration` so that it comes to rest on the stopping point. Off: it
//    runs into the end at whatever speed it has and stops dead there (for patrols that chain destinations).
//  - autoRepath on: when the mesh is replaced (the path's polygons are gone) or the agent arrives at the end of a
//    partial path, it plans again by itself. A partial path is re-planned once on arrival; if that brings it no
//    nearer it stays put until it is given a new destination or a new mesh. Off: it never plans by itself; a path
//    invalidated by a new mesh is dropped.
//  - Arrival keeps the path: hasPath() stays true with remainingDistance() 0 so a script can tell where the agent
//    stopped; resetPath() drops it.
//  - position() is always on the mesh surface while isOnMesh(). The yaw turns towards the direction of travel at
//    angularSpeed; travel itself follows the path at once (the turn is for show, it never slows the walk).
//
// Destinations off the mesh: the destination is snapped to the nearest mesh point within the world's snap extent
// (NavWorldSettings::snapExtent, generous: 2 m across, 4 m up and down). A destination that had to move sideways to
// reach the mesh gives a Partial path ending at the snapped point (one straight above or below the floor is still
// Complete). Nothing within the extent: the path fails (pathPending false, hasPath false, pathStatus Failed,
// remainingDistance infinite) and the agent stays where it is. An agent placed off the mesh is snapped the same way
// when added or warped, and at each update until it succeeds; until then isOnMesh() is false and it does not move.
//
// Following, and why it is not Detour's crowd: the crowd brakes and re-plans on its own schedule with no switch for
// either, and its agents avoid each other, which would make every property above approximate. Here the path is
// planned with findPath and laid out once with findStraightPath; each frame the agent advances along those corners
// with moveAlongSurface (one call per corner passed), which keeps it on the mesh even when rounding at a polygon
// corner nudges it. Agents do not avoid each other.
//
// Capacity: a path holds kMaxPathPolys polygons. A longer one is followed to the end of what fits and planned again
// from there, by itself and whatever autoRepath says (it is one journey); until then remainingDistance() counts only
// to where the stored part ends, and braking waits for the real end. Buffers are fixed at that size, so a walking
// agent allocates nothing per frame. A step blocked by more than rounding (on a fixed mesh only a step too long for
// Detour's small-move search, i.e. a huge dt) is repaired the same way, by planning the same destination again.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/math.h"
#include "engine/nav/navmesh.h"

namespace engine {

class NavWorld;

// Names an agent of a NavWorld. Stays unique: a removed agent's id never names another agent.
struct NavAgentId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no agent
  bool valid() const { return generation != 0; }
  friend bool operator==(NavAgentId, NavAgentId) = default;
};

// Defaults are a brisk walker's; each kind of character sets its own.
struct NavAgentParams {
  float speed = 3.5f;             // m/s, top speed
  float acceleration = 8.0f;      // m/s², for speeding up and for braking
  float angularSpeed = 120.0f;    // deg/s the yaw turns towards the direction of travel
  float stoppingDistance = 0.0f;  // m short of the path's end where the agent stops
  float radius = 0.4f;            // m; for the scene and debug views (the mesh keeps the build radius clear)
  bool autoBraking = true;
  bool autoRepath = true;
};

class NavAgent {
 public:
  static constexpr int kMaxPathPolys = NavMesh::kMaxQueryPolys;
  // A straight path through n polygons has at most n + 1 corners, so corners never run out before polygons do.
  static constexpr int kMaxCorners = kMaxPathPolys + 1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  NavAgent(const NavAgent&) = delete;
  NavAgent& operator=(const NavAgent&) = delete;

  NavAgentId id() const { return id_; }

  // --- Where to -----------------------------------------------------------------------------------------------
  // Plans at the next update; calling it every frame plans every frame.
  void setDestination(Vec3 destination);
  // The destination as asked for (not snapped); meaningful while hasDestination().
  Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Drops destination and path; the agent stops at once.
  void resetPath();
  bool pathPending() const { return pending_; }
  bool hasPath() const { return hasPath_ && !pending_; }
  NavPathStatus pathStatus() const { return status_; }
  float remainingDistance() const;
  // Where the path ends on the mesh (the snapped destination, or the reachable point nearest it).
  Vec3 pathEnd() const { return end_; }
  // Corners still ahead, the path's end last; for debug views.
  int cornersAhead() const { return hasPath() ? cornerCount_ - nextCorner_ : 0; }
  Vec3 cornerAhead(int i) const;

  // --- Moving -------------------------------------------------------------------------------------------------
  void setStopped(bool stopped);
  bool isStopped() const { return stopped_; }
  // Places the agent on the mesh point nearest `position` (within the snap extent) at rest. Returns false, and
  // changes nothing, when there is none. A destination is kept and planned again from the new place.
  bool warp(Vec3 position);
  Vec3 position() const { return position_; }
  Vec3 velocity() const { return velocity_; }
  bool isOnMesh() const { return onMesh_; }
  float yawDegrees() const { return yaw_; }
  Quat rotation() const { return Quat::axisAngle(Vec3::up(), yaw_); }
  void setYawDegrees(float yaw);

  // --- Parameters (a value out of range stops the program with a message saying what is allowed) ------------
  const NavAgentParams& params() const { return params_; }
  void setParams(const NavAgentParams& params);
  float speed() const { return params_.speed; }
  void setSpeed(float metresPerSecond);
  float acceleration() const { return params_.acceleration; }
  void setAcceleration(float metresPerSecond2);
  float angularSpeed() const { return params_.angularSpeed; }
  void setAngularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return params_.stoppingDistance; }
  void setStoppingDistance(float metres);
  float radius() const { return params_.radius; }
  void setRadius(float metres);
  bool autoBraking() const { return params_.autoBraking; }
  void setAutoBraking(bool on) { params_.autoBraking = on; }
  bool autoRepath() const { return params_.autoRepath; }
  void setAutoRepath(bool on) { params_.autoRepath = on; }

  // Paths planned so far (each findPath), for debug views and to see re-planning happen.
  int planCount() const { return planCount_; }

 private:
  friend class NavWorld;

  NavAgent(NavWorld& world, NavAgentId id, const NavAgentParams& params);

  void update(float dt);
  void onMeshReplaced();
  bool snap(Vec3 near);
  void plan();
  bool layOutCorners();
  void failPath();
  void dropPath();
  void arrive();
  // Walks `distance` along the corners; false when a step was blocked.
  bool walk(float distance);
  bool stepTo(Vec3 target);
  void turn(float dt);
  float distanceToStop() const;

  NavWorld* world_;
  NavAgentId id_;
  NavAgentParams params_;

  Vec3 position_;
  NavPolyRef poly_ = 0;
  bool onMesh_ = false;
  Vec3 velocity_;
  float currentSpeed_ = 0;
  float yaw_ = 0;
  bool stopped_ = false;

  Vec3 destination_;
  bool hasDestination_ = false;
  bool pending_ = false;
  bool hasPath_ = false;
  NavPathStatus status_ = NavPathStatus::None;
  bool arrived_ = false;
  bool settled_ = false;  // re-planned a partial path on arrival and got no nearer
  bool cut_ = false;      // the path was longer than the buffers: its end is a waypoint, planned on from there
  Vec3 end_;
  int planCount_ = 0;

  std::array<NavPolyRef, kMaxPathPolys> polys_{};
  int polyCount_ = 0;
  std::array<Vec3, kMaxCorners> corners_{};
  std::array<float, kMaxCorners> tail_{};  // distance from corner i along the rest of the path to its end
  int cornerCount_ = 0;
  int nextCorner_ = 0;
};

}  // namespace engine
