/*
 * Keeps a fixed table of characters and turns an entry's look into a model made of simple coloured
 * shapes. An index from outside goes through checkedOfficer first, which replaces a bad one with
 * 0; buildOfficer then reads the look from the table and adds the parts under the caller's object.
 * Parts are placed relative to that object, so moving it moves the whole figure.
 */
#include "content/officers.h"

#include <string>

#include "content/level_models.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Rgba;
using engine::SceneObject;

// Shared by the dog's snout and the cap's peak, so a change here recolours those too.
constexpr Rgba kEyes{30, 30, 35, 255};

void buildDog(SceneObject& model) {
  SceneObject& dog = model.addChild("Dog");
  dog.setLocalPosition({0.85f, 0, -0.1f});
  const Rgba coat{120, 80, 45, 255};
  // A capsule stands along y: turned to lie along its length, nose towards the front.
  addPart(dog, "DogBody", MeshShape::capsule(0.32f, 0.8f), coat, {0, 0.5f, 0}, {90, 0, 0});
  addPart(dog, "DogHead", MeshShape::sphere(0.3f), coat, {0, 0.72f, -0.42f});
  addPart(dog, "DogSnout", MeshShape::box({0.12f, 0.1f, 0.16f}), kEyes, {0, 0.68f, -0.6f});
  // The three arrays run in step, front pair first at negative z. A leg 0.4 high is centred at
  // 0.2, so it ends on the ground.
  const float legX[] = {-0.1f, 0.1f, -0.1f, 0.1f}, legZ[] = {-0.25f, -0.25f, 0.25f, 0.25f};
  const char* legNames[] = {"DogLegFL", "DogLegFR", "DogLegBL", "DogLegBR"};
  for (int i = 0; i < 4; ++i)
    addPart(dog, legNames[i], MeshShape::cylinder(0.09f, 0.4f), coat, {legX[i], 0.2f, legZ[i]});
}

}  // namespace

const std::vector<Officer>& officers() {
  using Hat = OfficerLook::Hat;
  constexpr Rgba kNavy{28, 40, 78, 255}, kGold{230, 185, 50, 255};
  // Built once, on the first call, and alive until the program ends, so references into it stay
  // valid. Add new entries at the end: one inserted earlier would shift the indices that prices
  // and stored unlocks go by. Each look lists its values in OfficerLook's field order, and the two
  // trailing flags stay false when left out.
  static const std::vector<Officer> kOfficers{
      {"Officer Pike",
       "Fresh from the academy. Follows the rule book to the letter and checks every stamp twice.",
       {{120, 165, 215, 255}, kNavy, {236, 196, 160, 255}, kNavy, {200, 200, 210, 255}, Hat::PeakedCap}},
      {"Sergeant Vance",
       "Twenty years at the gate. Has seen every forged stamp there is, and a few that are not.",
       {kNavy, kNavy, {190, 140, 100, 255}, kNavy, kGold, Hat::PeakedCap}},
      {"Handler Brandt",
       "Works the lanes with Rex, whose nose has never missed a parcel hidden in a spare tyre.",
       {{60, 90, 55, 255},
        {45, 55, 40, 255},
        {225, 180, 145, 255},
        {110, 30, 35, 255},
        kGold,
        Hat::Beret,
        false,
        true}},
      {"Inspector Hollis",
       "Customs specialist. Reads a passport like a novel and spots the missing chapter.",
       {{95, 95, 105, 255}, {60, 60, 70, 255}, {150, 105, 75, 255}, {0, 0, 0, 255}, {170, 30, 40, 255}, Hat::None}},
      {"Night Warden Ruiz",
       "Keeps the checkpoint running after dark, torch in hand and coffee never far away.",
       {{25, 25, 30, 255},
        {25, 25, 30, 255},
        {205, 160, 120, 255},
        {40, 40, 48, 255},
        {200, 200, 210, 255},
        Hat::Helmet,
        true}},
      {"Chief Adler",
       "Head of checkpoint security. Nothing crosses this border without the chief knowing.",
       {{240, 240, 245, 255}, kNavy, {230, 190, 155, 255}, {245, 245, 250, 255}, kGold, Hat::PeakedCap}},
  };
  return kOfficers;
}

void buildOfficer(SceneObject& model, std::size_t index) {
  // An index outside the table makes at() throw std::out_of_range before any part is added.
  const OfficerLook& look = officers().at(index).look;
  addPart(model, "LegL", MeshShape::capsule(0.2f, 0.9f), look.trousers, {-0.11f, 0.45f, 0});
  addPart(model, "LegR", MeshShape::capsule(0.2f, 0.9f), look.trousers, {0.11f, 0.45f, 0});
  addPart(model, "Body", MeshShape::capsule(0.58f, 0.95f), look.uniform, {0, 1.3f, 0});
  addPart(model, "Belt", MeshShape::cylinder(0.6f, 0.08f), look.accent, {0, 0.95f, 0});
  // At 0.61 the band is slightly wider than the 0.58 body, as is the belt at 0.6; a narrower one
  // would vanish inside it.
  if (look.reflectiveBand)
    addPart(model, "VestBand", MeshShape::cylinder(0.61f, 0.1f), Rgba{220, 230, 60, 255}, {0, 1.4f, 0});
  addPart(model, "ArmL", MeshShape::capsule(0.17f, 0.8f), look.uniform, {-0.38f, 1.28f, 0});
  addPart(model, "ArmR", MeshShape::capsule(0.17f, 0.8f), look.uniform, {0.38f, 1.28f, 0});
  addPart(model, "Badge", MeshShape::box({0.1f, 0.12f, 0.04f}), look.accent, {-0.14f, 1.5f, -0.28f});
  addPart(model, "Head", MeshShape::sphere(0.42f), look.skin, {0, 1.98f, 0});
  addPart(model, "EyeL", MeshShape::sphere(0.05f), kEyes, {-0.08f, 2.02f, -0.19f});
  addPart(model, "EyeR", MeshShape::sphere(0.05f), kEyes, {0.08f, 2.02f, -0.19f});
  // Beret and helmet are spheres with unequal dimensions, hence the spelled-out MeshShape. Without
  // a hat, look.hat goes unused and the accent colours a tie instead. A new Hat value needs its
  // own case here, or the head stays bare.
  switch (look.hatKind) {
    case OfficerLook::Hat::PeakedCap:
      addPart(model, "Hat", MeshShape::cylinder(0.46f, 0.14f), look.hat, {0, 2.2f, 0});
      addPart(model, "Peak", MeshShape::box({0.34f, 0.03f, 0.18f}), kEyes, {0, 2.14f, -0.24f});
      break;
    case OfficerLook::Hat::Beret:
      addPart(model, "Hat", MeshShape{engine::MeshKind::Sphere, {0.5f, 0.14f, 0.48f}, {}}, look.hat, {0.04f, 2.2f, 0});
      break;
    case OfficerLook::Hat::Helmet:
      addPart(model, "Hat", MeshShape{engine::MeshKind::Sphere, {0.48f, 0.32f, 0.48f}, {}}, look.hat, {0, 2.12f, 0});
      break;
    case OfficerLook::Hat::None:
      addPart(model, "Tie", MeshShape::box({0.07f, 0.3f, 0.03f}), look.accent, {0, 1.5f, -0.29f});
      break;
  }
  if (look.dog) buildDog(model);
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
