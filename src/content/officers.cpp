#include "content/officers.h"

#include <string>

#include "content/level_models.h"
#include "engine/core/det_math.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;

constexpr Rgba kInk{30, 30, 35, 255};
constexpr Rgba kGold{230, 185, 50, 255};
constexpr Rgba kNavy{28, 40, 78, 255};
constexpr Rgba kBoots{32, 30, 30, 255};
constexpr Rgba kHighVis{222, 232, 60, 255};
constexpr Rgba kSilver{200, 204, 212, 255};

// The proportions of a figure. Officers stand a size larger than passengers (the stage shows them close up; a
// level's guard is drawn at kGuardScale), front towards -z, so their own right hand is at -x.
struct Build {
  float height = 1;     // 1: the shoulders at 1.62 m, the top of the head at 2.2 m
  float width = 0.56f;  // across the shoulders
  float depth = 0.3f;   // chest to back
  float leg = 0.2f;     // a leg's thickness
  float arm = 0.15f;    // an arm's thickness
};

struct Figure {
  Build build;
  float hipY, shoulderY, headY;
  SceneObject* rightArm;  // the pivots at the shoulders; their hands are at handOf()
  SceneObject* leftArm;
  float armLength;
};

constexpr float kHead = 0.4f;

// Where a hand ends up on its arm's pivot (the arm hangs along the pivot's -y).
Vec3 handOf(const Figure& f) { return {0, -f.armLength - 0.05f, 0}; }
// The same hand in the model's frame, wherever the arm is turned.
Vec3 handInModel(const Figure& f, const SceneObject& arm) {
  return arm.localPosition() + arm.localRotation() * handOf(f);
}

SceneObject& pivot(SceneObject& parent, const char* name, Vec3 at, Vec3 euler = {}) {
  SceneObject& p = parent.addChild(name);
  p.setLocalPosition(at);
  if (euler != Vec3{}) p.setLocalEulerAngles(euler);
  return p;
}

// Something held in the hand of `arm`: placed `offset` from the hand and turned by `euler`, both in the model's
// frame, whatever the arm's pose.
SceneObject& held(SceneObject& arm, const Figure& f, const char* name, Vec3 offset, Vec3 euler) {
  SceneObject& p = arm.addChild(name);
  const engine::Quat undo = arm.localRotation().inverse();
  p.setLocalPosition(handOf(f) + undo * offset);
  p.setLocalRotation(undo * engine::Quat::euler(euler));
  return p;
}

