#include "content/level_builder.h"

#include <cmath>

#include "content/gameplay_screen.h"
#include "content/jail_scene.h"
#include "content/level_models.h"
#include "content/menu_kit.h"
#include "content/officers.h"
#include "content/ui_kit.h"
#include "core/GameConstants.h"
#include "engine/anim/animator.h"
#include "engine/anim/procedural_clips.h"
#include "engine/collision/collider_component.h"
#include "engine/core/det_math.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/nav/nav_surface.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "screens/ScreenStack.h"

namespace content {

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

SceneObject& placed(SceneObject& parent, std::string name, const Placement& at) {
  SceneObject& obj = parent.addChild(std::move(name));
  obj.setLocalPosition(at.position);
  obj.setLocalRotation(at.rotation());
  return obj;
}

void addTrigger(SceneObject& obj, const VolumeDef& volume) {
  obj.addComponent<engine::BoxCollider>(volume.size, volume.centre).setTrigger(true);
}

// A navigation obstacle centred off its object's origin needs an object of its own (obstacles are centred).
void addObstacle(SceneObject& obj, Vec3 size, Vec3 centre) {
  if (centre == Vec3{}) {
    obj.addComponent<engine::NavObstacle>(size);
    return;
  }
  SceneObject& block = obj.addChild("Footprint");
  block.setLocalPosition(centre);
  block.addComponent<engine::NavObstacle>(size);
}

PersonLook lookOf(const DocumentDef& doc, engine::Rgba trousers) {
  return {doc.photo.skin, doc.photo.hair, doc.photo.shirt, trousers};
}

// The figure of whoever an agent's jail holds: a passenger as their ID card shows them, a driver as their
// passport does (the one who was actually at the wheel).
PersonLook occupantLook(const AgentDef& agent) {
  return agent.isVehicle() ? lookOf(agent.driver.PassPort, {47, 52, 64, 255}) : lookOf(agent.IDCard, agent.trousers);
}

void buildPieces(SceneObject& root, const PreparedLevel& level, const LevelPictures& pictures) {
  SceneObject& group = root.addChild("Pieces");
  for (size_t i = 0; i < level.def.pieces.size(); ++i) {
    const PieceDef& piece = level.def.pieces[i];
    const ModelInfo& model = *findModel(piece.model);
    SceneObject& obj = placed(group, piece.name, piece.at);
    buildPieceModel(obj, model, {piece.size, piece.hasColour ? piece.colour : model.colour, pictures.signFaces[i]});
    const Footprint fp = footprintOf(model, piece.size);
    if (piece.walkable) obj.addComponent<engine::NavFloor>(piece.size.x, piece.size.z);
    if (piece.blocks) addObstacle(obj, fp.size, fp.centre);
    if (piece.solid) obj.addComponent<engine::BoxCollider>(fp.size, fp.centre);
    obj.setActive(piece.active);
  }
}

void buildGate(SceneObject& root, const LevelDef& def, BuiltLevel& out) {
  SceneObject& gate = placed(root, "ScannerGate", def.gate.at);
  gate.setTag("Scanner");
  addTrigger(gate, def.gate.volume);
  buildGateArch(gate);
  for (const auto& [centre, size] : gatePostBoxes()) {
    SceneObject& post = gate.addChild("PostBlock");
    post.setLocalPosition(centre);
    post.addComponent<engine::NavObstacle>(size);
  }
  for (bool green : {false, true}) {
    SceneObject& light = gate.addChild(green ? "GreenLight" : "RedLight");
    light.setLocalPosition(green ? kGreenLightSpot : kRedLightSpot);
    buildGateLight(light, green);
    light.setActive(false);
    (green ? out.GreenLight : out.RedLight) = light;
  }
}

void buildBodyScanner(SceneObject& root, const LevelDef& def, BuiltLevel& out) {
  SceneObject& scanner = placed(root, "BodyScanner", def.bodyScanner.at);
  scanner.setTag("Human Scan");
  addTrigger(scanner, def.bodyScanner.volume);
  buildBodyScannerFrame(scanner);
  SceneObject& door = scanner.addChild("Door");
  door.setLocalPosition({0, 0, 0.62f});
  const std::pair<const char*, Verdict> panels[] = {
      {"BlueDoor", Verdict::Neutral}, {"GreenDoor", Verdict::Clean}, {"RedDoor", Verdict::Wanted}};
  for (const auto& [name, verdict] : panels) {
    SceneObject& panel = door.addChild(name);
    buildVerdictDoor(panel, verdict);
    panel.setActive(verdict == Verdict::Neutral);
    (verdict == Verdict::Neutral ? out.BlueDoor : verdict == Verdict::Clean ? out.GreenDoor : out.RedDoor) = panel;
  }
  // After its children: the animator finds "ScanBar" and "Door" when it binds.
  scanner.addComponent<engine::Animator>(engine::makeBodyScannerController());
}

void buildDesk(SceneObject& root, const LevelDef& level, BuiltLevel& out) {
  const DeskDef& def = level.desk;
  SceneObject& desk = placed(root, "Desk", def.at);
  out.desk = desk;
  for (const VolumeDef& volume : def.volumes) addTrigger(desk, volume);
  buildDeskTable(desk);
  addObstacle(desk, kDeskFootprint, kDeskFootprintCentre);
  SceneObject& laptop = placed(desk, "Laptop", def.laptop);
  engine::MeshRenderer& screen = buildLaptop(laptop);
  screen.material().setTexture(engine::Material::kEmissionMap, out.pictures.laptopIdle);
  out.laptopScreen = screen;
  for (bool approve : {true, false}) {
    SceneObject& stamp = placed(desk, approve ? "Approve" : "Ban", def.stamps);
    buildStamp(stamp, approve);
    stamp.setActive(false);
    (approve ? out.Approve : out.Ban) = stamp;
  }
}

void buildBarrierObject(SceneObject& root, const LevelDef& def, BuiltLevel& out) {
  SceneObject& barrier = placed(root, "Barrier", def.barrier.at);
  buildBarrier(barrier, def.barrier.armLength);
  out.barrier = barrier.addComponent<engine::Animator>(engine::makeBarrierController());
}

std::vector<Ref<SceneObject>> routeOf(const std::vector<std::string>& names, SceneObject& points) {
  std::vector<Ref<SceneObject>> route;
  for (const std::string& n : names) route.emplace_back(points.find(n));
  return route;
}

void buildPassenger(SceneObject& obj, const AgentDef& agent, BuiltAgent& out) {
  obj.setTag("AI");
  buildPerson(obj, lookOf(agent.IDCard, agent.trousers));
  obj.addComponent<engine::SphereCollider>(kPassengerRadius, kPassengerColliderCentre);
  engine::NavAgentParams params;
  params.speed = agent.speed;
  params.acceleration = kPassengerAcceleration;
  params.angularSpeed = 360;
  params.radius = kPassengerRadius;
  obj.addComponent<engine::NavAgentComponent>(params);
  out.animator = obj.addComponent<engine::Animator>(engine::makePassengerController());
}

void buildVehicle(SceneObject& obj, const AgentDef& agent, BuiltAgent& out) {
  obj.setTag("AI");
  buildCarBody(obj, agent.colour, agent.driverSide == Side::Left);
  // The body keeps out of the view ray's way (the ignore-raycast layer): the player inspects the doors and the
  // driver, not the bodywork, and a ray through the cabin must not stop at the chassis.
  obj.addComponent<engine::BoxCollider>(kCarBodySize, kCarBodyCentre).setLayer(engine::kIgnoreRaycastLayer);
  for (const std::string& name : agent.doors) {
    const DoorSlot slot = doorSlot(name);
    SceneObject& door = obj.addChild(name);
    door.setTag("Door");
    door.setLocalPosition(slot.hinge);
    buildCarDoor(door, agent.colour, slot.hinge.x < 0);
    door.addComponent<engine::BoxCollider>(slot.colliderSize, slot.colliderCentre);
    out.doors.emplace_back(door.addComponent<engine::Animator>(engine::makeDoorController(slot.openDegrees)));
  }
  SceneObject& driver = obj.addChild("Driver");
  driver.setTag("Driver");
  driver.setLocalPosition(driverSeat(agent.driverSide == Side::Left));
  buildSeatedPerson(driver, lookOf(agent.driver.PassPort, {47, 52, 64, 255}));
  driver.addComponent<engine::BoxCollider>(kDriverColliderSize, kDriverColliderCentre);
  out.driver = driver;
}

void buildAgents(SceneObject& root, SceneObject& points, const PreparedLevel& level, BuiltLevel& out) {
  SceneObject& group = root.addChild("Agents");
  for (size_t i = 0; i < level.def.agents.size(); ++i) {
    const AgentDef& agent = level.def.agents[i];
    BuiltAgent a;
    a.def = &agent;
    SceneObject& obj = group.addChild(agent.name);
    // Agents start on their first queue point, so the walk (or drive) there at level start is no walk at all.
    obj.setLocalPosition(level.def.point(agent.points.front())->position);
    a.object = obj;
    a.points = routeOf(agent.points, points);
    a.PlanePoints = routeOf(agent.PlanePoints, points);
    a.ArrestPoints = routeOf(agent.ArrestPoints, points);
    if (!agent.ScanPoint.empty()) a.ScanPoint = points.find(agent.ScanPoint);
    if (!agent.TablePoint.empty()) a.TablePoint = points.find(agent.TablePoint);
    a.IDCard = out.pictures.idCards[i];
    a.passport = out.pictures.passports[i];
    if (agent.isVehicle()) {
      obj.setLocalRotation(engine::Quat::euler(0, vehicleYaw(level.def, agent), 0));
      buildVehicle(obj, agent, a);
    } else {
      buildPassenger(obj, agent, a);
    }
    out.agents.push_back(std::move(a));
  }
}

// The officer who brought the arrested agent in stands guard beside the cell (jail_scene.h), wearing the model of
// the character the player chose. Figures only: no collider, nothing for the navigation to avoid, so the levels'
// checks and walks are the same whoever guards the cell.
SceneObject& buildJails(SceneObject& root, const LevelDef& def, size_t officer) {
  SceneObject& group = root.addChild("Jails");
  SceneObject* agents = root.find("Agents");
  for (const JailDef& jail : def.jails) {
    SceneObject& cell = placed(group, jail.name, jail.at);
    const AgentDef* occupant = jail.occupant.empty() ? nullptr : def.agent(jail.occupant);
    const PersonLook look = occupant ? occupantLook(*occupant) : PersonLook{};
    buildJailScene(cell, occupant ? &look : nullptr, officer,
                   occupant && agents ? Ref<SceneObject>(agents->find(jail.occupant)) : Ref<SceneObject>());
    cell.setActive(false);
  }
  return group;
}

void buildView(SceneObject& root, const ViewDef& view, BuiltLevel& out) {
  SceneObject& eye = root.addChild("PlayerView");
  eye.setLocalPosition(view.position);
  // Pitch up is positive for the player; a positive turn about x tips +z down.
  eye.setLocalRotation(engine::Quat::euler(-view.pitch, view.yaw, 0));
  out.view = eye;
}

// The desk's buttons. Pass and Arrest stand in the action column at the right edge (menu_kit.h: Arrest lowest,
// Pass above it, the scan and inspect buttons of the gameplay screen above them), clear of the laptop and the
// stamp, which the player reads while deciding. Next stands in the middle of the band from 27.5% to 39.5% of the
// screen's height (12% high, a thumb's width on a 20:9 phone), over the laptop while it has nothing to show, and
// the body scanner's pair above it, under the scanner's door when the view has turned there. The band stands a
// little more than a button's height above the banner (50 dp of a phone held sideways, some 14% of its height,
// platform::bannerArea), so that a button the guidance pulses (7% larger at the beat) still keeps its own
// height clear: the banner is a native view that takes the taps on it, so nothing the player must press may sit
// there, nor within a button's height of it, where a thumb aiming at the button would land on the ad. The band
// steps back (fades) while a pause or result card lies over the level.
// Pass and Arrest: short captions in large type, narrower than the column's scan and inspect buttons so that
// even at 4:3 they end right of the stamp.
constexpr float kDecisionWidth = 300;
constexpr float kDecisionFont = 44;

void buildLevelUi(SceneObject& root, BuiltLevel& out) {
  SceneObject& ui = root.addChild("LevelUI");
  makeCanvas(ui, 0);
  auto& view = ui.addComponent<engine::AnimatedView>();
  view.style = engine::AnimatedView::Style::Fade;
  view.duration = 0.25f;
  ui.addComponent<game::HideWhenCovered>().View = view;
  out.levelUi = ui;
  out.NextBtn = addButton(ui, "NextBtn", "Next", 0.42f, 0.275f, 0.58f, 0.395f);
  out.ArrestBtn = addButton(ui, "ArrestBtn", "Arrest", actionSlot(0, kDecisionWidth), kDecisionFont);
  out.PassBtn = addButton(ui, "PassBtn", "Pass", actionSlot(1, kDecisionWidth), kDecisionFont);
  out.ScanArrestBtn = addButton(ui, "ScanArrestBtn", "Arrest", 0.32f, 0.41f, 0.49f, 0.53f);
  out.TableBtn = addButton(ui, "TableBtn", "Send to Desk", 0.51f, 0.41f, 0.68f, 0.53f);
  // Colour says what a button does before its caption is read: go on in green, arrest in red.
  for (engine::Button* go : {out.NextBtn.get(), out.PassBtn.get(), out.TableBtn.get()})
    go->object().getComponent<engine::Image>()->color = palette::kPrimary;
  for (engine::Button* stop : {out.ArrestBtn.get(), out.ScanArrestBtn.get()})
    stop->object().getComponent<engine::Image>()->color = palette::kDanger;
  SceneObject& passport = ui.addChild("Passport");
  place(passport, 0.80f, 0.26f, 0.97f, 0.47f);
  out.Passport = passport.addComponent<engine::Image>();
  for (SceneObject* hidden : {&out.ArrestBtn->object(), &out.PassBtn->object(), &out.ScanArrestBtn->object(),
                              &out.TableBtn->object(), &passport})
    hidden->setActive(false);
}

}  // namespace

