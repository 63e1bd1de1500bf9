// Owns the mesh and the agents of a level and steps them in a fixed order.
#include "engine/nav/nav_world.h"

#include <cmath>
#include <string>

#include "engine/core/assert.h"

namespace engine {

namespace {

std::string describe(NavAgentId id) {
  return "{index " + std::to_string(id.index) + ", generation " + std::to_string(id.generation) + "}";
}

}  // namespace

NavWorld::NavWorld(std::unique_ptr<NavMesh> mesh, NavWorldSettings settings)
    : mesh_(std::move(mesh)), settings_(settings), scratch_(std::make_unique<Scratch>()) {
  // Tests the member, because the parameter is already empty after the move.
  ENGINE_ASSERT(mesh_, "NavWorld: the mesh is null; NavMesh::build's error says why it failed");
  const Vec3 e = settings_.snapExtent;
  ENGINE_ASSERT(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z) && e.x >= 0 && e.y >= 0 && e.z >= 0,
                "NavWorld: snapExtent must be finite and >= 0 on every axis");
}

NavWorld::~NavWorld() = default;

void NavWorld::replaceMesh(std::unique_ptr<NavMesh> mesh) {
  ENGINE_ASSERT(mesh, "NavWorld::replaceMesh: the mesh is null; keep the old one instead");
  // This frees the old mesh, so polygon references taken from it are dead; each agent has to be
  // told before it is next stepped.
  mesh_ = std::move(mesh);
  for (Slot& slot : slots_)
    if (slot.agent) slot.agent->onMeshReplaced();
}

NavAgentId NavWorld::addAgent(Vec3 position, const NavAgentParams& params) {
  ENGINE_ASSERT(isFinite(position), "NavWorld::addAgent: the position must be finite");
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    // Last freed, first reused: after slots 1 and then 3 are freed, the next agent gets 3 and the
    // one after it 1.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken only after emplace_back, which may move the slots. The agents are separate heap objects,
  // so their addresses survive that growth.
  Slot& slot = slots_[index];
  // A slot's first agent gets generation 1 and the next one there 2, so an id kept from the first
  // no longer matches.
  const NavAgentId id{index, ++slot.generation};
  // Private constructor: agents exist only inside a world.
  slot.agent.reset(new NavAgent(*this, id, params));
  // With no mesh in reach the agent still stands where it was placed, not at a default position.
  if (!slot.agent->snap(position)) slot.agent->position_ = position;
  ++agentCount_;
  return id;
}

void NavWorld::removeAgent(NavAgentId id) {
  ENGINE_ASSERT(
      find(id),
      ("NavWorld::removeAgent: no agent " + describe(id) + " (already removed, or from another world)").c_str());
  // The generation stays as it is until the slot is reused; until then the null agent makes find()
  // fail for the old id.
  slots_[id.index].agent.reset();
  freeSlots_.push_back(id.index);
  --agentCount_;
}

NavAgent* NavWorld::find(NavAgentId id) {
  if (!id.valid() || id.index >= slots_.size()) return nullptr;
  Slot& slot = slots_[id.index];
  // Covers both kinds of stale id: a reused slot differs in generation, while a freed one still
  // matches but holds null.
  return slot.generation == id.generation ? slot.agent.get() : nullptr;
}

// Casting const away is sound here because the other overload only reads.
const NavAgent* NavWorld::find(NavAgentId id) const { return const_cast<NavWorld*>(this)->find(id); }

NavAgent& NavWorld::agent(NavAgentId id) {
  NavAgent* found = find(id);
  ENGINE_ASSERT(found, ("NavWorld::agent: no agent " + describe(id) +
                        " (removed, or from another world); use find() to test first")
                           .c_str());
  return *found;
}

const NavAgent& NavWorld::agent(NavAgentId id) const { return const_cast<NavWorld*>(this)->agent(id); }

void NavWorld::update(float dt) {
  ENGINE_ASSERT(std::isfinite(dt) && dt >= 0,
                ("NavWorld::update: dt must be finite and >= 0 (got " + std::to_string(dt) + ")").c_str());
  // Slot order is not joining order: an agent added into freed slot 0 is stepped before older ones
  // in slots 1 and 2.
  for (Slot& slot : slots_)
    if (slot.agent) slot.agent->update(dt);
}

}  // namespace engine