// Legs with boots, hips, a torso (a broad chest over a narrower waist), belt, neck and head with its face, and
// the two arms on pivots at the shoulders, turned by `rightArm` and `leftArm` (degrees).
Figure buildFigure(SceneObject& model, const Build& b, const OfficerLook& look, Vec3 rightArm, Vec3 leftArm,
                   Rgba belt = kBoots) {
  Figure f{b, 0.9f * b.height, 0, 0, nullptr, nullptr, 0.66f * b.height};
  f.shoulderY = f.hipY + 0.72f * b.height;
  f.headY = f.shoulderY + 0.28f;
  const float h = b.height;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (b.width * 0.22f);
    addPart(model, side < 0 ? "LegR" : "LegL", MeshShape::box({b.leg, f.hipY - 0.08f, b.leg * 1.1f}), look.trousers,
            {x, (f.hipY + 0.08f) * 0.5f, 0});
    addPart(model, side < 0 ? "BootR" : "BootL", MeshShape::box({b.leg * 1.1f, 0.12f, 0.34f}), kBoots,
            {x, 0.06f, -0.06f});
  }
  addPart(model, "Hips", MeshShape::box({b.width * 0.8f, 0.2f * h, b.depth * 0.95f}), look.trousers, {0, f.hipY, 0});
  const float waistTop = f.hipY + 0.3f * h;
  addPart(model, "Waist", MeshShape::box({b.width * 0.84f, waistTop - f.hipY, b.depth * 0.95f}), look.uniform,
          {0, (waistTop + f.hipY) * 0.5f, 0});
  addPart(model, "Body", MeshShape::box({b.width, f.shoulderY - waistTop, b.depth}), look.uniform,
          {0, (f.shoulderY + waistTop) * 0.5f, 0});
  addPart(model, "Belt", MeshShape::box({b.width * 0.86f, 0.08f, b.depth + 0.03f}), belt,
          {0, f.hipY + 0.06f, 0});
  addPart(model, "Buckle", MeshShape::box({0.09f, 0.07f, 0.03f}), kSilver, {0, f.hipY + 0.06f, -b.depth * 0.5f - 0.02f});
  addPart(model, "Neck", MeshShape::cylinder(0.16f, 0.16f), shade(look.skin, 0.92f), {0, f.shoulderY + 0.06f, 0});
  addPart(model, "Head", MeshShape::sphere(kHead), look.skin, {0, f.headY, 0});
  addFace(model, {0, f.headY, 0}, kHead, -1, look.skin, look.hair);
  addPart(model, "Hair", MeshShape{engine::MeshKind::Sphere, {0.43f, 0.24f, 0.42f}, {}}, look.hair,
          {0, f.headY + 0.12f, 0.03f});
  addPart(model, "HairBack", MeshShape{engine::MeshKind::Sphere, {0.41f, 0.3f, 0.2f}, {}}, look.hair,
          {0, f.headY + 0.02f, 0.11f});
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 shoulder{side * (b.width * 0.5f + b.arm * 0.45f), f.shoulderY - 0.06f, 0};
    addPart(model, side < 0 ? "ShoulderR" : "ShoulderL", MeshShape::sphere(b.arm * 1.25f), look.uniform,
            shoulder + Vec3{-side * b.arm * 0.3f, 0, 0});
    SceneObject& arm = pivot(model, side < 0 ? "ArmR" : "ArmL", shoulder, side < 0 ? rightArm : leftArm);
    addPart(arm, "Sleeve", MeshShape::box({b.arm, f.armLength, b.arm * 1.1f}), look.uniform, {0, -f.armLength * 0.5f, 0});
    addPart(arm, "Hand", MeshShape::sphere(0.13f), look.skin, handOf(f));
    (side < 0 ? f.rightArm : f.leftArm) = &arm;
  }
  return f;
}

// --- Hats -------------------------------------------------------------------------------------------------------

void peakedCap(SceneObject& model, const Figure& f, Rgba crown, Rgba band, bool braid) {
  const float y = f.headY + 0.17f;
  addPart(model, "CapBand", MeshShape::cylinder(0.43f, 0.09f), band, {0, y, 0});
  // The crown is wider than the band and tips up at the front, as a peaked cap's does.
  addPart(model, "Cap", MeshShape::cylinder(0.5f, 0.1f), crown, {0, y + 0.09f, 0.01f}, {-6, 0, 0});
  addPart(model, "Peak", MeshShape::box({0.36f, 0.03f, 0.2f}), kInk, {0, y - 0.04f, -0.25f}, {-12, 0, 0});
  addPart(model, "CapBadge", MeshShape::box({0.09f, 0.08f, 0.03f}), kGold, {0, y + 0.02f, -0.225f});
  if (braid) addPart(model, "Braid", MeshShape::box({0.32f, 0.03f, 0.03f}), kGold, {0, y - 0.02f, -0.34f});
}

void beret(SceneObject& model, const Figure& f, Rgba colour) {
  addPart(model, "Beret", MeshShape{engine::MeshKind::Sphere, {0.5f, 0.15f, 0.48f}, {}}, colour,
          {0.07f, f.headY + 0.18f, 0.02f}, {0, 0, -12});
  addPart(model, "BeretBadge", MeshShape::box({0.08f, 0.09f, 0.03f}), kGold, {-0.09f, f.headY + 0.15f, -0.2f});
}

void knitCap(SceneObject& model, const Figure& f, Rgba colour) {
  // Pulled down to the brows, the face left clear.
  addPart(model, "KnitCap", MeshShape{engine::MeshKind::Sphere, {0.44f, 0.36f, 0.44f}, {}}, colour,
          {0, f.headY + 0.16f, 0.01f});
  addPart(model, "CapFold", MeshShape::cylinder(0.45f, 0.09f), shade(colour, 1.3f), {0, f.headY + 0.13f, 0.01f});
}

// --- The officers ----------------------------------------------------------------------------------------------

