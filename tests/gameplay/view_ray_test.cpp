// The vehicle view ray: what the player looks at decides the vehicle action button and what the router and the
// controller record; the vehicle action opens and closes doors and shows the driver's passport. Also the
// automation interface's look request and the state's level section.
#include <gtest/gtest.h>

#include "app/automation.h"
#include "core/MenuHandler.h"
#include "engine/anim/animator.h"
#include "engine/ui/widgets.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

using nlohmann::json;

enum class Look { LeftDoor, Driver, Away, Wall };

// The looks run in order within one level, so a row can test what one look leaves behind for the
// next. The expectations describe only the state after the last look, and a false flag is asserted
// just as a true one is.
struct ViewCase {
  const char* name;
  std::vector<Look> looks;  // in turn, one physics step each
  const char* watching;     // PlayerWatching after the last
  const char* carAnim;      // the door whose animator CarAnim holds ("" for none)
  bool passport;            // PassPortTexture is the driver's
  bool button;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewRay : public GameplayTest, public ::testing::WithParamInterface<ViewCase> {};

// Plays one vehicle up to the desk, applies the looks, then compares the router, the controller
// and the button with the row. For DoorThenDriver the second look must change PlayerWatching to
// "Driver" and take the passport, while CarAnim still holds DoorLeft's animator from the first.
TEST_P(ViewRay, TheButtonFollowsWhatTheRayRestsOn) {
  const ViewCase& c = GetParam();
  play(LevelPlan{.agents = {vehicle()}});
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  // The click only calls the vehicle. The looks have to wait until the desk holds its car
  // controller.
  ASSERT_TRUE(runUntil([&] { return desk().carController.alive(); }));
  game::MenuHandler& router = *game::MenuHandler::menuHandler;
  auto* view = level().object().getComponentInChildren<game::PlayerView>();
  for (const Look look : c.looks) {
    switch (look) {
      case Look::LeftDoor:
        ASSERT_NO_FATAL_FAILURE(lookAt("Car0/DoorLeft"));
        break;
      case Look::Driver:
        ASSERT_NO_FATAL_FAILURE(lookAt("Car0/Driver"));
        break;
      case Look::Away:
        // There is no target for lookAt() here, so the angles are set directly and the physics
        // step is made by hand; without it the checks would still see the result of the previous
        // look.
        view->SetAngles(0, 0);  // along the hall, at nothing
        stepPhysics();
        break;
      case Look::Wall:
        // The view is aimed at the driver, but the wall stands in between and takes the hit. That
        // is why the row expects "Untagged" and no animator, although a door was seen just before.
        object("Wall").setActive(true);
        ASSERT_NO_FATAL_FAILURE(lookAt("Car0/Driver"));
        break;
    }
  }
  EXPECT_EQ(router.PlayerWatching, c.watching);
  // The first character tells an empty name from a door's name, so carAnim may be "" but must not
  // be null.
  if (*c.carAnim) {
    EXPECT_EQ(router.CarAnim.get(), object(std::string("Car0/") + c.carAnim).getComponent<engine::Animator>());
  } else {
    EXPECT_FALSE(router.CarAnim);
  }
  const auto& passport = object("Car0/Driver").getComponent<game::DriverInfo>()->PassPort;
  EXPECT_EQ(controller().PassPortTexture == passport, c.passport);
  EXPECT_EQ(shown("CarControllerBtn"), c.button);
}

// The last argument names each test after its row, so row names must be unique and hold only
// characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewRay,
    ::testing::Values(ViewCase{"OnADoor", {Look::LeftDoor}, "Door", "DoorLeft", false, true},
                      // Looking away hides the button; what was last seen is still named.
                      ViewCase{"DoorThenAway", {Look::LeftDoor, Look::Away}, "Door", "", false, false},
                      // From a door to the driver: the door's animator stays, the passport is taken.
                      ViewCase{"DoorThenDriver", {Look::LeftDoor, Look::Driver}, "Driver", "DoorLeft", true, true},
                      ViewCase{"WallBetween", {Look::LeftDoor, Look::Wall}, "Untagged", "", false, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The right door is looked at first, so the action must follow the latest look and not the first
// door seen. The second click comes without a new look and must close the same door again.
TEST_F(GameplayTest, TheVehicleActionOpensAndClosesTheDoorLookedAt) {
  play(LevelPlan{.agents = {vehicle()}});
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_TRUE(runUntil([&] { return desk().carController.alive(); }));
  ASSERT_NO_FATAL_FAILURE(lookAt("Car0/DoorRight"));
  ASSERT_NO_FATAL_FAILURE(lookAt("Car0/DoorLeft"));
  engine::Animator& left = *object("Car0/DoorLeft").getComponent<engine::Animator>();
  engine::Animator& right = *object("Car0/DoorRight").getComponent<engine::Animator>();
  ASSERT_TRUE(click("CarControllerBtn"));
  EXPECT_TRUE(left.getBool("isOpen"));
  EXPECT_FALSE(right.getBool("isOpen"));
  EXPECT_TRUE(shown("DocScanBtn")) << "the first use of the action brings the document scan";
  EXPECT_EQ(level().objNo, 2);
  ASSERT_TRUE(click("CarControllerBtn"));
  EXPECT_FALSE(left.getBool("isOpen"));
  EXPECT_EQ(level().objNo, 2) << "only the first use moves the objective on";
}

// --- the automation interface --------------------------------------------------------------------------------------

class LookRequest : public GameplayTest {
 protected:
  // The interface is created on the first request and kept for the rest of the test. Requests and
  // replies pass through it as text, and a reply that is not valid JSON throws and so fails the
  // test.
  json ask(const json& request) {
    if (!automation_) automation_ = std::make_unique<app::Automation>(session());
    return json::parse(automation_->handleLine(request.dump()));
  }
  std::unique_ptr<app::Automation> automation_;
};

// The targets go from door to driver and back, so every request has to turn the view, and both a
// bare name and a path are tried.
TEST_F(LookRequest, TurnsTheViewSoThatTheNextPhysicsStepHitsTheTarget) {
  play(LevelPlan{.agents = {vehicle()}});
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  ASSERT_TRUE(runUntil([&] { return desk().carController.alive(); }));
  for (const char* target : {"DoorLeft", "Car0/Driver", "DoorLeft"}) {
    SCOPED_TRACE(target);
    json r = ask({{"op", "look"}, {"target", target}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_TRUE(r["inRange"]);
    // Keeps what follows the last slash: "Car0/Driver" gives "Driver". Without a slash rfind()
    // returns npos, and npos + 1 wraps to 0, so "DoorLeft" stays whole.
    const std::string leaf = std::string(target).substr(std::string(target).rfind('/') + 1);
    EXPECT_EQ(r["hit"], leaf);
    ask({{"op", "step"}, {"frames", 2}});  // one physics step falls in any two frames
    // PlayerWatching holds the tag of the object, not its name, so DoorLeft is expected as "Door".
    EXPECT_EQ(game::MenuHandler::menuHandler->PlayerWatching, leaf == "Driver" ? "Driver" : "Door");
    EXPECT_TRUE(shown("CarControllerBtn"));
  }
  json r = ask({{"op", "look"}, {"target", "NoSuchThing"}});
  EXPECT_FALSE(r["ok"]);
  // Only the parent is switched off. The same door name was accepted in the loop above, so the
  // refusal comes from the door being inactive through Car0.
  object("Car0").setActive(false);
  r = ask({{"op", "look"}, {"target", "DoorLeft"}});
  EXPECT_FALSE(r["ok"]) << "an inactive object cannot be looked at";
}

TEST_F(LookRequest, IsRefusedOutsidePlay) {
  runToMainMenu();
  json r = ask({{"op", "look"}, {"target", "MainMenuCanvas"}});
  EXPECT_FALSE(r["ok"]);
  EXPECT_EQ(r["error"], "no level is being played");
}

TEST_F(LookRequest, StateReportsTheRunningLevelAndNullOutsidePlay) {
  runToMainMenu();
  EXPECT_TRUE(ask({{"op", "state"}})["level"].is_null());
  play(LevelPlan{.agents = {passenger(true), passenger()}});
  // Passing the wanted passenger makes CrossPeople 1 and WantedCross 1. One wrong decision is
  // below the desk's threshold of three, so isWantedCross stays false. TotalPeople is 2, one
  // decision for each planned agent. The whole section is compared, so an added or missing key
  // fails too.
  ASSERT_NO_FATAL_FAILURE(decide(passenger(true), 0, Choice::Pass));  // a wrong pass
  json level = ask({{"op", "state"}})["level"];
  EXPECT_EQ(level, (json{{"index", 0},
                         {"objNo", 4},
                         {"CrossPeople", 1},
                         {"WantedCross", 1},
                         {"TotalPeople", 2},
                         {"isWantedCross", false},
                         {"Stars", 0}}));
}

// NextBtn is not pressed, so the tree has to list the vehicle and its children before it is
// called.
TEST_F(LookRequest, TreeShowsTheAgentsTags) {
  play(LevelPlan{.agents = {vehicle()}});
  json tree = ask({{"op", "tree"}})["tree"];
  std::map<std::string, std::string> tags;
  // A lambda cannot name itself, so it receives itself as a parameter to recurse. Where names
  // repeat, the map keeps the tag of the last node visited.
  auto walk = [&](auto& self, const json& node) -> void {
    tags[node["name"]] = node["tag"];
    for (const json& child : node["children"]) self(self, child);
  };
  for (const json& root : tree) walk(walk, root);
  EXPECT_EQ(tags["Car0"], "AI");
  EXPECT_EQ(tags["DoorLeft"], "Door");
  EXPECT_EQ(tags["Driver"], "Driver");
  EXPECT_EQ(tags["ScannerGate"], "Scanner");
  EXPECT_EQ(tags["BodyScanner"], "Human Scan");
}

}  // namespace
}  // namespace gameplay_test
