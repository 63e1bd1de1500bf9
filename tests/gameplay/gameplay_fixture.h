// A headless game playing test levels: installs them in place of the shipped ones, starts one from the main
// menu as level selection would, and drives the desk as a player does (clicking buttons by name).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "gameplay/test_level.h"

namespace engine {
class Button;
}
namespace game {
class AIPatrol;
class CarController;
class GameplayHandler;
class LevelManager;
class PassengerHandler;
}  // namespace game

namespace gameplay_test {

// What the player decides for an agent: pass or arrest at the desk, or arrest in the body scanner.
enum class Choice { Pass, Arrest, ScanArrest };
const char* choiceName(Choice c);

class GameplayTest : public testing_support::GameFixture {
 protected:
  void TearDown() override;

  // Installs `levels`, runs to the main menu and starts level `index` (CurrentLevel, then the router's
  // StartGameplay), then runs one frame so that the level's first-frame set-up has run.
  void play(const std::vector<LevelPlan>& levels, int index = 0);
  void play(const LevelPlan& level) { play(std::vector<LevelPlan>{level}); }

  game::GameplayHandler& controller();
  game::LevelManager& level();
  game::PassengerHandler& desk();
  // Agent k of the running level (by name).
  engine::SceneObject& agent(int k);
  game::AIPatrol& passengerAt(int k);
  game::CarController& carAt(int k);

  // The one live object named `name` ("A/B": the B whose parent is A), active or not; fails the test otherwise.
  engine::SceneObject& object(const std::string& name);
  // An object of that name (or path) is active in the hierarchy.
  bool shown(const std::string& name);
  // Clicks the one active button of that name (or path), as the automation interface does; false (and a test
  // failure) when there is none or it refused the click.
  bool click(const std::string& name);
  // Runs frames until `done` holds, at most `seconds`; returns whether it held.
  bool runUntil(const std::function<bool()>& done, double seconds = 20);
  double now();

  // Brings agent k (of `plan`) to the point of the player's decision at the desk (or, for a body-scanner
  // passenger, to the scanner's verdict): presses NextBtn, and for a vehicle looks at its driver and uses the
  // vehicle action button once.
  void bringToDecision(const AgentPlan& plan, int k);
  // At the desk: the document scan.
  void scanDocument();
  // Turns the player's view to an object of the running level (its collider's centre) and runs one physics step.
  void lookAt(const std::string& name);
  // Runs frames up to and including the next physics step.
  void stepPhysics();
  // The whole way of agent k up to the decision `choice`, clicked: bringToDecision, the body scanner's buttons
  // for a scanned passenger, the document scan, then PassBtn or ArrestBtn. The decision is the last click.
  void decide(const AgentPlan& plan, int k, Choice choice);
  // Runs until the desk's NextBtn is back on screen.
  void waitForNextBtn();

  size_t count(const std::string& name) { return activeCount(name); }

  // Called after every frame runUntil runs and after every click: tests that record a trail set it.
  std::function<void()> everyStep;
};

}  // namespace gameplay_test