// Officer Pike: a slim rookie in shirt sleeves and tie, the rule book's clipboard held to the chest.
void buildPike(SceneObject& model, const OfficerLook& look) {
  const Build b{0.97f, 0.5f, 0.27f, 0.18f, 0.13f};
  const Figure f = buildFigure(model, b, look, {}, {45, 0, -20});
  peakedCap(model, f, kNavy, kSilver, false);
  addPart(model, "Tie", MeshShape::box({0.08f, 0.34f, 0.03f}), kNavy, {0, f.shoulderY - 0.2f, -b.depth * 0.5f - 0.01f});
  addPart(model, "Badge", MeshShape::box({0.09f, 0.11f, 0.03f}), kSilver,
          {-b.width * 0.27f, f.shoulderY - 0.16f, -b.depth * 0.5f - 0.01f});
  addPart(model, "Radio", MeshShape::box({0.1f, 0.16f, 0.06f}), kInk,
          {b.width * 0.3f, f.shoulderY - 0.13f, -b.depth * 0.5f - 0.03f});
  addPart(model, "Antenna", MeshShape::cylinder(0.02f, 0.14f), kInk,
          {b.width * 0.33f, f.shoulderY - 0.0f, -b.depth * 0.5f - 0.03f});
  SceneObject& board = held(*f.leftArm, f, "Clipboard", {-0.04f, 0.1f, -0.06f}, {15, 0, 0});
  addPart(board, "Board", MeshShape::box({0.3f, 0.4f, 0.03f}), {150, 110, 70, 255});
  addPart(board, "Paper", MeshShape::box({0.26f, 0.32f, 0.01f}), {245, 245, 240, 255}, {0, -0.02f, -0.02f});
  addPart(board, "Clip", MeshShape::box({0.12f, 0.05f, 0.03f}), kSilver, {0, 0.19f, -0.02f});
}

// Sergeant Vance: twenty years at the gate, broad and heavy, a grey moustache, gold chevrons on the sleeves and
// gold braid on the cap; thumbs in the belt.
void buildVance(SceneObject& model, const OfficerLook& look) {
  const Build b{1.0f, 0.68f, 0.36f, 0.23f, 0.17f};
  const Figure f = buildFigure(model, b, look, {0, 0, -25}, {0, 0, 25}, kGold);
  addPart(model, "Belly", MeshShape::box({b.width * 0.9f, 0.4f, b.depth * 1.25f}), shade(look.uniform, 1.08f),
          {0, f.hipY + 0.27f, -b.depth * 0.13f});
  peakedCap(model, f, kNavy, kGold, true);
  addPart(model, "Moustache", MeshShape::box({0.2f, 0.05f, 0.06f}), look.hair, {0, f.headY - 0.065f, -0.19f});
  addPart(model, "Badge", MeshShape::box({0.1f, 0.12f, 0.03f}), kGold,
          {-b.width * 0.28f, f.shoulderY - 0.17f, -b.depth * 0.5f - 0.01f});
  for (SceneObject* arm : {f.leftArm, f.rightArm}) {
    const float out = arm == f.leftArm ? 1.0f : -1.0f;
    // Three stripes on the front of each sleeve, point down.
    for (int i = 0; i < 3; ++i) {
      const float y = -0.16f - 0.05f * float(i);
      for (float slope : {-1.0f, 1.0f})
        addPart(*arm, "Chevron", MeshShape::box({0.09f, 0.025f, 0.02f}), kGold,
                {out * 0.01f + slope * 0.035f, y, -b.arm * 0.55f - 0.01f}, {0, 0, slope * 35});
    }
  }
  for (float side : {-1.0f, 1.0f})
    addPart(model, "Pouch", MeshShape::box({0.12f, 0.12f, 0.08f}), kInk,
            {side * b.width * 0.3f, f.hipY + 0.02f, -b.depth * 0.5f - 0.04f});
}