float vehicleYaw(const LevelDef& level, const AgentDef& agent) {
  const Vec3 from = level.point(agent.points.front())->position;
  const Vec3 to = level.point(agent.points.back())->position;
  const Vec3 d = to - from;
  if (std::abs(d.x) < 1e-3f && std::abs(d.z) < 1e-3f) return 0;
  return engine::det::atan2(d.x, d.z) * engine::kRadToDeg;
}

namespace {

// The picture `kept` refers to while anything holds it, else a fresh one from `draw`, which `kept` then refers to.
template <typename Draw>
engine::TextureRef keptOrDrawn(std::weak_ptr<engine::Texture>& kept, Draw&& draw) {
  if (engine::TextureRef alive = kept.lock()) return alive;
  engine::TextureRef drawn = draw();
  kept = drawn;
  return drawn;
}

}  // namespace

LevelPictures PreparedLevel::pictures() const {
  LevelPictures p;
  kept_.idCards.resize(def.agents.size());
  kept_.passports.resize(def.agents.size());
  for (size_t i = 0; i < def.agents.size(); ++i) {
    const AgentDef& agent = def.agents[i];
    const auto idCard = [&] { return engine::drawIdCard(agent.IDCard.data("id")); };
    const auto passport = [&] { return engine::drawPassport(agent.driver.PassPort.data("passport")); };
    p.idCards.push_back(keptOrDrawn(kept_.idCards[i], idCard));
    p.passports.push_back(agent.isVehicle() ? keptOrDrawn(kept_.passports[i], passport) : nullptr);
  }
  kept_.signFaces.resize(def.pieces.size());
  for (size_t i = 0; i < def.pieces.size(); ++i) {
    const PieceDef& piece = def.pieces[i];
    const ModelInfo* model = findModel(piece.model);
    const auto face = [&] { return drawSignFace(piece.text, piece.hasColour ? piece.colour : model->colour); };
    p.signFaces.push_back(model && model->takesText ? keptOrDrawn(kept_.signFaces[i], face) : nullptr);
  }
  // Only until the first agent reaches the desk: the desk then shows documents, and the screen's own idle picture.
  p.laptopIdle = keptOrDrawn(kept_.laptopIdle, idleLaptopPicture);
  return p;
}

