// The scene a level file builds: what the game's behaviours will find on it (names, tags, volumes, animators,
// what is shown at level start), what they are handed, and that it behaves in the engine the way the validator
// predicted (a passenger walking its route meets the volumes in the planned order, the view ray reports a door
// or the driver, never the car).
#include "content/level_builder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/log_lines.h"
#include "common/temp_dir.h"
#include "content/level_loader.h"
#include "content/level_validator.h"
#include "engine/anim/animator.h"
#include "engine/collision/collision_system.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "platform/ads/ad_screen.h"
#include "small_level.h"
#include "walk_support.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Keeps what the builder hands to the game's behaviours, and adds none.
class Recorder : public content::LevelBehaviours {
 public:
  // The interface makes this method const, so the two fields it fills are mutable.
  void attach(const content::BuiltLevel& level) const override {
    // Keeps a copy, so the tests can look at the references after the build has finished.
    built = level;
    ++calls;
  }
  mutable content::BuiltLevel built;
  // Tells a level that was built from one that was refused: a refused level never gets here.
  mutable int calls = 0;
};

// Builds the small level with the recorder in place of the game's behaviours. No game logic runs
// on it, so whatever moves or changes in these tests was caused by the test or by the engine.
class BuiltSmallLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    const content::LevelFile f = testing_support::loadSmall(testing_support::smallLevel());
    ASSERT_TRUE(f.level) << "the small level must load";
    prepared_ = content::prepareLevel("level01", *f.level);
    root_ = &world_.instantiate(content::levelTemplate(prepared_, recorder_));
  }
  // Reports a missing path and falls back to the root, so one wrong name does not end the test in
  // a null reference.
  SceneObject& at(std::string_view path) {
    SceneObject* obj = root_->find(path);
    EXPECT_NE(obj, nullptr) << path;
    return obj ? *obj : *root_;
  }
  // Only for paths whose object carries an Animator; the result is used without a check.
  const engine::AnimatorController& controllerOf(std::string_view path) {
    return at(path).getComponent<engine::Animator>()->controller();
  }

  engine::World world_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  std::shared_ptr<const content::PreparedLevel> prepared_;
  SceneObject* root_ = nullptr;
};