// The sniffer dog sitting at its handler's left, on a lead from the handler's left hand.
void buildDog(SceneObject& model, const Figure& f) {
  SceneObject& dog = pivot(model, "Dog", {0.5f, 0, -0.35f});
  const Rgba coat{150, 100, 55, 255}, saddle{45, 35, 30, 255};
  addPart(dog, "DogBody", MeshShape{engine::MeshKind::Sphere, {0.32f, 0.42f, 0.62f}, {}}, coat, {0, 0.42f, 0.05f},
          {-35, 0, 0});
  addPart(dog, "DogSaddle", MeshShape{engine::MeshKind::Sphere, {0.3f, 0.2f, 0.44f}, {}}, saddle, {0, 0.55f, 0.12f},
          {-35, 0, 0});
  addPart(dog, "DogChest", MeshShape::sphere(0.26f), coat, {0, 0.52f, -0.14f});
  addPart(dog, "DogHead", MeshShape::sphere(0.24f), coat, {0, 0.8f, -0.22f});
  addPart(dog, "DogSnout", MeshShape::box({0.12f, 0.1f, 0.18f}), coat, {0, 0.76f, -0.38f});
  addPart(dog, "DogNose", MeshShape::box({0.07f, 0.05f, 0.04f}), kInk, {0, 0.79f, -0.47f});
  for (float side : {-1.0f, 1.0f}) {
    addPart(dog, "DogEar", MeshShape::box({0.07f, 0.15f, 0.04f}), saddle, {side * 0.08f, 0.95f, -0.2f},
            {0, 0, side * -15});
    addPart(dog, "DogEye", MeshShape::sphere(0.04f), kInk, {side * 0.06f, 0.84f, -0.33f});
    addPart(dog, "DogFrontLeg", MeshShape::box({0.07f, 0.44f, 0.07f}), coat, {side * 0.08f, 0.22f, -0.2f});
    addPart(dog, "DogHaunch", MeshShape{engine::MeshKind::Sphere, {0.14f, 0.24f, 0.3f}, {}}, coat,
            {side * 0.13f, 0.14f, 0.18f});
    addPart(dog, "DogPaw", MeshShape::box({0.08f, 0.05f, 0.12f}), coat, {side * 0.08f, 0.025f, -0.24f});
  }
  addPart(dog, "DogCollar", MeshShape::cylinder(0.17f, 0.04f), {200, 40, 40, 255}, {0, 0.68f, -0.2f}, {-20, 0, 0});
  addPart(dog, "DogTail", MeshShape::box({0.06f, 0.06f, 0.34f}), coat, {0, 0.12f, 0.42f}, {10, 0, 0});
  // The lead hangs from the handler's left hand down to the collar.
  const Vec3 hand = handInModel(f, *f.leftArm);
  const Vec3 collar = dog.localPosition() + Vec3{0, 0.68f, -0.22f};
  const Vec3 d = collar - hand;
  const float length = engine::length(d);
  // The box stands along its y: turned about z, then about x, its y runs from the hand to the collar.
  addPart(model, "Lead", MeshShape::box({0.025f, length, 0.025f}), {200, 40, 40, 255}, (hand + collar) * 0.5f,
          {engine::det::atan2(d.z, d.y) * engine::kRadToDeg, 0, engine::det::asin(-d.x / length) * engine::kRadToDeg});
}

// Handler Brandt: an olive field uniform under a tactical vest, a beret, and Rex.
void buildBrandt(SceneObject& model, const OfficerLook& look) {
  const Build b{1.0f, 0.58f, 0.3f, 0.21f, 0.15f};
  const Figure f = buildFigure(model, b, look, {}, {20, 0, 12});
  beret(model, f, look.hat);
  const Rgba vest = shade(look.uniform, 0.7f);
  addPart(model, "Vest", MeshShape::box({b.width * 0.9f, 0.5f, b.depth + 0.06f}), vest, {0, f.shoulderY - 0.3f, 0});
  for (float side : {-1.0f, 1.0f}) {
    addPart(model, "VestPocket", MeshShape::box({0.14f, 0.14f, 0.05f}), shade(vest, 0.8f),
            {side * 0.13f, f.shoulderY - 0.42f, -b.depth * 0.5f - 0.05f});
    addPart(model, "LegPocket", MeshShape::box({0.05f, 0.18f, 0.16f}), shade(look.trousers, 0.8f),
            {side * (b.width * 0.22f + b.leg * 0.5f + 0.02f), f.hipY - 0.3f, 0});
  }
  addPart(model, "Badge", MeshShape::box({0.1f, 0.1f, 0.03f}), kGold,
          {-0.13f, f.shoulderY - 0.2f, -b.depth * 0.5f - 0.04f});
  buildDog(model, f);
}

