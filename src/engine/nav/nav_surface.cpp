// NavSurface: gathers the level's floor and obstacle pieces into NavGeometry and hands the built mesh to the
// NavigationSystem.
#include "engine/nav/nav_surface.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/assert.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace engine {

namespace {

// Scale can be negative on a mirrored object, and NavMesh::build refuses a box with a side <= 0,
// so the sign is dropped: (-2, 1, 1) stretches a piece just as (2, 1, 1) does.
Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

void addFloor(NavGeometry& g, const SceneObject& o, const NavFloor& floor) {
  const Vec3 s = absolute(o.lossyScale());
  // Half sides in world units: sizeX 4 under a scale of 1.5 gives hx = 3, so the floor reaches 3 m
  // either side of the object.
  const float hx = 0.5f * floor.sizeX() * s.x, hz = 0.5f * floor.sizeZ() * s.z;
  const Quat yaw = Quat::axisAngle(Vec3::up(), o.rotation().yawDegrees());
  const Vec3 c = o.position();
  // The corners run round the rectangle in the order a, b, d, e; the two triangles share the
  // diagonal a-d, so they cover it without gap or overlap.
  const Vec3 a = c + yaw * Vec3{-hx, 0, -hz}, b = c + yaw * Vec3{-hx, 0, hz};
  const Vec3 d = c + yaw * Vec3{hx, 0, hz}, e = c + yaw * Vec3{hx, 0, -hz};
  g.addTriangle(a, b, d).addTriangle(a, d, e);
}

void addObstacle(NavGeometry& g, const SceneObject& o, const NavObstacle& obstacle) {
  g.addBox(o.position(), scale(obstacle.size(), absolute(o.lossyScale())), o.rotation().yawDegrees());
}

}  // namespace

void NavFloor::setSize(float sizeX, float sizeZ) {
  // The > 0 tests already turn away NaN; isfinite is there for infinity, which would pass them.
  ENGINE_ASSERT(std::isfinite(sizeX) && std::isfinite(sizeZ) && sizeX > 0 && sizeZ > 0,
                "NavFloor: both sides must be finite and > 0 m (check the level's floor sizes)");
  sizeX_ = sizeX;
  sizeZ_ = sizeZ;
}

void NavObstacle::setSize(Vec3 size) {
  ENGINE_ASSERT(
      std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) && size.x > 0 && size.y > 0 && size.z > 0,
      "NavObstacle: every side must be finite and > 0 m (check the level's obstacle sizes)");
  size_ = size;
}

NavGeometry NavSurface::collectGeometry() const {
  NavGeometry g;
  // A lambda cannot name itself, so it is handed itself as `self` to recurse down the tree.
  auto visit = [&](auto& self, const SceneObject& o) -> void {
    for (const auto& c : o.components()) {
      // Skips this component only: the object's other pieces and its children still count.
      if (!c->enabled()) continue;
      if (const auto* floor = dynamic_cast<const NavFloor*>(c.get())) {
        addFloor(g, o, *floor);
      } else if (const auto* obstacle = dynamic_cast<const NavObstacle*>(c.get())) {
        addObstacle(g, o, *obstacle);
      }
    }
    // An object destroyed this frame still exists until the frame ends; "destroy the barrier, rebuild" must not
    // build it in again.
    for (const auto& child : o.children())
      if (child->activeSelf() && !child->isDestroyed()) self(self, *child);
  };
  // The surface's own object is visited without the active test that its descendants go through.
  visit(visit, object());
  return g;
}

bool NavSurface::rebuild() {
  ENGINE_ASSERT(system_, "NavSurface::rebuild: the surface is not live yet; it builds by itself when it goes live");
  if (system_->surface() != this) {
    world().log().warning("NavSurface on '" + object().name() +
                          "': rebuild() ignored because another level's surface owns the navigation now");
    return false;
  }
  return build(true);
}

bool NavSurface::build(bool rebuilding) {
  const NavGeometry geometry = collectGeometry();
  std::string error;
  std::unique_ptr<NavMesh> mesh;
  // Only floors add indices, since obstacles are kept as boxes; a level with obstacles alone ends
  // up here too.
  if (geometry.indices.empty()) {
    // Said in the level's terms: NavMesh::build would talk about NavGeometry.
    error = "no NavFloor in its subtree: give the level's floor objects a NavFloor";
  } else {
    mesh = NavMesh::build(geometry, settings_, &error);
    if (const std::string_view prefix = "navmesh build: "; error.starts_with(prefix)) error.erase(0, prefix.size());
  }
  if (!mesh) {
    lastError_ = error;
    world().log().error("NavSurface on '" + object().name() + "': navigation mesh not built (" + error + "); " +
                        (rebuilding ? "the mesh in use is kept" : "the level runs without navigation"));
    // Installing null still makes this surface the owner and drops any earlier level's mesh, so a
    // later rebuild() passes the ownership test. After a failed rebuild the call is skipped,
    // because it would throw away the working mesh.
    if (!rebuilding) system_->install(*this, nullptr);
    return false;
  }
  lastError_.clear();
  system_->install(*this, std::move(mesh));
  return true;
}

void NavSurface::attached() {
  // Must come before build(), which installs its result through system_.
  system_ = &world().system<NavigationSystem>();
  build(false);
}

void NavSurface::detaching() { system_->withdraw(*this); }

}  // namespace engine