size_t PreparedLevel::picturesAlive() const {
  size_t n = kept_.laptopIdle.expired() ? 0 : 1;
  for (const auto* list : {&kept_.idCards, &kept_.passports, &kept_.signFaces})
    for (const auto& picture : *list) n += picture.expired() ? 0 : 1;
  return n;
}

std::shared_ptr<const PreparedLevel> prepareLevel(std::string name, LevelDef def) {
  auto level = std::make_shared<PreparedLevel>();
  level->name = std::move(name);
  level->def = std::move(def);
  return level;
}

BuiltLevel buildLevel(SceneObject& root, const PreparedLevel& level, const LevelBehaviours* behaviours,
                      size_t officer) {
  const LevelDef& def = level.def;
  BuiltLevel out;
  out.level = &level;
  out.pictures = level.pictures();
  out.root = root;
  root.addComponent<engine::NavSurface>();
  buildPieces(root, level, out.pictures);
  SceneObject& points = root.addChild("Points");
  for (const PointDef& p : def.points) {
    SceneObject& obj = points.addChild(p.name);
    obj.setLocalPosition(p.position);
    out.wayPoints.emplace_back(obj);
  }
  buildGate(root, def, out);
  buildBodyScanner(root, def, out);
  buildDesk(root, def, out);
  buildBarrierObject(root, def, out);
  buildAgents(root, points, level, out);
  SceneObject& jails = buildJails(root, def, officer);
  for (BuiltAgent& agent : out.agents)
    if (!agent.def->jail.empty()) agent.jail = jails.find(agent.def->jail);
  buildView(root, def.view, out);
  buildLevelUi(root, out);
  SceneObject& pieces = *root.find("Pieces");
  for (const CutSceneAction& action : def.OnCutSceneEndEvent)
    out.cutSceneActions.push_back({Ref<SceneObject>(pieces.find(action.target)), action.show});
  if (behaviours) behaviours->attach(out);
  return out;
}

engine::TemplateRef levelTemplate(std::shared_ptr<const PreparedLevel> level,
                                  std::shared_ptr<const LevelBehaviours> behaviours) {
  std::string name = level->name;
  return engine::makeTemplate(std::move(name), [level, behaviours](SceneObject& root) {
    // Read as the level spawns, so the character chosen before this level (or a restart of it) is the one shown.
    const size_t officer =
        checkedOfficer(game::GameConstants::CurrentSelectedCharacter, level->name, root.world().log());
    buildLevel(root, *level, behaviours.get(), officer);
  });
}

engine::TemplateRef refusedLevelTemplate(std::string name, std::vector<std::string> lines) {
  return engine::makeTemplate(std::move(name), [lines = std::move(lines)](SceneObject& root) {
    for (const std::string& line : lines) root.world().log().error(line);
  });
}

}  // namespace content