// Inspector Hollis: tall and lean in a long coat, no cap, glasses; a passport in one hand, a magnifying glass
// raised in the other.
void buildHollis(SceneObject& model, const OfficerLook& look) {
  const Build b{1.07f, 0.5f, 0.28f, 0.18f, 0.14f};
  const Figure f = buildFigure(model, b, look, {75, 0, 15}, {35, 0, -12}, shade(look.uniform, 0.7f));
  // The coat's skirt down to the knees, and its lapels over the shirt and tie.
  addPart(model, "CoatSkirt", MeshShape::box({b.width * 0.9f, 0.5f, b.depth * 1.05f}), look.uniform,
          {0, f.hipY - 0.16f, 0});
  addPart(model, "Shirt", MeshShape::box({0.16f, 0.3f, 0.02f}), {235, 235, 230, 255},
          {0, f.shoulderY - 0.16f, -b.depth * 0.5f - 0.005f});
  addPart(model, "Tie", MeshShape::box({0.07f, 0.34f, 0.03f}), look.accent, {0, f.shoulderY - 0.2f, -b.depth * 0.5f - 0.015f});
  for (float side : {-1.0f, 1.0f})
    addPart(model, "Lapel", MeshShape::box({0.08f, 0.36f, 0.03f}), shade(look.uniform, 0.75f),
            {side * 0.12f, f.shoulderY - 0.18f, -b.depth * 0.5f - 0.015f}, {0, 0, side * -14});
  // Glasses: pale lenses under a dark rim, in front of the eyes.
  for (float side : {-1.0f, 1.0f}) {
    addPart(model, "Lens", MeshShape::box({0.11f, 0.075f, 0.012f}), {196, 214, 224, 255},
            {side * 0.076f, f.headY + 0.02f, -0.205f});
    addPart(model, "Rim", MeshShape::box({0.12f, 0.022f, 0.02f}), kInk, {side * 0.076f, f.headY + 0.06f, -0.205f});
  }
  addPart(model, "Bridge", MeshShape::box({0.05f, 0.018f, 0.018f}), kInk, {0, f.headY + 0.045f, -0.205f});
  SceneObject& glass = held(*f.rightArm, f, "MagnifyingGlass", {}, {0, 0, -20});
  addPart(glass, "GlassHandle", MeshShape::box({0.04f, 0.18f, 0.04f}), {60, 40, 30, 255}, {0, 0.06f, 0});
  addPart(glass, "GlassRim", MeshShape::cylinder(0.2f, 0.03f), kGold, {0, 0.24f, 0}, {90, 0, 0});
  addPart(glass, "GlassLens", MeshShape::cylinder(0.16f, 0.032f), {190, 220, 235, 255}, {0, 0.24f, 0}, {90, 0, 0});
  SceneObject& passport = held(*f.leftArm, f, "HeldPassport", {-0.04f, 0.04f, -0.05f}, {20, 0, 0});
  addPart(passport, "PassportCover", MeshShape::box({0.14f, 0.19f, 0.03f}), {120, 30, 40, 255});
  addPart(passport, "PassportCrest", MeshShape::box({0.06f, 0.06f, 0.01f}), kGold, {0, 0.02f, -0.017f});
}