TEST_F(BuiltSmallLevel, ObjectsCarryTheNamesTagsAndVolumesTheGameLooksFor) {
  EXPECT_EQ(root_->name(), "level01");
  EXPECT_NE(root_->getComponent<engine::NavSurface>(), nullptr);
  ASSERT_NE(world_.findSystem<engine::NavigationSystem>(), nullptr);
  // Checked before any frame has run: the navigation mesh must be there as soon as the level is
  // instantiated.
  EXPECT_TRUE(world_.findSystem<engine::NavigationSystem>()->hasMesh());

  // Counts trigger boxes on the object itself, not on its children. Solid boxes and other shapes
  // are left out.
  auto triggersOn = [](SceneObject& obj) {
    int n = 0;
    for (const auto& c : obj.components())
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get()); box && box->isTrigger()) ++n;
    return n;
  };
  EXPECT_EQ(at("ScannerGate").tag(), "Scanner");
  EXPECT_EQ(triggersOn(at("ScannerGate")), 1);
  EXPECT_EQ(at("BodyScanner").tag(), "Human Scan");
  EXPECT_EQ(triggersOn(at("BodyScanner")), 1);
  // One object, two volumes: the desk hears passengers at its front and vehicles in the lane.
  EXPECT_EQ(triggersOn(at("Desk")), 2);

  const auto& scanner = controllerOf("BodyScanner");
  // States are looked up by name and an index of 0 or more counts as found, so renaming one in the
  // builder fails here.
  EXPECT_GE(scanner.stateIndex("Scanning"), 0);
  EXPECT_GE(scanner.stateIndex("Door Opening"), 0);
  EXPECT_NE(at("BodyScanner").find("ScanBar"), nullptr);
  EXPECT_NE(at("BodyScanner").find("Door"), nullptr);
  EXPECT_GE(controllerOf("Barrier").stateIndex("Open"), 0);
  EXPECT_NE(at("Barrier").find("Arm"), nullptr);

  SceneObject& passenger = at("Agents/Passenger1");
  EXPECT_EQ(passenger.tag(), "AI");
  // Passengers are spheres and cars are boxes; both carry the tag "AI".
  EXPECT_NE(passenger.getComponent<engine::SphereCollider>(), nullptr);
  EXPECT_NE(passenger.getComponent<engine::NavAgentComponent>(), nullptr);
  EXPECT_GE(controllerOf("Agents/Passenger1").stateIndex("walk"), 0);
  EXPECT_GE(controllerOf("Agents/Passenger1").stateIndex("idle"), 0);

  SceneObject& car = at("Agents/Car1");
  EXPECT_EQ(car.tag(), "AI");
  EXPECT_NE(car.getComponent<engine::BoxCollider>(), nullptr);
  // No rigid body anywhere in the car: a ray hit on a door must report the door.
  EXPECT_TRUE(car.getComponentsInChildren<engine::Rigidbody>(true).empty());
  for (const char* door : {"FrontLeft", "RearLeft", "FrontRight", "RearRight"}) {
    SceneObject& d = at(std::string("Agents/Car1/") + door);
    EXPECT_EQ(d.tag(), "Door") << door;
    EXPECT_NE(d.getComponent<engine::BoxCollider>(), nullptr) << door;
    // The parameter is looked up by name, and "isOpen" must exist on each door's own controller.
    EXPECT_GE(d.getComponent<engine::Animator>()->controller().boolIndex("isOpen"), 0) << door;
    // The door object keeps the collider and the animator, while the child Hinge is the part that
    // carries the drawn panel.
    EXPECT_NE(d.find("Hinge"), nullptr) << door;
  }
  EXPECT_EQ(at("Agents/Car1/Driver").tag(), "Driver");
  EXPECT_NE(at("Agents/Car1/Driver").getComponent<engine::BoxCollider>(), nullptr);
}

TEST_F(BuiltSmallLevel, LevelStartsWithTheLightsOffTheBlueDoorShownAndOnlyNextOnScreen) {
  struct Expect {
    const char* path;
    bool active;
  };
  // Of the sixteen objects three start shown: the blue door, the Next button and the banner, which
  // the cut-scene's end hides later. Each entry names its type because a loop cannot deduce one
  // from bare braces.
  for (const Expect& e :
       {Expect{"ScannerGate/RedLight", false}, Expect{"ScannerGate/GreenLight", false},
        Expect{"BodyScanner/Door/BlueDoor", true}, Expect{"BodyScanner/Door/GreenDoor", false},
        Expect{"BodyScanner/Door/RedDoor", false}, Expect{"Desk/Approve", false}, Expect{"Desk/Ban", false},
        Expect{"LevelUI/NextBtn", true}, Expect{"LevelUI/PassBtn", false}, Expect{"LevelUI/ArrestBtn", false},
        Expect{"LevelUI/TableBtn", false}, Expect{"LevelUI/ScanArrestBtn", false}, Expect{"LevelUI/Passport", false},
        Expect{"Jails/JailCar1", false}, Expect{"Jails/JailPassenger2", false}, Expect{"Pieces/Banner", true}})
    EXPECT_EQ(at(e.path).activeInHierarchy(), e.active) << e.path;
}

