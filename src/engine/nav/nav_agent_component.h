// NavAgentComponent: a navigation agent on a scene object, what a passenger or a guard walks with. The names and
// meanings are those of the navigation agent of the mobile engines (nav_agent.h gives the exact contract); this
// class binds one NavAgent to its object's transform.
//
// Settings live here and are pushed to the agent whenever there is one. There is an agent while the component is
// active and the level has a mesh (NavigationSystem); at any other time the component answers as an agent with
// no path: pathPending() false, hasPath() false, remainingDistance() infinite, velocity() zero, isOnNavMesh()
// false, and the object stays where it is.
//
// Lifecycle, and what survives it:
//  - becoming active adds an agent at the object's world position, snapped onto the mesh, and moves the object
//    there. With no mesh yet, the agent is added when the mesh arrives (a level's walkers and its NavSurface go
//    live in one batch, in any order).
//  - becoming inactive (the object or the component switched off, the object destroyed) removes the agent, and
//    the level's mesh leaving removes every agent. The settings (speed, acceleration, angular speed, stopping
//    distance, radius, braking, repath, stopped) stay; the destination and path are gone, as with the mobile
//    engines, so an agent switched back on stands where its object is until it is sent somewhere.
//  - a destination set while there is no agent is kept and planned as soon as one is added: a template may send
//    its walker off before it goes live.
//
// Each frame, after the system's update, the agent's position is written to the object, and with an angular speed
// above 0 its yaw too (pitch and roll zero). Game code may still move the object directly: the system compares
// the object's world position with the one it last wrote and, when they differ, warps the agent there (the
// destination is kept and planned again from the new place, starting from rest). A move off the mesh cannot be
// followed: it is logged as a warning and the object is put back on its agent. A yaw the game gives the object
// becomes the agent's yaw, so "face the desk" sticks until the agent walks on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"

namespace engine {

class NavigationSystem;

class NavAgentComponent : public Component {
 public:
  // Values out of range stop the program with a message saying what is allowed (the same rules as NavAgent's).
  explicit NavAgentComponent(const NavAgentParams& params = {});

  // --- Where to ------------------------------------------------------------------------------------------------
  // Planned at the next navigation update (this frame's, when called from onFrame).
  void setDestination(Vec3 destination);
  // The destination as asked for; meaningful while hasDestination().
  Vec3 destination() const;
  bool hasDestination() const;
  // Drops destination and path; the agent stops at once.
  void resetPath();
  bool pathPending() const;
  bool hasPath() const;
  NavPathStatus pathStatus() const;
  // Along the path; infinite while pending or without a path.
  float remainingDistance() const;

  // --- Moving --------------------------------------------------------------------------------------------------
  bool isStopped() const { return stopped_; }
  void setStopped(bool stopped);
  Vec3 velocity() const;
  bool isOnNavMesh() const;
  // Places the object and its agent on the mesh point nearest `position`, at rest. False, with nothing changed,
  // when there is no mesh near it. Without an agent the object is simply moved there (and false returned): its
  // agent will start there.
  bool warp(Vec3 position);

  // --- Settings --------------------------------------------------------------------------------------------------
  const NavAgentParams& params() const { return params_; }
  float speed() const { return params_.speed; }
  void setSpeed(float metresPerSecond);
  float acceleration() const { return params_.acceleration; }
  void setAcceleration(float metresPerSecond2);
  // 0 leaves the object's rotation to the game.
  float angularSpeed() const { return params_.angularSpeed; }
  void setAngularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return params_.stoppingDistance; }
  void setStoppingDistance(float metres);
  float radius() const { return params_.radius; }
  void setRadius(float metres);
  bool autoBraking() const { return params_.autoBraking; }
  void setAutoBraking(bool on);
  bool autoRepath() const { return params_.autoRepath; }
  void setAutoRepath(bool on);

  // The agent, for debug views and tests; null while there is none. Change it through this component only.
  const NavAgent* agent() const { return agent_; }

 protected:
  void attached() override;
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  friend class NavigationSystem;

  // Called by the system: the agent was added, or it is about to go (with the agent's removal).
  void bind(NavAgent& agent);
  void unbind();
  // Before the update: picks up what game code did to the object since the last write.
  void followObject();
  // After the update (and when the agent is added): the agent's pose onto the object.
  void placeObject();

  NavAgentParams params_;
  bool stopped_ = false;
  Vec3 destination_;
  bool hasDestination_ = false;

  // Set in attached(). The system outlives every component, but teardown frees components without hooks, so
  // nothing here may reach it from the destructor.
  NavigationSystem* system_ = nullptr;
  NavAgent* agent_ = nullptr;    // owned by the system's NavWorld; its address is stable until removed
  std::size_t slot_ = SIZE_MAX;  // index in the system's members, SIZE_MAX when not a member
  Vec3 placed_;                  // the object's world position as read back after the last write
  float placedYaw_ = 0;          // the object's world yaw, likewise
};

}  // namespace engine
