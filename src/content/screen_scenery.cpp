// The checkpoint behind the menus: a hall built from the levels' own models (the scanner gate and the body
// scanner, the desk with its laptop, a queue of travellers along the rails, a car at the barrier, an aircraft
// beyond the glass), filmed by a camera that drifts slowly from side to side, so the menus sit over a live place
// rather than a flat colour. It belongs to the main menu and goes with it: a level, or the character stage,
// brings its own camera and scene.
#include <cmath>

#include "content/gameplay_screen.h"
#include "content/level_models.h"
#include "content/menu_screens.h"
#include "content/officers.h"
#include "engine/core/det_math.h"
#include "engine/render/camera.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;

// Turns its object about y, `amplitude` degrees either side of where it was built, once every `period` seconds
// of game time: the menu's camera looking round the hall.
class CameraDrift : public engine::Behaviour {
 public:
  Vec3 euler;  // the pose it drifts about, degrees
  float amplitude = 7;
  float period = 24;

  void onEnabled() override { onFrame(); }
  void onFrame() override {
    const double turn = engine::det::sin(world().time() * 2 * 3.14159265358979 / double(period));
    object().setLocalEulerAngles({euler.x, euler.y + amplitude * float(turn), euler.z});
  }
};

SceneObject& at(SceneObject& parent, std::string name, Vec3 position, float yaw = 0) {
  SceneObject& o = parent.addChild(std::move(name));
  o.setLocalPosition(position);
  o.setLocalEulerAngles({0, yaw, 0});
  return o;
}

PersonLook traveller(int i) {
  static const Rgba kShirts[] = {{178, 58, 58, 255}, {47, 143, 154, 255}, {214, 160, 40, 255}, {90, 120, 200, 255},
                                 {70, 150, 80, 255}};
  static const Rgba kSkins[] = {{245, 213, 189, 255}, {168, 107, 69, 255}, {224, 182, 150, 255}, {120, 80, 55, 255}};
  static const Rgba kHair[] = {{60, 42, 30, 255}, {20, 20, 24, 255}, {140, 140, 140, 255}, {217, 179, 108, 255}};
  return {kSkins[i % 4], kHair[(i + 1) % 4], kShirts[i % 5], {50, 56, 72, 255}};
}

}  // namespace

void addMenuScenery(SceneObject& parent) {
  SceneObject& hall = parent.addChild("Scenery");
  const Rgba floor{196, 198, 204, 255}, wall{150, 156, 168, 255}, stripe{240, 200, 60, 255};
  addPart(hall, "Floor", MeshShape::plane(60, 60), floor, {0, 0, 12});
  addPart(hall, "BackWall", MeshShape::box({40, 7, 0.3f}), wall, {0, 3.5f, 30});
  addPart(hall, "LeftWall", MeshShape::box({0.3f, 7, 40}), Rgba{126, 132, 146, 255}, {-11, 3.5f, 12});
  addPart(hall, "Window", MeshShape::box({16, 3.2f, 0.1f}), Rgba{150, 190, 225, 255}, {3, 3.4f, 29.8f});
  addPart(hall, "LaneLine", MeshShape::box({0.25f, 0.02f, 30}), stripe, {2.6f, 0.01f, 12});

  // The player's desk in front, the gate and the scanner beyond it, the queue behind them.
  SceneObject& desk = at(hall, "Desk", {0, 0, 0});
  buildDeskTable(desk);
  SceneObject& laptop = at(desk, "Laptop", {0.45f, 0.8f, -0.05f});
  buildLaptop(laptop).material().setTexture("_EmissionMap", idleLaptopPicture());
  buildStamp(at(desk, "Approve", {-0.7f, 0.8f, 0.05f}), true);
  buildStamp(at(desk, "Ban", {-0.4f, 0.8f, 0.05f}), false);

  SceneObject& gate = at(hall, "Gate", {-2.2f, 0, 6});
  buildGateArch(gate);
  buildGateLight(at(gate, "Green", kGreenLightSpot), true);
  buildGateLight(at(gate, "Red", kRedLightSpot), false);
  SceneObject& scanner = at(hall, "BodyScanner", {-5.2f, 0, 5}, 90);
  buildBodyScannerFrame(scanner);

  const ModelInfo* rail = findModel("rail");
  for (int i = 0; i < 3; ++i) {
    SceneObject& r = at(hall, "Rail" + std::to_string(i), {-2.2f + (i == 1 ? 0.9f : -0.9f) * (i == 2 ? 0 : 1), 0,
                                                           9.5f + (i == 2 ? 3.5f : 0)});
    if (i == 2) r.setLocalEulerAngles({0, 90, 0});
    buildPieceModel(r, *rail, {{i == 2 ? 3.0f : 0.1f, 1.0f, i == 2 ? 0.1f : 6.0f}, rail->colour, {}});
  }
  for (int i = 0; i < 4; ++i) buildPerson(at(hall, "Traveller" + std::to_string(i), {-2.2f, 0, 7.6f + 1.3f * float(i)}, 180), traveller(i));
  buildPerson(at(hall, "AtDesk", {0, 0, 1.6f}, 180), traveller(4));

  // The vehicle lane on the right: a car waiting at the barrier, an officer beside it.
  SceneObject& car = at(hall, "Car", {4.4f, 0, 7}, 180);
  buildCarBody(car, Rgba{192, 57, 43, 255});
  for (const char* name : {"FrontLeft", "RearLeft", "FrontRight", "RearRight"}) {
    const DoorSlot slot = doorSlot(name);
    buildCarDoor(at(car, name, slot.hinge), Rgba{192, 57, 43, 255}, slot.hinge.x < 0);
  }
  buildSeatedPerson(at(car, "Driver", driverSeat(true)), traveller(2));
  SceneObject& barrier = at(hall, "Barrier", {2.9f, 0, 4});
  buildBarrier(barrier, 3.2f);
  buildOfficer(at(hall, "Officer", {2.0f, 0, 6.2f}, 200), 0);

  buildPieceModel(at(hall, "Aircraft", {10, 0, 40}, -60), *findModel("aircraft"), {{}, findModel("aircraft")->colour, {}});

  // Behind and above the desk, as a player about to sit down at it; the menus' title sits over the far wall.
  SceneObject& eye = at(hall, "MenuCamera", {0.6f, 2.7f, -4.6f});
  auto& camera = eye.addComponent<engine::Camera>();
  camera.fieldOfView = 58;
  eye.addComponent<CameraDrift>().euler = {12, -4, 0};
}

}  // namespace content