TEST_F(BuiltSmallLevel, TheBehavioursAreHandedEveryObjectTheyReferTo) {
  ASSERT_EQ(recorder_->calls, 1);
  const content::BuiltLevel& b = recorder_->built;
  EXPECT_EQ(b.root.get(), root_);
  EXPECT_EQ(b.desk.get(), &at("Desk"));
  EXPECT_EQ(&b.NextBtn->object(), &at("LevelUI/NextBtn"));
  EXPECT_EQ(&b.ScanArrestBtn->object(), &at("LevelUI/ScanArrestBtn"));
  EXPECT_EQ(b.RedLight.get(), &at("ScannerGate/RedLight"));
  EXPECT_EQ(b.BlueDoor.get(), &at("BodyScanner/Door/BlueDoor"));
  EXPECT_EQ(b.Ban.get(), &at("Desk/Ban"));
  EXPECT_EQ(&b.laptopScreen->object(), &at("Desk/Laptop/Lid/Screen"));
  EXPECT_EQ(b.laptopScreen->material().texture(engine::Material::kEmissionMap), prepared_->pictures().laptopIdle);
  EXPECT_EQ(&b.barrier->object(), &at("Barrier"));
  ASSERT_EQ(b.cutSceneActions.size(), 1u);
  EXPECT_EQ(b.cutSceneActions[0].target.get(), &at("Pieces/Banner"));
  EXPECT_FALSE(b.cutSceneActions[0].show);

  ASSERT_EQ(b.agents.size(), 3u);  // in the level's order: the desk's Ai list
  const content::BuiltAgent& p1 = b.agents[0];
  EXPECT_EQ(p1.object.get(), &at("Agents/Passenger1"));
  ASSERT_EQ(p1.points.size(), 2u);
  EXPECT_EQ(p1.points[1].get(), &at("Points/Gate"));
  EXPECT_EQ(p1.points[1]->position(), (Vec3{5, 0, 6.9f}));
  EXPECT_EQ(p1.ScanPoint.get(), &at("Points/Scan"));
  EXPECT_EQ(p1.TablePoint.get(), &at("Points/Table"));
  EXPECT_EQ(&p1.animator->object(), &at("Agents/Passenger1"));
  EXPECT_FALSE(p1.jail.alive());
  EXPECT_EQ(p1.IDCard->name(), "id:AB-10234");

  const content::BuiltAgent& car = b.agents[1];
  EXPECT_EQ(car.jail.get(), &at("Jails/JailCar1"));
  EXPECT_EQ(car.doors.size(), 4u);
  EXPECT_EQ(car.driver.get(), &at("Agents/Car1/Driver"));
  EXPECT_EQ(car.passport->name(), "passport:CD-55120");
  EXPECT_EQ(b.agents[2].jail.get(), &at("Jails/JailPassenger2"));
  EXPECT_EQ(b.wayPoints.size(), prepared_->def.points.size());
}

// Animators move named children: each of those must carry something drawn, or the motion would not show.
TEST_F(BuiltSmallLevel, EveryAnimatedPartAndEveryVerdictIsDrawnAndShaped) {
  // Asks whether a renderer exists, not whether it is visible now: the jails are hidden at level
  // start, yet their occupants must pass.
  auto drawn = [](SceneObject& obj) { return !obj.getComponentsInChildren<engine::MeshRenderer>(true).empty(); };
  for (const char* part : {"Agents/Passenger1/LeftLeg", "Agents/Passenger1/RightArm", "Agents/Car1/FrontLeft/Hinge",
                           "Barrier/Arm", "BodyScanner/ScanBar", "BodyScanner/Door", "Agents/Car1/Driver",
                           "Jails/JailCar1/Occupant", "Jails/JailCar1/Escort", "Pieces/Banner", "Pieces/Floor"})
    EXPECT_TRUE(drawn(at(part))) << part;
  // Verdicts read without colour: a tick for clean, a cross for wanted.
  for (const char* tick : {"ScannerGate/GreenLight/Tick", "BodyScanner/Door/GreenDoor/Tick", "Desk/Approve/Face/Tick"})
    EXPECT_TRUE(drawn(at(tick))) << tick;
  for (const char* cross : {"ScannerGate/RedLight/Cross", "BodyScanner/Door/RedDoor/Cross", "Desk/Ban/Face/Cross"})
    EXPECT_TRUE(drawn(at(cross))) << cross;
  EXPECT_TRUE(drawn(at("BodyScanner/Door/BlueDoor/Bar")));
  // The sign's face carries its text drawn into a texture.
  const auto* face = at("Pieces/Banner/Face").getComponent<engine::MeshRenderer>();
  // Must hold before the next line reads the material.
  ASSERT_NE(face, nullptr);
  EXPECT_NE(face->material().texture(engine::Material::kEmissionMap), nullptr);
}

