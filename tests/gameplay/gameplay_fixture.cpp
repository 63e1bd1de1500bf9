/*
 * Drives a headless game through levels built from test plans, as a player would at the desk. A
 * test first calls play, which leaves a level running; the accessors then reach into that level
 * afresh on each call, so they need it to be spawned. The higher-level steps are built from clicks
 * and from runUntil, which advances the world frame by frame until a condition holds. Failed waits
 * and clicks are reported to GoogleTest, while a missing component or level throws.
 */
#include "gameplay/gameplay_fixture.h"

#include <stdexcept>

#include "content/levels.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "engine/collision/collider_component.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"

namespace gameplay_test {

// The override is set through a free function, not held by the fixture, so it has to be cleared
// here or the next test would start with this test's levels.
void GameplayTest::TearDown() { content::overrideLevelTemplates({}); }

void GameplayTest::play(const std::vector<LevelPlan>& levels, int index) {
  std::vector<engine::TemplateRef> templates;
  for (const LevelPlan& plan : levels) templates.push_back(makeLevel(plan));
  content::overrideLevelTemplates(std::move(templates));
  runToMainMenu();
  // A zero-based position in the levels just installed. It must be set before StartGameplay, which
  // takes no argument.
  game::GameConstants::CurrentLevel = index;
  game::MenuHandler::menuHandler->StartGameplay();
  runFrames(1);
}

// What a test asks for and the game does not have ends that test (GoogleTest reports the exception as its
// failure), where a reference to nothing would end the whole binary.
namespace {
template <class T>
T& present(T* p, const char* missing) {
  if (!p) throw std::runtime_error(missing);
  return *p;
}
}  // namespace

game::GameplayHandler& GameplayTest::controller() {
  return present(game::GameplayHandler::Running(), "no level controller is running");
}

game::LevelManager& GameplayTest::level() { return present(controller().CurrentSpawnedLevel(), "no level is spawned"); }

game::PassengerHandler& GameplayTest::desk() { return present(level().table.get(), "the level has no desk"); }

// Agents of both kinds share one numbering: a plan of a vehicle then a passenger gives Car0 and
// Passenger1. When neither name exists the test is marked failed and the level's own object stands
// in, so that the reference stays valid.
engine::SceneObject& GameplayTest::agent(int k) {
  for (const char* kind : {"Passenger", "Car"})
    if (engine::SceneObject* o = level().object().find(kind + std::to_string(k))) return *o;
  ADD_FAILURE() << "the level has no agent " << k;
  return level().object();
}

game::AIPatrol& GameplayTest::passengerAt(int k) {
  return present(agent(k).getComponent<game::AIPatrol>(), "the agent is no passenger");
}
game::CarController& GameplayTest::carAt(int k) {
  return present(agent(k).getComponent<game::CarController>(), "the agent is no vehicle");
}

namespace {
// Splits the path at its slashes, finds objects by the last part and keeps those whose ancestors
// match the rest. The first part need not be a root object.
std::vector<engine::SceneObject*> named(engine::World& w, const std::string& path, bool activeOnly) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::vector<engine::SceneObject*> out;
  for (engine::SceneObject* o : w.findAll(parts.back(), activeOnly)) {
    if (o->isDestroyed()) continue;
    const engine::SceneObject* at = o;
    bool ok = true;
    // Walks from the direct parent outwards: with three parts, i takes the values 1 and 0. A plain
    // name never enters the loop, and running out of parents ends it through ok.
    for (size_t i = parts.size() - 1; ok && i-- > 0;) {
      at = at->parent();
      ok = at && at->name() == parts[i];
    }
    if (ok) out.push_back(o);
  }
  return out;
}
}  // namespace

engine::SceneObject& GameplayTest::object(const std::string& name) {
  auto all = named(world(), name, false);
  EXPECT_EQ(all.size(), 1u) << "objects named '" << name << "'";
  return all.empty() ? level().object() : *all.front();
}

bool GameplayTest::shown(const std::string& name) { return !named(world(), name, true).empty(); }

