// Mesh renderers: what an object looks like on the desktop. The game's scenes are built from a handful of
// procedural shapes (boxes, cylinders, planes, capsules) drawn flat-shaded, each with its own material, so no mesh
// files are needed. Headless runs keep the same data, which the tests and the automation interface can read.
//
// The material belongs to the renderer (a copy, not shared): changing one laptop's screen texture changes that
// laptop only. Active renderers are listed in the world's RenderScene, which the desktop renderer draws each frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace engine {

enum class MeshKind : unsigned char { Box, Cylinder, Plane, Capsule, Sphere };

std::string_view meshKindName(MeshKind kind);  // "box", "cylinder", "plane", "capsule", "sphere"

// Sizes in the object's local units, before its scale, centred on `centre`:
//  - Box: edge lengths along x, y, z.
//  - Cylinder: diameter size.x (round in x and z), height size.y, along y.
//  - Plane: size.x by size.z, facing +y; size.y is not used.
//  - Capsule: diameter size.x, total height size.y (at least the diameter), along y.
//  - Sphere: an ellipsoid with diameters size.x, size.y, size.z (equal for a ball).
struct MeshShape {
  MeshKind kind = MeshKind::Box;
  Vec3 size = Vec3::one();
  Vec3 centre;

  static constexpr MeshShape box(Vec3 size, Vec3 centre = {}) { return {MeshKind::Box, size, centre}; }
  static constexpr MeshShape cylinder(float diameter, float height, Vec3 centre = {}) {
    return {MeshKind::Cylinder, {diameter, height, diameter}, centre};
  }
  static constexpr MeshShape plane(float sizeX, float sizeZ, Vec3 centre = {}) {
    return {MeshKind::Plane, {sizeX, 0, sizeZ}, centre};
  }
  static constexpr MeshShape capsule(float diameter, float height, Vec3 centre = {}) {
    return {MeshKind::Capsule, {diameter, height, diameter}, centre};
  }
  static constexpr MeshShape sphere(float diameter, Vec3 centre = {}) {
    return {MeshKind::Sphere, {diameter, diameter, diameter}, centre};
  }
};

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  // Throws std::invalid_argument, as setShape does.
  explicit MeshRenderer(MeshShape shape, Material material = {});
  ~MeshRenderer() override;

  const MeshShape& shape() const { return shape_; }
  // Throws std::invalid_argument (and keeps the old shape) for sizes that are not finite and positive, or a
  // capsule shorter than it is wide.
  void setShape(MeshShape shape);
  Material& material() { return material_; }
  const Material& material() const { return material_; }

  std::string kindName() const override { return "MeshRenderer"; }

 protected:
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  friend class RenderScene;
  void leaveScene();

  MeshShape shape_;
  Material material_;
  std::size_t sceneIndex_ = SIZE_MAX;
};

// The renderers to draw: every active MeshRenderer of the world, in no particular order (the desktop renderer
// draws opaque flat-shaded meshes, for which order does not matter, and removal is a swap with the last).
class RenderScene : public EngineSystem {
 public:
  explicit RenderScene(World& world);
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

 private:
  friend class MeshRenderer;
  void add(MeshRenderer& renderer);
  void remove(MeshRenderer& renderer);

  std::vector<MeshRenderer*> renderers_;
};

}  // namespace engine
