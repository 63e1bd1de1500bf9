// NavigationSystem: the scene side of navigation, one per world. It owns the NavWorld of the current level and
// keeps every active NavAgentComponent's object and agent in step.
//
// The mesh comes from the level (a NavSurface on its root builds it when the level goes live) and leaves with it.
// Without a mesh there is no NavWorld at all (a NavWorld always has one): agent components then hold their
// settings and wait, and get their agents when a mesh arrives, whichever of the two went live first.
//
// Where in the frame agents move: in frameUpdate, step 5 of the frame (world.h). That is after onFrame, so a
// destination set in onFrame is planned and walked in the same frame, and before the timed sequences resume, so a
// sequence waiting on "arrived" sees this frame's walk. The physics step was the other candidate and is refused:
// it runs 50 times a second against 60 frames, so one frame in six would show no movement and the walk would
// stutter on screen.
//
// Which level owns the navigation: the NavSurface that went live last. A level is often swapped by instantiating
// the next one and destroying the old one in the same hook; the old one is freed at the end of the frame, after
// the new one went live, so a surface that leaves only drops the mesh if it is still the one in use.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_world.h"

namespace engine {

class NavAgentComponent;
class NavSurface;

class NavigationSystem final : public EngineSystem {
 public:
  // First of the frame-update systems: animators (200) pick up this frame's walk speed for the walk cycle, and a
  // tween (300) that nudges a walker runs after the walk rather than being overwritten by it.
  static constexpr int kOrder = 100;

  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  int order() const override { return kOrder; }
  // Follows objects the game moved since the last update, steps the NavWorld, then writes every agent's pose
  // back to its object. Runs no game hooks, so the set of agents cannot change under it.
  void frameUpdate(double dt) override;

  // --- for game queries, debug views and tests
  bool hasMesh() const { return nav_ != nullptr; }
  // Null while the level has no mesh.
  const NavMesh* mesh() const { return nav_ ? &nav_->mesh() : nullptr; }
  const NavWorld* navWorld() const { return nav_.get(); }
  // The surface whose level the navigation belongs to (its build may have failed); null when none.
  const NavSurface* surface() const { return owner_; }
  // Active agent components, with or without an agent.
  std::size_t componentCount() const { return members_.size(); }

 private:
  friend class NavAgentComponent;
  friend class NavSurface;

  // A surface went live, or its owner rebuilt it; the surface owns the navigation from now on. A null mesh is a
  // failed build: the level runs without navigation. (A failed rebuild does not come here: it keeps its mesh.)
  void install(const NavSurface& surface, std::unique_ptr<NavMesh> mesh);
  // A surface leaves: its mesh goes, and every agent with it (components keep their settings, lose their paths).
  void withdraw(const NavSurface& surface);
  void dropMesh();
  void join(NavAgentComponent& component);
  void leave(NavAgentComponent& component);
  void spawnAgent(NavAgentComponent& component);

  World& world_;
  std::unique_ptr<NavWorld> nav_;
  // Compared, never dereferenced: World teardown frees components without detaching them.
  const NavSurface* owner_ = nullptr;
  // Active agent components, in the order they joined (swap-removed). Same reason as owner_ at teardown: the
  // destructor must not read these.
  std::vector<NavAgentComponent*> members_;
};

}  // namespace engine