// Night Warden Ruiz: a padded jacket with reflective bands, a knitted cap, a torch in one hand and coffee in the
// other.
void buildRuiz(SceneObject& model, const OfficerLook& look) {
  const Build b{0.98f, 0.64f, 0.4f, 0.22f, 0.18f};
  const Figure f = buildFigure(model, b, look, {50, 0, 0}, {60, 0, -15});
  knitCap(model, f, look.hat);
  addPart(model, "Collar", MeshShape::box({b.width * 0.7f, 0.12f, b.depth * 0.9f}), shade(look.uniform, 1.4f),
          {0, f.shoulderY + 0.02f, 0});
  addPart(model, "ChestBand", MeshShape::box({b.width + 0.01f, 0.08f, b.depth + 0.01f}), kHighVis,
          {0, f.shoulderY - 0.28f, 0});
  addPart(model, "WaistBand", MeshShape::box({b.width * 0.84f + 0.01f, 0.06f, b.depth * 0.95f + 0.01f}), kHighVis,
          {0, f.hipY + 0.2f, 0});
  for (float side : {-1.0f, 1.0f})
    addPart(model, "LegBand", MeshShape::box({b.leg + 0.01f, 0.06f, b.leg * 1.1f + 0.01f}), kHighVis,
            {side * b.width * 0.22f, 0.35f, 0});
  addPart(model, "Badge", MeshShape::box({0.1f, 0.1f, 0.03f}), look.accent,
          {-0.15f, f.shoulderY - 0.15f, -b.depth * 0.5f - 0.01f});
  // The torch points ahead of the warden; the coffee stands upright in the hand.
  SceneObject& torch = held(*f.rightArm, f, "Torch", {}, {80, 0, 0});
  addPart(torch, "TorchBody", MeshShape::cylinder(0.07f, 0.3f), kInk, {0, -0.1f, 0});
  addPart(torch, "TorchHead", MeshShape::cylinder(0.11f, 0.08f), kInk, {0, -0.27f, 0});
  addPart(torch, "TorchLens", MeshShape::cylinder(0.09f, 0.02f), {255, 244, 190, 255}, {0, -0.31f, 0});
  SceneObject& cup = held(*f.leftArm, f, "Coffee", {0, 0.02f, -0.04f}, {});
  addPart(cup, "Cup", MeshShape::cylinder(0.1f, 0.15f), {245, 245, 240, 255}, {0, 0.07f, 0});
  addPart(cup, "CupLid", MeshShape::cylinder(0.11f, 0.03f), {110, 70, 40, 255}, {0, 0.16f, 0});
}

// Chief Adler: tall and broad in a white dress uniform, gold epaulettes, braid and medals, hands behind the back.
void buildAdler(SceneObject& model, const OfficerLook& look) {
  const Build b{1.06f, 0.66f, 0.32f, 0.21f, 0.16f};
  const Figure f = buildFigure(model, b, look, {-20, 0, 10}, {-20, 0, -10});
  peakedCap(model, f, look.hat, kGold, true);
  for (float side : {-1.0f, 1.0f}) {
    addPart(model, "Epaulette", MeshShape::box({0.2f, 0.05f, 0.2f}), kGold,
            {side * b.width * 0.42f, f.shoulderY + 0.02f, 0});
    addPart(model, "Fringe", MeshShape::box({0.05f, 0.09f, 0.2f}), kGold, {side * (b.width * 0.5f + 0.02f), f.shoulderY - 0.03f, 0});
    addPart(model, "TrouserStripe", MeshShape::box({0.03f, f.hipY - 0.2f, 0.03f}), kGold,
            {side * (b.width * 0.22f + b.leg * 0.5f), f.hipY * 0.5f + 0.05f, 0});
  }
  for (int i = 0; i < 4; ++i)
    for (float side : {-1.0f, 1.0f})
      addPart(model, "Button", MeshShape::sphere(0.05f), kGold,
              {side * 0.08f, f.shoulderY - 0.12f - 0.13f * float(i), -b.depth * 0.5f - 0.01f});
  const Rgba ribbons[] = {{170, 30, 40, 255}, {40, 90, 170, 255}, {40, 140, 70, 255}};
  for (int i = 0; i < 3; ++i) {
    const float x = -0.12f - 0.07f * float(i);
    addPart(model, "Ribbon", MeshShape::box({0.06f, 0.05f, 0.02f}), ribbons[i], {x, f.shoulderY - 0.13f, -b.depth * 0.5f - 0.01f});
    addPart(model, "Medal", MeshShape::cylinder(0.055f, 0.02f), kGold, {x, f.shoulderY - 0.2f, -b.depth * 0.5f - 0.015f},
            {90, 0, 0});
  }
  // The aiguillette: two gold cords from the right shoulder down across the chest.
  for (int i = 0; i < 2; ++i)
    addPart(model, "Aiguillette", MeshShape::box({0.025f, 0.3f, 0.025f}), kGold,
            {-b.width * 0.33f + 0.03f * float(i), f.shoulderY - 0.17f - 0.05f * float(i), -b.depth * 0.5f - 0.02f},
            {0, 0, 40});
}

}  // namespace