// A tick must read as a tick to the player at the desk, not as its mirror image: the short stroke on the player's
// left, the long one rising to the right, and the shape turned towards the player.
TEST_F(BuiltSmallLevel, EveryTickReadsRightFromTheDesk) {
  const Vec3 eye = prepared_->def.view.position;
  for (const char* tick : {"ScannerGate/GreenLight/Tick", "BodyScanner/Door/GreenDoor/Tick", "Desk/Approve/Face/Tick"}) {
    SCOPED_TRACE(tick);
    const SceneObject& shape = at(tick);
    const Vec3 towardsTick = shape.position() - eye;
    const Vec3 right = engine::normalized(engine::cross({0, 1, 0}, towardsTick));
    const Vec3 shortStroke = at(std::string(tick) + "/Short").position();
    const Vec3 longStroke = at(std::string(tick) + "/Long").position();
    EXPECT_LT(engine::dot(shortStroke - longStroke, right), 0) << "mirrored: the short stroke is on the right";
    EXPECT_LT(engine::dot(shape.rotation() * Vec3{0, 0, 1}, towardsTick), 0) << "the tick faces away from the desk";
  }
}

// The desk's buttons sit in their band above the ad banner, which takes the taps on it, a button's height clear of
// it, on every landscape shape from a 4:3 tablet to a 20:9 phone.
TEST_F(BuiltSmallLevel, TheDesksButtonsStandClearOfTheBannerNextInTheMiddlePassAndArrestAtTheRightEdge) {
  struct Button {
    const char* name;
    const char* caption;
  };
  auto layout = [&](const char* name) -> const engine::RectLayout& {
    return *at(std::string("LevelUI/") + name).getComponent<engine::RectLayout>();
  };
  for (const Button& b : {Button{"NextBtn", "Next"}, Button{"ArrestBtn", "Arrest"}, Button{"PassBtn", "Pass"},
                          Button{"TableBtn", "Send to Desk"}, Button{"ScanArrestBtn", "Arrest"}}) {
    EXPECT_LE(layout(b.name).anchorMax.y, 0.53f) << b.name;
    EXPECT_EQ(at(std::string("LevelUI/") + b.name + "/Text").getComponent<engine::Label>()->text(), b.caption);
    for (engine::Vec2 screen : {engine::Vec2{1024, 768}, engine::Vec2{1280, 720}, engine::Vec2{2400, 1080}}) {
      const engine::Rect banner =
          platform::bannerArea({"", platform::AdPosition::Bottom, platform::AdSize::standardBanner(), false}, screen);
      const engine::Rect r = engine::screenRectOf(at(std::string("LevelUI/") + b.name), screen);
      // A button's height clear above it, where a thumb aiming at the button would land on the ad.
      EXPECT_GE(r.min.y, banner.max.y + r.height())
          << b.name << " lies on or against the banner at " << screen.x << "x" << screen.y;
    }
  }
  const auto& next = layout("NextBtn");
  EXPECT_FLOAT_EQ((next.anchorMin.x + next.anchorMax.x) / 2, 0.5f);
  // Pass above Arrest at the right edge, both in the screen's right quarter on every shape.
  for (engine::Vec2 screen : {engine::Vec2{1024, 768}, engine::Vec2{1280, 720}, engine::Vec2{2400, 1080}}) {
    const engine::Rect pass = engine::screenRectOf(at("LevelUI/PassBtn"), screen);
    const engine::Rect arrest = engine::screenRectOf(at("LevelUI/ArrestBtn"), screen);
    EXPECT_GE(pass.min.y, arrest.max.y) << screen.x << "x" << screen.y;
    EXPECT_GT(arrest.min.x, 0.75f * screen.x) << screen.x << "x" << screen.y;
    EXPECT_FLOAT_EQ(pass.max.x, arrest.max.x);
  }
  for (const char* above : {"TableBtn", "ScanArrestBtn"}) EXPECT_GE(layout(above).anchorMin.y, next.anchorMax.y);
  EXPECT_NE(at("LevelUI").getComponent<engine::Canvas>(), nullptr);
}

