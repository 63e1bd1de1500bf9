// NavigationSystem: which level's mesh is in use, which components have agents, and the per-frame sync between
// agents and their objects.
#include "engine/nav/nav_system.h"

#include "engine/core/assert.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/nav/nav_surface.h"

namespace engine {

NavigationSystem::NavigationSystem(World& world) : world_(world) {}

NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::frameUpdate(double dt) {
  if (!nav_) return;
  // Moves made by game code are picked up before the step, so that an object placed in onFrame walks on from its
  // new place in this same frame.
  for (NavAgentComponent* c : members_)
    if (c->agent_) c->followObject();
  nav_->update(static_cast<float>(dt));
  for (NavAgentComponent* c : members_)
    if (c->agent_) c->placeObject();
}

void NavigationSystem::install(const NavSurface& surface, std::unique_ptr<NavMesh> mesh) {
  owner_ = &surface;
  if (!mesh) {
    dropMesh();
    return;
  }
  if (nav_) {
    // Agents keep their places and, with autoRepath, their destinations (nav_world.h).
    nav_->replaceMesh(std::move(mesh));
    return;
  }
  nav_ = std::make_unique<NavWorld>(std::move(mesh));
  for (NavAgentComponent* c : members_) spawnAgent(*c);
}

void NavigationSystem::withdraw(const NavSurface& surface) {
  if (owner_ != &surface) return;  // an older level leaving after the next one went live
  owner_ = nullptr;
  dropMesh();
}

void NavigationSystem::dropMesh() {
  if (!nav_) return;
  for (NavAgentComponent* c : members_)
    if (c->agent_) c->unbind();
  nav_.reset();
}

void NavigationSystem::join(NavAgentComponent& component) {
  ENGINE_ASSERT(component.slot_ == SIZE_MAX, "NavigationSystem: an agent component joined twice");
  component.slot_ = members_.size();
  members_.push_back(&component);
  if (nav_) spawnAgent(component);
}

void NavigationSystem::leave(NavAgentComponent& component) {
  ENGINE_ASSERT(component.slot_ < members_.size() && members_[component.slot_] == &component,
                "NavigationSystem: an agent component left without having joined");
  if (component.agent_) {
    const NavAgentId id = component.agent_->id();
    component.unbind();
    nav_->removeAgent(id);
  }
  NavAgentComponent* last = members_.back();
  members_[component.slot_] = last;
  last->slot_ = component.slot_;
  members_.pop_back();
  component.slot_ = SIZE_MAX;
}

void NavigationSystem::spawnAgent(NavAgentComponent& component) {
  const NavAgentId id = nav_->addAgent(component.object().position(), component.params());
  component.bind(nav_->agent(id));
}

}  // namespace engine
