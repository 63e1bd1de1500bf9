// The navigation of one level: its mesh and every agent walking on it, stepped together once per logic frame.
//
// The world knows nothing of scene objects. A scene component that binds an agent to an object's transform keeps a
// NavAgentId, warps the agent when the object is placed, and copies position() and rotation() back after update().
//
// update() is deterministic: agents are stepped one after another in the order of their slots (a removed agent's
// slot is reused by the next one added, last freed first), with no threads, no randomness and no clock of its own,
// so the same calls give the same positions bit for bit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/nav_agent.h"
#include "engine/nav/navmesh.h"

namespace engine {

struct NavWorldSettings {
  // Half-extents searched for the mesh around destinations and agents placed off it.
  Vec3 snapExtent = NavMesh::kDefaultSearchExtent;
};

class NavWorld {
 public:
  // `mesh` must not be null (a failed build is reported by NavMesh::build, not here).
  explicit NavWorld(std::unique_ptr<NavMesh> mesh, NavWorldSettings settings = {});
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  const NavMesh& mesh() const { return *mesh_; }
  const NavWorldSettings& settings() const { return settings_; }

  // Swaps in a rebuilt mesh (a barrier opened, say). Every agent is snapped onto it at once; paths are invalid,
  // so agents with autoRepath plan again at the next update and the others drop their path (see nav_agent.h).
  void replaceMesh(std::unique_ptr<NavMesh> mesh);

  // The agent is snapped onto the mesh near `position` at once (see nav_agent.h for an agent off the mesh).
  // Its address stays valid until it is removed.
  NavAgentId addAgent(Vec3 position, const NavAgentParams& params = {});
  // An id that names no agent of this world (removed twice, or never added) is a loud error (ENGINE_ASSERT).
  void removeAgent(NavAgentId id);
  NavAgent* find(NavAgentId id);
  const NavAgent* find(NavAgentId id) const;
  // As find(), but a removed or unknown id is a loud error.
  NavAgent& agent(NavAgentId id);
  const NavAgent& agent(NavAgentId id) const;
  int agentCount() const { return agentCount_; }

  // Plans the pending paths, then moves every agent by `dt` seconds (finite, >= 0).
  void update(float dt);

 private:
  friend class NavAgent;
  struct Slot {
    std::unique_ptr<NavAgent> agent;
    std::uint32_t generation = 0;
  };
  // Raw output of findStraightPath, shared by all agents: they are stepped one at a time.
  struct Scratch {
    float corners[NavAgent::kMaxCorners * 3];
    unsigned char flags[NavAgent::kMaxCorners];
  };

  std::unique_ptr<NavMesh> mesh_;
  NavWorldSettings settings_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  int agentCount_ = 0;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine
