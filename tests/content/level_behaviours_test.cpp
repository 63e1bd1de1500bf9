// The game's behaviours on a level built from data: each field holds what the scene editor would have set.
#include "content/level_behaviours.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/CarHandler.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"
#include "gameplay/WayPoints.h"
#include "small_level.h"

namespace {

using engine::SceneObject;

// Every test gets its own fixture, so its own world and a freshly built level: a test may change
// the scene, as the cut-scene one hides the banner, without affecting the others. No test steps a
// frame, so the checks see the level just as instantiation leaves it.
class SmallLevelInPlay : public ::testing::Test {
 protected:
  // Follows the route from data to scene: load, prepare, then instantiate the template with the
  // game's own behaviours attached. A failed ASSERT here keeps the test body from running, so the
  // tests can use root_ and prepared_ without checking them.
  void SetUp() override {
    const content::LevelFile f = testing_support::loadSmall(testing_support::smallLevel());
    ASSERT_TRUE(f.level);
    prepared_ = content::prepareLevel("level01", *f.level);
    root_ = &world_.instantiate(content::levelTemplate(prepared_, content::gameplayBehaviours()));
  }
  SceneObject& at(std::string_view path) {
    SceneObject* obj = root_->find(path);
    EXPECT_NE(obj, nullptr) << path;
    return obj ? *obj : *root_;
  }

  // Owns the scene that root_ points into, so root_ must not be used beyond it.
  engine::World world_;
  std::shared_ptr<const content::PreparedLevel> prepared_;
  SceneObject* root_ = nullptr;
};

TEST_F(SmallLevelInPlay, TheLevelDefinitionHoldsTheTextsTheCutSceneTheDeskAndTheInterface) {
  auto* level = root_->getComponent<game::LevelManager>();
  ASSERT_NE(level, nullptr);
  // Compared with the prepared definition, not with literals, so rewording the level's texts does
  // not break the test.
  EXPECT_EQ(level->PrimaryObjectives, prepared_->def.PrimaryObjectives);
  EXPECT_EQ(level->SecondaryObjectives, prepared_->def.SecondaryObjectives);
  EXPECT_TRUE(level->ContainsCutScene);
  EXPECT_FLOAT_EQ(level->CutSceneDelay, 5);
  // References are compared by address: an equal name is not enough, it must be the object or
  // component of this very instance.
  EXPECT_EQ(level->table.get(), at("Desk").getComponent<game::PassengerHandler>());
  EXPECT_EQ(level->LevelUI.get(), &at("LevelUI"));
  EXPECT_EQ(level->PlayerSpawnPoint.get(), &at("PlayerView"));
  // The cut-scene's end hides the banner.
  ASSERT_EQ(level->OnCutSceneEndEvent.size(), 1u);
  // The banner has to be showing first, or the check after Invoke would pass even if the event did
  // nothing.
  ASSERT_TRUE(at("Pieces/Banner").activeSelf());
  level->OnCutSceneEndEvent.Invoke();
  EXPECT_FALSE(at("Pieces/Banner").activeSelf());
}

TEST_F(SmallLevelInPlay, TheDeskHasItsButtonsStampsLaptopAndEveryAgentInOrder) {
  auto& desk = *at("Desk").getComponent<game::PassengerHandler>();
  // The buttons are held as components, so the object each one sits on is compared; Approve and
  // Ban below are held as objects and compared directly.
  EXPECT_EQ(&desk.NextBtn->object(), &at("LevelUI/NextBtn"));
  EXPECT_EQ(&desk.PassBtn->object(), &at("LevelUI/PassBtn"));
  EXPECT_EQ(&desk.ArrestBtn->object(), &at("LevelUI/ArrestBtn"));
  EXPECT_EQ(&desk.TableBtn->object(), &at("LevelUI/TableBtn"));
  EXPECT_EQ(&desk.ScanArrestBtn->object(), &at("LevelUI/ScanArrestBtn"));
  EXPECT_EQ(&desk.Passport->object(), &at("LevelUI/Passport"));
  EXPECT_EQ(desk.Approve.get(), &at("Desk/Approve"));
  EXPECT_EQ(desk.Ban.get(), &at("Desk/Ban"));
  EXPECT_EQ(&desk.laptopRand->object(), &at("Desk/Laptop/Lid/Screen"));
  EXPECT_EQ(desk.TotalPeople, 3);
  ASSERT_EQ(desk.Ai.size(), 3u);
  // Passengers and vehicles share one list in the level's order, so the car stands between the two
  // passengers.
  EXPECT_EQ(desk.Ai[0].get(), &at("Agents/Passenger1"));
  EXPECT_EQ(desk.Ai[1].get(), &at("Agents/Car1"));
  EXPECT_EQ(desk.Ai[2].get(), &at("Agents/Passenger2"));
}

TEST_F(SmallLevelInPlay, PassengersCarryTheirFlagsRoutesDocumentAndTheCheckpointsDoorsAndLights) {
  auto& p = *at("Agents/Passenger1").getComponent<game::AIPatrol>();
  EXPECT_TRUE(p.isScanMe);
  // Holds before any frame has run, since enabling happens while the level is instantiated.
  EXPECT_TRUE(p.isScanning) << "taken from isScanMe when enabled";
  EXPECT_FALSE(p.isTable);
  EXPECT_FALSE(p.isWanted);
  ASSERT_EQ(p.points.size(), 2u);
  EXPECT_EQ(p.points[1].get(), &at("Points/Gate"));
  EXPECT_EQ(p.ScanPoint.get(), &at("Points/Scan"));
  EXPECT_EQ(p.TablePoint.get(), &at("Points/Table"));
  ASSERT_EQ(p.PlanePoints.size(), 2u);
  EXPECT_EQ(p.PlanePoints[0].get(), &at("Points/Exit1"));
  EXPECT_EQ(p.Anim.get(), at("Agents/Passenger1").getComponent<engine::Animator>());
  EXPECT_EQ(p.agent.get(), at("Agents/Passenger1").getComponent<engine::NavAgentComponent>());
  EXPECT_EQ(p.IDCard->name(), "id:AB-10234");
  EXPECT_EQ(p.RedLight.get(), &at("ScannerGate/RedLight"));
  EXPECT_EQ(p.GreenLight.get(), &at("ScannerGate/GreenLight"));
  EXPECT_EQ(p.BlueDoor.get(), &at("BodyScanner/Door/BlueDoor"));
  EXPECT_EQ(p.GreenDoor.get(), &at("BodyScanner/Door/GreenDoor"));
  EXPECT_EQ(p.RedDoor.get(), &at("BodyScanner/Door/RedDoor"));
  // This passenger has no jail, so the reference is empty; Passenger2 below covers the case where
  // one is set.
  EXPECT_FALSE(p.jail.alive());
  auto& wanted = *at("Agents/Passenger2").getComponent<game::AIPatrol>();
  EXPECT_TRUE(wanted.isWanted);
  EXPECT_TRUE(wanted.isTable);
  EXPECT_EQ(wanted.jail.get(), &at("Jails/JailPassenger2"));
  EXPECT_NE(at("Points/Gate").getComponent<game::WayPoints>(), nullptr);
}

TEST_F(SmallLevelInPlay, VehiclesCarryTheirRoutesDoorsBarrierAndTheDriverItsPassport) {
  auto& car = *at("Agents/Car1").getComponent<game::CarController>();
  EXPECT_FLOAT_EQ(car.AIMovementSpeed, 0.1f);
  ASSERT_EQ(car.points.size(), 3u);
  EXPECT_EQ(car.points[2].get(), &at("Points/DeskLane"));
  ASSERT_EQ(car.ArrestPoints.size(), 2u);
  EXPECT_EQ(car.ArrestPoints[1].get(), &at("Points/Bay2"));
  EXPECT_EQ(car.PlanePoints[0].get(), &at("Points/Out1"));
  EXPECT_EQ(car.RailRoadAnim.get(), at("Barrier").getComponent<engine::Animator>());
  ASSERT_EQ(car.DoorsAnim.size(), 4u);
  EXPECT_EQ(car.DoorsAnim[0].get(), at("Agents/Car1/FrontLeft").getComponent<engine::Animator>());
  EXPECT_FALSE(car.isWanted);
  EXPECT_FALSE(car.isScanMe);
  EXPECT_EQ(car.IDCard->name(), "id:CD-55120");
  // A jail does not depend on isWanted: this car is not wanted and still has one.
  EXPECT_EQ(car.jail.get(), &at("Jails/JailCar1"));
  auto& driver = *at("Agents/Car1/Driver").getComponent<game::DriverInfo>();
  // The driver's passport carries the same number as the car's IDCard, CD-55120; only the prefix
  // differs.
  EXPECT_EQ(driver.PassPort->name(), "passport:CD-55120");
  EXPECT_FALSE(driver.isWanted);
}

TEST_F(SmallLevelInPlay, ThePlayersViewStartsWhereTheLevelSaysWithinItsRange) {
  auto& view = *at("PlayerView").getComponent<game::PlayerView>();
  EXPECT_FLOAT_EQ(view.minYaw, -110);
  EXPECT_FLOAT_EQ(view.maxYaw, 90);
  EXPECT_FLOAT_EQ(view.minPitch, -45);
  EXPECT_FLOAT_EQ(view.maxPitch, 25);
  // The starting angles lie inside the limits above: yaw 0 between -110 and 90, pitch -12 between
  // -45 and 25. The tolerance leaves room for rounding.
  EXPECT_NEAR(view.yaw(), 0, 1e-3);
  EXPECT_NEAR(view.pitch(), -12, 1e-3);
  auto& ray = *at("PlayerView").getComponent<game::CarHandler>();
  EXPECT_FLOAT_EQ(ray.y, 1.6f);
  // The same laptop screen that the desk's laptopRand refers to, so both behaviours act on one
  // renderer.
  EXPECT_EQ(&ray.laptopRand->object(), &at("Desk/Laptop/Lid/Screen"));
}

}  // namespace