// The view ray as the view ray behaviour casts it: from the eye, it reports the door or the driver it rests on.
TEST_F(BuiltSmallLevel, TheViewRayReportsTheDoorOrTheDriverNotTheCar) {
  SceneObject& car = at("Agents/Car1");
  // The car is placed by hand because no behaviour drives it here.
  car.setPosition({-4.5f, 0, 2.0f});  // stopped at the desk, half a metre short of its point
  const Vec3 eye = prepared_->def.view.position;
  auto& collision = world_.system<engine::CollisionSystem>();
  for (const char* target : {"Agents/Car1/FrontLeft", "Agents/Car1/RearLeft", "Agents/Car1/Driver"}) {
    const auto& collider = *at(target).getComponent<engine::BoxCollider>();
    // The collider's centre is given in the object's own space, so it is turned into a world
    // position before the ray is aimed at it.
    const Vec3 centre = at(target).transformPoint(collider.center());
    const auto hit = collision.raycast(eye, centre - eye);
    ASSERT_TRUE(hit) << target;
    // The nearest hit must be the target itself. If the car's body or another door lay in front,
    // its name would show in the message.
    EXPECT_EQ(&hit->reportedObject(), &at(target)) << target << " hit " << hit->reportedObject().name();
  }
  // The chassis below the doors is on the ignore-raycast layer: a ray there never reports the car (tag "AI").
  const auto hit = collision.raycast(eye, Vec3{-3.6f, 0.4f, 3.9f} - eye);
  // Either nothing is hit or something other than the car. The message may read the hit because
  // the check can only fail when there is one.
  EXPECT_TRUE(!hit || &hit->reportedObject() != &car) << hit->reportedObject().name();
  EXPECT_EQ(car.getComponent<engine::BoxCollider>()->layer(), engine::kIgnoreRaycastLayer);
}

TEST_F(BuiltSmallLevel, APassengerWalkingItsWayMeetsTheVolumesInThePlannedOrder) {
  SceneObject& p = at("Agents/Passenger1");
  // Added to the passenger itself, so it notes the volumes this passenger enters, in order, with
  // the time of each.
  auto& journal = p.addComponent<testing_support::VolumeJournal>();
  auto pos = [&](const char* point) { return at(std::string("Points/") + point).position(); };
  // A few frames at rest give the engine the chance to report a volume the passenger already
  // stands in.
  world_.stepFrames(3);
  EXPECT_TRUE(journal.entered.empty()) << "standing in the queue, the passenger is in no volume";
  const double arrived = testing_support::walkTo(world_, p, pos("Gate"));
  // Asserted, since the next line reads the time of the first entry.
  ASSERT_EQ(journal.entered, std::vector<std::string>{"ScannerGate"});
  // The time from entering the gate's volume to reaching the point must be shorter than the gate's
  // delay. If entry came at 4.0 s and arrival at 5.0 s, the delay would have to be more than 1 s.
  EXPECT_LT(arrived - journal.at[0], content::kGateSeconds) << "the gate would send it on before it arrived";
  world_.stepFrames(10);
  // The stops follow the passenger's way through the checkpoint: scan point, table, exit.
  testing_support::walkTo(world_, p, pos("Scan"));
  testing_support::walkTo(world_, p, pos("Table"));
  testing_support::walkTo(world_, p, pos("Exit1"));
  world_.stepFrames(10);
  // The whole list is compared, so entering a volume twice, or touching another on the way out,
  // fails as well.
  EXPECT_EQ(journal.entered, (std::vector<std::string>{"ScannerGate", "BodyScanner", "Desk"}));
}

TEST_F(BuiltSmallLevel, AVehicleDrivingItsQueueReachesTheDeskOnlyOnItsLastLeg) {
  SceneObject& car = at("Agents/Car1");
  auto& journal = car.addComponent<testing_support::VolumeJournal>();
  // Moves the car directly, since the game's own car behaviour is not attached here.
  auto drive = [&](Vec3 to) { testing_support::driveTo(world_, car, to, 0.1f); };
  drive(at("Points/C1").position());
  // At the first queue point the car must still be outside the desk's volume, or the desk would
  // notice it too early.
  EXPECT_TRUE(journal.entered.empty());
  drive(at("Points/DeskLane").position());
  // The body and the doors and driver all enter; the desk listens to the body's tag ("AI") alone.
  EXPECT_FALSE(journal.entered.empty());
  // Several entries are expected, one for each part with a collider, so only the name is checked
  // and not the number.
  for (const std::string& v : journal.entered) EXPECT_EQ(v, "Desk");
}

// --- The catalog: what the game spawns for each level number -----------------------------------------------------

// Keeps each agent's documents as the game's agent behaviours do (AIPatrol, CarController, DriverInfo), so that
// they live as long as the instance.
struct ShowsDocuments : engine::Behaviour {
  engine::TextureRef IDCard, passport;
};
class DocumentHolders : public content::LevelBehaviours {
 public:
  void attach(const content::BuiltLevel& level) const override {
    for (const content::BuiltAgent& agent : level.agents) {
      auto& holder = agent.object->addComponent<ShowsDocuments>();
      holder.IDCard = agent.IDCard;
      holder.passport = agent.passport;
    }
  }
};

// Ten levels' pictures drawn up front were most of the headless game's memory: a level's are drawn as it is built,
// shared with an instance of it still alive (a Restart builds the new one first), and go with the last of them.
TEST(LevelPictures, AreDrawnWhenBuiltSharedWhileAnInstanceLivesAndGoWithTheLast) {
  const content::LevelFile f = testing_support::loadSmall(testing_support::smallLevel());
  ASSERT_TRUE(f.level);
  const auto prepared = content::prepareLevel("level01", *f.level);
  EXPECT_EQ(prepared->picturesAlive(), 0u) << "nothing is drawn before the level is built";
  const engine::TemplateRef level = content::levelTemplate(prepared, std::make_shared<DocumentHolders>());
  const auto documents = [](SceneObject& root, const char* agent) {
    return root.find(std::string("Agents/") + agent)->getComponentInChildren<ShowsDocuments>();
  };
  // Three ID cards, the driver's passport, the banner's face and the laptop's idle screen.
  constexpr size_t kPictures = 6;

  engine::World world;
  SceneObject* first = &world.instantiate(level);
  EXPECT_EQ(prepared->picturesAlive(), kPictures);
  engine::TextureRef card = documents(*first, "Passenger1")->IDCard;
  ASSERT_TRUE(card);
  const std::vector<std::uint8_t> cardPixels = card->pixels();
  const std::weak_ptr<engine::Texture> passport = documents(*first, "Car1")->passport;
  ASSERT_FALSE(passport.expired());

  SceneObject* second = &world.instantiate(level);
  EXPECT_EQ(documents(*second, "Passenger1")->IDCard, card);
  EXPECT_EQ(documents(*second, "Car1")->passport, passport.lock());
  EXPECT_EQ(prepared->picturesAlive(), kPictures) << "shared, not drawn again";
  first->destroy();
  world.stepFrame();
  EXPECT_EQ(prepared->picturesAlive(), kPictures) << "the instance left still shows them";

  const std::weak_ptr<engine::Texture> cardSeen = card;
  card.reset();
  second->destroy();
  world.stepFrame();
  EXPECT_EQ(prepared->picturesAlive(), 0u);
  EXPECT_TRUE(cardSeen.expired());
  EXPECT_TRUE(passport.expired());

  SceneObject& third = world.instantiate(level);
  EXPECT_EQ(prepared->picturesAlive(), kPictures);
  ASSERT_TRUE(documents(third, "Passenger1")->IDCard);
  EXPECT_EQ(documents(third, "Passenger1")->IDCard->pixels(), cardPixels) << "drawn again, the same picture";
  EXPECT_TRUE(documents(third, "Car1")->passport);
  EXPECT_FALSE(documents(third, "Passenger1")->passport) << "a passenger has no passport";
}