// Stricter than shown: two active objects of the same name satisfy shown but fail here, since the
// click would be ambiguous. A longer path tells them apart.
bool GameplayTest::click(const std::string& name) {
  auto all = named(world(), name, true);
  if (all.size() != 1) {
    ADD_FAILURE() << all.size() << " active objects named '" << name << "' at " << now() << " s";
    return false;
  }
  auto* button = all.front()->getComponent<engine::Button>();
  if (!button || !button->click()) {
    ADD_FAILURE() << "'" << name << "' did not take the click";
    return false;
  }
  if (everyStep) everyStep();
  return true;
}

// The condition is tested before each frame, so one that already holds costs no frames, and once
// more after the last. A condition that is always false makes this a plain wait.
bool GameplayTest::runUntil(const std::function<bool()>& done, double seconds) {
  // Counts 60 frames to the second, rounded to the nearest: 20 seconds is 1200 frames.
  const int frames = int(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    runFrames(1);
    if (everyStep) everyStep();
  }
  return done();
}

double GameplayTest::now() { return world().time(); }

void GameplayTest::lookAt(const std::string& name) {
  engine::SceneObject& target = object(name);
  engine::Vec3 aim = target.position();
  // The collider's centre is in the object's own space and has to be brought into world space
  // before aiming.
  if (auto* c = target.getComponent<engine::Collider>()) aim = target.transformPoint(c->center());
  auto* view = level().object().getComponentInChildren<game::PlayerView>();
  ASSERT_TRUE(view);
  view->LookAtPoint(aim);
  stepPhysics();
}

void GameplayTest::stepPhysics() {
  // A frame need not contain a physics step, so the step counter is watched instead of running a
  // single frame.
  const uint64_t steps = world().clock().physicsSteps();
  while (world().clock().physicsSteps() == steps) runFrames(1);
}

void GameplayTest::bringToDecision(const AgentPlan& plan, int k) {
  ASSERT_TRUE(runUntil([&] { return shown("LevelUI/NextBtn"); })) << "NextBtn never came back for agent " << k;
  ASSERT_TRUE(click("LevelUI/NextBtn"));
  if (plan.kind == Kind::Vehicle) {
    ASSERT_TRUE(runUntil([&] { return desk().carController.get() == &carAt(k); })) << "car " << k << " never arrived";
    // A fatal assertion only returns from the function it is in, so nested helpers are wrapped to
    // stop this one too.
    ASSERT_NO_FATAL_FAILURE(lookAt(agentName(plan, k) + "/Driver"));
    ASSERT_TRUE(shown("CarControllerBtn"));
    ASSERT_TRUE(click("CarControllerBtn"));
  } else if (plan.isScanMe) {
    ASSERT_TRUE(runUntil([&] { return shown("TableBtn"); })) << "no verdict for passenger " << k;
  } else {
    ASSERT_TRUE(runUntil([&] { return desk().aIPatrol.get() == &passengerAt(k); }))
        << "passenger " << k << " never reached the desk";
  }
}

const char* choiceName(Choice c) {
  switch (c) {
    case Choice::Pass:
      return "pass";
    case Choice::Arrest:
      return "arrest";
    case Choice::ScanArrest:
      return "scanner arrest";
  }
  return "?";
}

void GameplayTest::decide(const AgentPlan& plan, int k, Choice choice) {
  ASSERT_NO_FATAL_FAILURE(bringToDecision(plan, k));
  if (plan.kind == Kind::Passenger && plan.isScanMe) {
    if (choice == Choice::ScanArrest) {
      ASSERT_TRUE(click("ScanArrestBtn"));
      return;
    }
    ASSERT_TRUE(click("TableBtn"));
    ASSERT_TRUE(runUntil([&] { return desk().aIPatrol.get() == &passengerAt(k); }))
        << "passenger " << k << " never reached the desk from the body scanner";
  }
  // Vehicles and unscanned passengers arrive here directly, scanned ones after being sent on to
  // the desk.
  ASSERT_NE(choice, Choice::ScanArrest) << "only a body-scanner passenger is arrested in the scanner";
  ASSERT_NO_FATAL_FAILURE(scanDocument());
  ASSERT_TRUE(click(choice == Choice::Pass ? "PassBtn" : "ArrestBtn"));
}

void GameplayTest::scanDocument() { ASSERT_TRUE(click("DocScanBtn")); }

void GameplayTest::waitForNextBtn() {
  ASSERT_TRUE(runUntil([&] { return shown("LevelUI/NextBtn"); }));
}

}  // namespace gameplay_test
