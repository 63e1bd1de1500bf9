// Materials' texture properties by name, and mesh renderers: their own material, shape checks, and the list of
// active renderers the desktop draws.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

using engine::Material;
using engine::MeshKind;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Vec3;

namespace {

TEST(Material, TexturesAreSetAndFoundByPropertyName) {
  // Properties are set through the constant and read back through the literal, and the other way
  // round, which ties Material::kEmissionMap to the exact text "_EmissionMap".
  Material m;
  const auto card = engine::makeTexture(8, 8, "card");
  const auto idle = engine::makeTexture(8, 8, "idle");
  EXPECT_EQ(m.texture(Material::kEmissionMap), nullptr);
  m.setTexture(Material::kEmissionMap, idle);
  m.setTexture("_EmissionMap", card);  // replaces: one texture per property
  m.setTexture(Material::kAlbedoMap, idle);
  EXPECT_EQ(m.texture("_EmissionMap"), card);
  EXPECT_EQ(m.texture(Material::kAlbedoMap), idle);
  // Three calls leave two entries, since the second replaced the first.
  EXPECT_EQ(m.textures().size(), 2u);
  EXPECT_EQ(m.texture("_emissionmap"), nullptr) << "property names are case-sensitive";
  EXPECT_EQ(m.texture("_DetailMap"), nullptr);

  // Setting null removes the property, so hasTexture() turns false and the other property stays.
  m.setTexture("_EmissionMap", nullptr);
  EXPECT_FALSE(m.hasTexture("_EmissionMap"));
  EXPECT_EQ(m.texture("_EmissionMap"), nullptr);
  EXPECT_TRUE(m.hasTexture(Material::kAlbedoMap));
}

TEST(MeshRenderer, EachRendererChangesOnlyItsOwnMaterial) {
  engine::World world;
  // Both renderers are built from this one material, yet a texture set through the left one must
  // not show on the right: each holds a copy.
  Material screen(engine::Rgba{20, 20, 20, 255});
  auto& left = world.createObject("Laptop A").addComponent<MeshRenderer>(MeshShape::box({0.3f, 0.2f, 0.01f}), screen);
  auto& right = world.createObject("Laptop B").addComponent<MeshRenderer>(MeshShape::box({0.3f, 0.2f, 0.01f}), screen);
  left.material().setTexture(Material::kEmissionMap, engine::makeTexture(4, 4, "id:1"));
  EXPECT_NE(left.material().texture(Material::kEmissionMap), nullptr);
  EXPECT_EQ(right.material().texture(Material::kEmissionMap), nullptr);
  EXPECT_EQ(right.material().colour(), (engine::Rgba{20, 20, 20, 255}));
}

TEST(MeshRenderer, RefusesShapesTheRendererCouldNotBuildAndKeepsTheOldOne) {
  // Zero, negative, NaN and infinite numbers each appear. NaN needs its own care because every
  // ordering comparison with it is false, so a test for "zero or less" would let it through.
  const MeshShape bad[] = {
      MeshShape::box({1, 0, 1}),
      MeshShape::box({1, 1, -2}),
      MeshShape::cylinder(NAN, 1),
      MeshShape::capsule(1, 0.5f),  // shorter than its two caps
      MeshShape::plane(2, 0),
      MeshShape::box({1, 1, 1}, {0, INFINITY, 0}),
      MeshShape{MeshKind::Sphere, {1, 1, 0}, {}},  // an ellipsoid needs all three diameters
  };
  // Made without a world or an object, as the shape check needs neither.
  MeshRenderer r(MeshShape::cylinder(0.5f, 2));
  for (const MeshShape& s : bad) {
    EXPECT_THROW(r.setShape(s), std::invalid_argument) << engine::meshKindName(s.kind);
    EXPECT_EQ(r.shape().kind, MeshKind::Cylinder);
  }
  // Each kind is checked only on the extents it uses: a flat box is refused above, a plane is not.
  r.setShape(MeshShape::plane(4, 3));  // a plane has no height
  EXPECT_EQ(r.shape().kind, MeshKind::Plane);
}

TEST(MeshRenderer, TheRenderSceneListsActiveRenderersOnly) {
  engine::World world;
  auto& scene = world.system<engine::RenderScene>();
  auto& desk = world.createObject("Desk");
  auto& top = desk.addComponent<MeshRenderer>(MeshShape::box({2, 0.1f, 1}));
  auto& laptop = desk.addChild("Laptop").addComponent<MeshRenderer>(MeshShape::box({0.3f, 0.2f, 0.02f}));
  auto& lamp = world.createObject("Lamp").addComponent<MeshRenderer>(MeshShape::capsule(0.2f, 0.6f));
  // Exactly one entry counts as listed, so a renderer added twice on reactivation fails just as a
  // lost one does.
  auto listed = [&](const MeshRenderer& r) {
    return std::count(scene.renderers().begin(), scene.renderers().end(), &r) == 1;
  };
  EXPECT_EQ(scene.renderers().size(), 3u);

  // The laptop is a child of the desk, so switching the desk off takes out both renderers and
  // leaves only the lamp.
  desk.setActive(false);
  EXPECT_EQ(scene.renderers().size(), 1u);
  EXPECT_TRUE(listed(lamp));
  desk.setActive(true);
  // Disabling the component alone takes out one renderer: three are back with the desk, two
  // remain.
  laptop.setEnabled(false);
  EXPECT_EQ(scene.renderers().size(), 2u);
  EXPECT_TRUE(listed(top) && listed(lamp));

  lamp.object().destroy();
  // The list is read after the frame step that follows destroy(). From here lamp refers to a
  // destroyed component and must not be used; the laptop is still disabled, which leaves the desk
  // top alone.
  world.stepFrame();
  EXPECT_EQ(scene.renderers().size(), 1u);
  EXPECT_TRUE(listed(top));
}

}  // namespace