TEST(LevelCatalog, AFailedOrMissingLevelIsATemplateThatLogsWhyAndBuildsNothing) {
  // Three cases in one folder: level 1 is good, level 2 has a text where a number belongs, and
  // level 3 does not exist.
  testing_support::TempDir dir;
  nlohmann::json good = testing_support::smallLevel();
  nlohmann::json broken = good;
  broken["TotalPeople"] = "three";
  std::ofstream(dir.path() / "level01.json") << good.dump();
  std::ofstream(dir.path() / "level02.json") << broken.dump();
  const content::LevelFolder folder = content::loadLevelFolder(dir.path());
  auto recorder = std::make_shared<Recorder>();
  // Asks for three levels although the folder holds two files. The result still has three entries,
  // with level n at index n - 1.
  const auto levels = content::levelCatalog(folder, recorder, 3);
  ASSERT_EQ(levels.size(), 3u);

  engine::World world;
  world.instantiate(levels[0]);
  EXPECT_EQ(recorder->calls, 1);
  EXPECT_TRUE(testing_support::errorLines(world.log()).empty());

  // Instantiating a refused level still returns an object, so the caller has something to hold,
  // but it is bare.
  SceneObject& refused = world.instantiate(levels[1]);
  EXPECT_EQ(refused.childCount(), 0u);
  EXPECT_TRUE(refused.components().empty());
  SceneObject& missing = world.instantiate(levels[2]);
  EXPECT_EQ(missing.childCount(), 0u);
  // Still 1 from the good level: neither the refused nor the missing one reached the behaviours.
  EXPECT_EQ(recorder->calls, 1);
  // The lines come in the order of instantiation. A faulty level gives a summary and then its
  // faults; a missing one gives a single line.
  EXPECT_EQ(
      testing_support::errorLines(world.log()),
      (std::vector<std::string>{"level 2 cannot be played: level02.json has 1 fault (checkpoint --validate-levels)",
                                "level02.json: /TotalPeople: expected an integer, got the string \"three\"",
                                "level 3 cannot be played: there is no level03.json in " + dir.path().string()}));
}

TEST(LevelCatalog, AFolderWithAGapInItsNumbersIsAFault) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "level01.json") << testing_support::smallLevel().dump();
  std::ofstream(dir.path() / "level03.json") << testing_support::smallLevel().dump();
  // This text is not valid JSON, so reading it would add a second fault and break the count below.
  std::ofstream(dir.path() / "notes.json") << "not a level, not read";
  const content::LevelFolder folder = content::loadLevelFolder(dir.path());
  ASSERT_EQ(folder.levels.size(), 2u);
  // After a gap the index no longer gives the number: the second entry is level 3, so code must
  // use `number`.
  EXPECT_EQ(folder.levels[1].number, 3);
  ASSERT_EQ(folder.faults.size(), 1u);
  // The fault names the folder, because there is no file to blame for the missing level.
  EXPECT_EQ(content::describe(folder.faults[0]),
            dir.path().string() + ": level 2 is missing: levels are numbered from 1 without gaps");
}

}  // namespace
