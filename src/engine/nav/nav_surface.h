// The level's walkable ground as scene components: NavFloor and NavObstacle mark pieces of a level, NavSurface on
// the level's root turns them into the level's navigation mesh when the level goes live.
//
// The mesh is built once, in NavSurface::attached(): every object of a template is in place by then (the whole
// tree goes live as one batch, with its world pose set), and built-in components come up before the game's
// onCreated runs, so a behaviour may send a walker somewhere from onCreated. Pieces added or moved afterwards count
// from the next rebuild().
//
// What counts: pieces on the surface's own object and below it, whose components are enabled and whose objects
// are active relative to the surface (each one and its parents up to, not including, the surface's object). A
// part of the level switched off in the template is not floor; the level root's own flag does not matter, so a
// level built inactive and shown later still has its mesh.
//
// Pieces are laid out in world space with their object's yaw, flat: pitch and roll are ignored (the mesh's boxes
// turn only about the up axis, and a checkpoint hall has no ramps). Sizes are in the object's local units and are
// stretched by its world scale, as collider boxes are, so a piece can sit on the object that draws it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/navmesh.h"

namespace engine {

class NavigationSystem;

// A walkable rectangle centred on its object: sizeX across the object's x axis, sizeZ along its z axis.
class NavFloor : public Component {
 public:
  NavFloor(float sizeX, float sizeZ) { setSize(sizeX, sizeZ); }
  float sizeX() const { return sizeX_; }
  float sizeZ() const { return sizeZ_; }
  // Both sides finite and > 0, or the program stops with a message.
  void setSize(float sizeX, float sizeZ);

 private:
  float sizeX_ = 1, sizeZ_ = 1;
};

// A box centred on its object that walkers go around (or step onto, when no taller than the climb: navmesh.h).
class NavObstacle : public Component {
 public:
  explicit NavObstacle(Vec3 size) { setSize(size); }
  Vec3 size() const { return size_; }
  // Every side finite and > 0, or the program stops with a message.
  void setSize(Vec3 size);

 private:
  Vec3 size_ = Vec3::one();
};

class NavSurface : public Component {
 public:
  // The settings are fixed before the surface goes live: pass them here when adding it to a live object, since
  // the mesh is built inside addComponent then.
  explicit NavSurface(NavBuildSettings settings = {}) : settings_(settings) {}

  const NavBuildSettings& settings() const { return settings_; }
  void setSettings(const NavBuildSettings& settings) { settings_ = settings; }

  // The floor and obstacles of this surface's subtree as they are now, in world space.
  NavGeometry collectGeometry() const;
  // Builds again from the subtree as it is now (a barrier opened, a desk moved) and swaps the mesh in; agents
  // with autoRepath plan again (nav_world.h). A failed rebuild logs an error and keeps the mesh in use. Returns
  // whether a new mesh was built. Only for a live surface.
  bool rebuild();
  // The reason of the last failed build, empty after a successful one.
  const std::string& lastError() const { return lastError_; }

 protected:
  void attached() override;
  void detaching() override;

 private:
  bool build(bool rebuilding);

  NavBuildSettings settings_;
  NavigationSystem* system_ = nullptr;  // set in attached(); never used from the destructor
  std::string lastError_;
};

}  // namespace engine
