/*
 * Builds small, complete checkpoint levels in code from a plan, so that a test can choose the
 * agents, buttons, view ray and wall it needs. The entry point returns a template whose builder
 * lays out the gate, scanner, desk, barrier and UI first, then adds the agents one by one. The
 * fixed pieces that agents must point to travel in one struct of pointers, which has to be filled
 * before the first agent is built. Agents end up in the desk's list in plan order, and the level
 * component is wired last to the finished desk and UI.
 */
#include "gameplay/test_level.h"

#include "content/ui_kit.h"
#include "engine/anim/animator.h"
#include "engine/anim/procedural_clips.h"
#include "engine/collision/collider_component.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/nav/nav_surface.h"
#include "engine/render/documents.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/CarHandler.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"

namespace gameplay_test {

namespace {

using engine::SceneObject;
using engine::Vec3;
using Points = std::vector<engine::Ref<SceneObject>>;

// The position is relative to the parent, so points under a route object are in level coordinates
// only while that route object stays at the root's origin.
SceneObject& point(SceneObject& parent, const std::string& name, Vec3 at) {
  SceneObject& p = parent.addChild(name);
  p.setLocalPosition(at);
  return p;
}

SceneObject& volume(SceneObject& parent, const std::string& name, const std::string& tag, Vec3 at, Vec3 size) {
  SceneObject& v = point(parent, name, at);
  v.setTag(tag);
  v.addComponent<engine::BoxCollider>(size).setTrigger(true);
  return v;
}

// The number depends on the index alone: index 3 gives "N1003" for both an id and a passport, so a
// vehicle's two documents agree in everything but their kind.
engine::TextureRef idCard(const std::string& name, int index, bool passport) {
  engine::DocumentData data;
  data.kind = passport ? "passport" : "id";
  data.name = name;
  data.number = "N" + std::to_string(1000 + index);
  data.nationality = "TST";
  data.dateOfBirth = "01.01.1990";
  return engine::drawDocument(data);
}

// Borrowed pointers into the level being built. The agent builders dereference them without a
// check, so each one they use must be set before the agent loop.
struct Checkpoint {
  SceneObject* gateRed = nullptr;
  SceneObject* gateGreen = nullptr;
  SceneObject* redDoor = nullptr;
  SceneObject* greenDoor = nullptr;
  SceneObject* blueDoor = nullptr;
  SceneObject* scanPoint = nullptr;
  SceneObject* tablePoint = nullptr;
  SceneObject* carStop = nullptr;
  engine::Animator* barrier = nullptr;
};

void buildPassenger(SceneObject& root, const AgentPlan& plan, int k, const Checkpoint& cp,
                    game::PassengerHandler& desk) {
  const std::string name = agentName(plan, k);
  SceneObject& routes = root.addChild(name + "Route");
  // The queue starts at the agent's own slot and runs through the slots ahead of it to the gate.
  // For k = 2 the z values are -9, -6.5, -4 and then -2, so an agent has k + 2 points.
  Points queue;
  for (int j = k; j >= 0; --j)
    queue.emplace_back(point(routes, "Q" + std::to_string(j), {-4, 0, -4 - 2.5f * float(j)}));
  queue.emplace_back(point(routes, "Gate", {-4, 0, -2}));
  Points plane;
  // A zigzag between two lanes, so that a long route stays on the floor.
  for (int j = 0; j < plan.planePoints; ++j)
    plane.emplace_back(point(routes, "Plane" + std::to_string(j), {-4 - 8 * float(j % 2), 0, 9 + 2 * float(j)}));

  // Starts on its first queue point. That point's local position is reused under the root, which
  // works because the route object is not moved.
  SceneObject& p = point(root, name, queue.front()->localPosition());
  p.setTag("AI");
  p.addComponent<engine::SphereCollider>(0.4f, Vec3{0, 1, 0});
  auto& agent = p.addComponent<engine::NavAgentComponent>();
  agent.setSpeed(3.5f);
  for (const char* limb : {"LeftLeg", "RightLeg", "LeftArm", "RightArm"}) p.addChild(limb);
  auto& anim = p.addComponent<engine::Animator>(engine::makePassengerController());
  auto& ai = p.addComponent<game::AIPatrol>();
  ai.points = queue;
  ai.ScanPoint = *cp.scanPoint;
  ai.TablePoint = *cp.tablePoint;
  ai.PlanePoints = plane;
  ai.ArrestPoints = {point(routes, "Arrest0", {-10, 0, 4})};
  ai.Anim = anim;
  ai.isWanted = plan.isWanted;
  ai.isScanMe = plan.isScanMe;
  ai.isTable = plan.isTable;
  ai.IDCard = idCard(name, k, false);
  ai.Holder = name;
  ai.RedDoor = *cp.redDoor;
  ai.GreenDoor = *cp.greenDoor;
  ai.BlueDoor = *cp.blueDoor;
  ai.RedLight = *cp.gateRed;
  ai.GreenLight = *cp.gateGreen;
  if (plan.jail) {
    SceneObject& jail = root.addChild("Jail" + std::to_string(k));
    jail.setActive(false);
    ai.jail = jail;
  }
  desk.Ai.emplace_back(p);
}

// The side is -1 or 1 and mirrors the door across the car. The body is 2 wide, so a 0.1 thick door
// centred at 1.05 covers 1.0 to 1.1 and lies just outside it, where a ray meets the door.
SceneObject& door(SceneObject& car, const char* name, float side) {
  SceneObject& d = point(car, name, {side * 1.05f, 0.7f, 0.5f});
  d.setTag("Door");
  d.addComponent<engine::BoxCollider>(Vec3{0.1f, 0.9f, 1.2f});
  d.addChild("Hinge");
  d.addComponent<engine::Animator>(engine::makeDoorController());
  return d;
}

void buildVehicle(SceneObject& root, const AgentPlan& plan, int k, const Checkpoint& cp, game::PassengerHandler& desk) {
  const std::string name = agentName(plan, k);
  SceneObject& routes = root.addChild(name + "Route");
  Points queue;
  // Slots are 6 apart and a body is 4 long, which leaves a gap of 2 between waiting vehicles. For
  // k = 1 the z values are -10 and -4, followed by the stop at 4.
  for (int j = k; j >= 0; --j) queue.emplace_back(point(routes, "V" + std::to_string(j), {4, 0, -4 - 6 * float(j)}));
  // The last point is the one shared stop object, not a copy for each vehicle.
  queue.emplace_back(*cp.carStop);
  Points onward, arrest;
  for (int j = 0; j < plan.planePoints; ++j)
    onward.emplace_back(point(routes, "Onward" + std::to_string(j), {4, 0, 10 + 6 * float(j)}));
  for (int j = 0; j < 3; ++j) arrest.emplace_back(point(routes, "Bay" + std::to_string(j), {8 + 4 * float(j), 0, 6}));

  SceneObject& car = point(root, name, queue.front()->localPosition());
  car.setTag("AI");
  // The body keeps out of the view ray's way: the player inspects the doors and the driver, not the bodywork.
  car.addComponent<engine::BoxCollider>(Vec3{2, 1.4f, 4}, Vec3{0, 0.7f, 0}).setLayer(engine::kIgnoreRaycastLayer);
  auto& controller = car.addComponent<game::CarController>();
  controller.points = queue;
  controller.PlanePoints = onward;
  controller.ArrestPoints = arrest;
  controller.AIMovementSpeed = 0.1f;
  controller.RailRoadAnim = *cp.barrier;
  controller.DoorsAnim = {door(car, "DoorLeft", -1).getComponent<engine::Animator>(),
                          door(car, "DoorRight", 1).getComponent<engine::Animator>()};
  controller.isWanted = plan.isWanted;
  controller.isScanMe = plan.isScanMe;
  controller.IDCard = idCard(name, k, false);
  controller.Holder = name;
  // Without isScanMe the field keeps its default.
  if (plan.isScanMe) controller.PassportGiveaway = "photo";
  // Above the door's top edge: seen through the window.
  SceneObject& driver = point(car, "Driver", {-0.4f, 1.55f, 0.5f});
  driver.setTag("Driver");
  driver.addComponent<engine::BoxCollider>(Vec3{0.4f, 0.4f, 0.4f});
  driver.addComponent<game::DriverInfo>().PassPort = idCard(name, k, true);
  if (plan.jail) {
    SceneObject& jail = root.addChild("Jail" + std::to_string(k));
    jail.setActive(false);
    controller.jail = jail;
  }
  desk.Ai.emplace_back(car);
}

engine::Button& deskButton(SceneObject& ui, const char* name, float x0, float y0, float x1, float y1, bool shown) {
  engine::Button& b = content::addButton(ui, name, name, x0, y0, x1, y1);
  b.object().setActive(shown);
  return b;
}

}  // namespace

// The index counts both kinds together, so a passenger, a vehicle and a passenger become
// Passenger0, Car1 and Passenger2.
std::string agentName(const AgentPlan& agent, int index) {
  return (agent.kind == Kind::Passenger ? "Passenger" : "Car") + std::to_string(index);
}

// The builder captures the plan by value, so it does not depend on the caller's plan staying
// alive.
engine::TemplateRef makeLevel(const LevelPlan& plan) {
  return engine::makeTemplate(plan.name, [plan](SceneObject& root) {
    SceneObject& floor = point(root, "Floor", {0, 0, 0});
    floor.addComponent<engine::NavFloor>(40.0f, 60.0f);

    Checkpoint cp;
    SceneObject& gate = volume(root, "ScannerGate", "Scanner", {-4, 1, -2}, {2, 2, 1.5f});
    cp.gateRed = &gate.addChild("RedLight");
    cp.gateGreen = &gate.addChild("GreenLight");
    cp.gateRed->setActive(false);
    cp.gateGreen->setActive(false);

    SceneObject& scanner = volume(root, "BodyScanner", "Human Scan", {-8, 1, 0}, {1.6f, 2, 1.6f});
    scanner.addChild("ScanBar");
    scanner.addChild("Door");
    scanner.addComponent<engine::Animator>(engine::makeBodyScannerController());
    cp.redDoor = &scanner.addChild("RedDoor");
    cp.greenDoor = &scanner.addChild("GreenDoor");
    cp.blueDoor = &scanner.addChild("BlueDoor");
    cp.redDoor->setActive(false);
    cp.greenDoor->setActive(false);
    cp.scanPoint = &point(root, "ScanPoint", {-8, 0, 0});

    // Spans x -6 to 6 and z 3 to 5, so one trigger covers both the table point at x -4 and the car
    // stop at x 4.
    SceneObject& deskObj = volume(root, "Desk", "Untagged", {0, 1, 4}, {12, 2, 2});
    auto& desk = deskObj.addComponent<game::PassengerHandler>();
    SceneObject& screen = point(deskObj.addChild("Laptop"), "Screen", {0, 0.1f, 0});
    auto& laptop = screen.addComponent<engine::MeshRenderer>(engine::MeshShape::box({0.4f, 0.3f, 0.02f}));
    desk.laptopRand = laptop;
    cp.tablePoint = &point(root, "TablePoint", {-4, 0, 4});
    cp.carStop = &point(root, "CarStop", {4, 0, 4});

    SceneObject& barrier = point(root, "Barrier", {4, 0, 7});
    barrier.addChild("Arm");
    cp.barrier = &barrier.addComponent<engine::Animator>(engine::makeBarrierController());

    SceneObject& ui = root.addChild("LevelUI");
    content::makeCanvas(ui, 10);
    // Only NextBtn starts shown in a normal plan; sloppyButtons leaves the other four shown as
    // well.
    const bool all = plan.sloppyButtons;
    desk.NextBtn = deskButton(ui, "NextBtn", 0.42f, 0.03f, 0.58f, 0.13f, true);
    desk.ArrestBtn = deskButton(ui, "ArrestBtn", 0.22f, 0.03f, 0.38f, 0.13f, all);
    desk.PassBtn = deskButton(ui, "PassBtn", 0.62f, 0.03f, 0.78f, 0.13f, all);
    desk.ScanArrestBtn = deskButton(ui, "ScanArrestBtn", 0.22f, 0.15f, 0.38f, 0.25f, all);
    desk.TableBtn = deskButton(ui, "TableBtn", 0.62f, 0.15f, 0.78f, 0.25f, all);
    SceneObject& ban = ui.addChild("Ban");
    SceneObject& approve = ui.addChild("Approve");
    ban.addComponent<engine::Image>();
    approve.addComponent<engine::Image>();
    ban.setActive(false);
    approve.setActive(false);
    desk.Ban = ban;
    desk.Approve = approve;
    SceneObject& passport = ui.addChild("DeskPassport");
    desk.Passport = passport.addComponent<engine::Image>();
    passport.getComponent<engine::Image>()->texture = "passport:shown";

    for (size_t k = 0; k < plan.agents.size(); ++k) {
      if (plan.agents[k].kind == Kind::Passenger)
        buildPassenger(root, plan.agents[k], int(k), cp, desk);
      else
        buildVehicle(root, plan.agents[k], int(k), cp, desk);
    }
    // A negative total means the number of agents in the plan; zero is kept as a real total.
    desk.TotalPeople = plan.totalPeople >= 0 ? plan.totalPeople : int(plan.agents.size());

    if (plan.withViewRay) {
      // Level with a stopped vehicle's door and driver: with the car at z 4, both sit at z 4.5,
      // the driver at x 3.6 and height 1.55.
      SceneObject& view = point(root, "PlayerView", {0, 1.6f, 4.5f});
      view.setLocalEulerAngles({0, 90, 0});  // down the vehicle lane
      auto& look = view.addComponent<game::PlayerView>();
      look.minYaw = -10;
      look.maxYaw = 180;
      auto& ray = view.addComponent<game::CarHandler>();
      ray.y = 1.6f;
      ray.laptopRand = laptop;
    }
    // Stands between the view at x 0 and the near door at x 2.95, and is tall and wide enough to
    // block the straight line to both door and driver when the plan turns it on.
    SceneObject& wall = point(root, "Wall", {2, 1.5f, 4.5f});
    wall.addComponent<engine::BoxCollider>(Vec3{0.2f, 3, 3});
    wall.setActive(plan.wall);

    auto& level = root.addComponent<game::LevelManager>();
    level.SecondaryObjectives = plan.objectives;
    level.VehicleObjectives = plan.vehicleObjectives;
    level.ContainsCutScene = plan.containsCutScene;
    level.CutSceneDelay = plan.cutSceneDelay;
    level.table = desk;
    level.LevelUI = ui;
    root.addComponent<engine::NavSurface>();
  });
}

}  // namespace gameplay_test