const std::vector<Officer>& officers() {
  static const std::vector<Officer> kOfficers{
      {"Officer Pike",
       "Fresh from the academy. Follows the rule book to the letter and checks every stamp twice.",
       {{96, 146, 210, 255}, kNavy, {236, 196, 160, 255}, {110, 70, 40, 255}, kNavy, {40, 42, 50, 255}},
       buildPike},
      {"Sergeant Vance",
       "Twenty years at the gate. Has seen every forged stamp there is, and a few that are not.",
       {kNavy, kNavy, {190, 140, 100, 255}, {170, 170, 172, 255}, kNavy, kGold},
       buildVance},
      {"Handler Brandt",
       "Works the lanes with Rex, whose nose has never missed a parcel hidden in a spare tyre.",
       {{78, 100, 58, 255}, {58, 66, 48, 255}, {225, 180, 145, 255}, {150, 110, 60, 255}, {128, 28, 40, 255},
        {40, 36, 30, 255}},
       buildBrandt},
      {"Inspector Hollis",
       "Customs specialist. Reads a passport like a novel and spots the missing chapter.",
       {{96, 78, 60, 255}, {52, 52, 60, 255}, {150, 105, 75, 255}, {30, 26, 24, 255}, {0, 0, 0, 255},
        {170, 30, 40, 255}},
       buildHollis},
      {"Night Warden Ruiz",
       "Keeps the checkpoint running after dark, torch in hand and coffee never far away.",
       {{34, 38, 50, 255}, {30, 32, 40, 255}, {205, 160, 120, 255}, {50, 36, 28, 255}, {60, 64, 76, 255},
        kSilver},
       buildRuiz},
      {"Chief Adler",
       "Head of checkpoint security. Nothing crosses this border without the chief knowing.",
       {{240, 240, 245, 255}, kNavy, {230, 190, 155, 255}, {120, 120, 124, 255}, {245, 245, 250, 255}, kGold},
       buildAdler},
  };
  return kOfficers;
}

void buildOfficer(SceneObject& model, std::size_t index) {
  const Officer& officer = officers().at(index);
  officer.build(model, officer.look);
}

void buildStageSet(SceneObject& set) {
  const Rgba wall{31, 49, 96, 255};      // the interface's panel navy
  const Rgba panel{214, 202, 176, 255};  // warm and light: no officer wears it
  const Rgba frame{196, 156, 52, 255};
  // Wide enough to fill a 20:9 screen at the camera's distance.
  addPart(set, "Floor", MeshShape::plane(24, 12), Rgba{26, 34, 56, 255}, {0, -0.2f, 0});
  addPart(set, "Backdrop", MeshShape::box({24, 8, 0.2f}), wall, {0, 3.6f, 2.7f});
  constexpr float kPanelWidth = 3.4f, kPanelHeight = 2.6f, kPanelBottom = 0.1f, kBar = 0.16f;
  const float middle = kPanelBottom + kPanelHeight * 0.5f;
  addPart(set, "Panel", MeshShape::box({kPanelWidth, kPanelHeight, 0.06f}), panel, {0, middle, 2.57f});
  for (float side : {-1.0f, 1.0f}) {
    addPart(set, "FrameSide", MeshShape::box({kBar, kPanelHeight + 2 * kBar, 0.12f}), frame,
            {side * (kPanelWidth + kBar) * 0.5f, middle, 2.54f});
    addPart(set, "FrameEdge", MeshShape::box({kPanelWidth + 2 * kBar, kBar, 0.12f}), frame,
            {0, middle + side * (kPanelHeight + kBar) * 0.5f, 2.54f});
  }
  addPart(set, "Platform", MeshShape::cylinder(2.4f, 0.2f), Rgba{58, 110, 165, 255}, {0, -0.1f, 0});
  addPart(set, "PlatformRim", MeshShape::cylinder(2.56f, 0.08f), frame, {0, -0.16f, 0});
}

std::size_t checkedOfficer(int index, std::string_view who, engine::Log& log) {
  const std::size_t count = officers().size();
  // The sign is tested before the cast, so no negative number is turned into a huge unsigned one.
  // With six officers, 0 to 5 come back unchanged, while -1 and 6 are logged and give 0.
  if (index >= 0 && std::size_t(index) < count) return std::size_t(index);
  log.error(std::string(who) + ": CurrentSelectedCharacter " + std::to_string(index) + " names no character (0 to " +
            std::to_string(count - 1) + "); character 0 is shown instead");
  return 0;
}

}  // namespace content
