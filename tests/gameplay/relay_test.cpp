// The trigger relay: which subject it tests (the collider's object or its root), its two independent tests, and
// its three events.
#include <gtest/gtest.h>

#include "engine/collision/collider_component.h"
#include "engine/core/world.h"
#include "gameplay/GenericTriggerHandler.h"

namespace gameplay_test {
namespace {

using engine::SceneObject;
using engine::Vec3;

class Marker : public engine::Behaviour {};
class Other : public engine::Behaviour {};

enum class Target { None, FirstBehaviourOfSubject, SecondBehaviourOfSubject };

struct RelayCase {
  const char* name;
  bool isInRoot, withTag, withBehaviour;
  const char* collisionTag;
  Target collisionWith;
  bool subjectHasBehaviours;  // the collider's object carries Marker then Other
  int enters;
};
void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class Relay : public ::testing::TestWithParam<RelayCase> {};

TEST_P(Relay, RunsItsActionsForEachMatchingTest) {
  const RelayCase& c = GetParam();
  engine::World w;
  SceneObject& zone = w.createObject("Zone");
  zone.addComponent<engine::BoxCollider>(Vec3{2, 2, 2}).setTrigger(true);
  auto& relay = zone.addComponent<game::GenericTriggerHandler>();
  relay.isInRoot = c.isInRoot;
  relay.withTag = c.withTag;
  relay.withBehaviour = c.withBehaviour;
  relay.CollisionTag = c.collisionTag;
  int enters = 0, stays = 0, exits = 0;
  relay.onEnterActions.Add([&] { ++enters; });
  relay.onStayActions.Add([&] { ++stays; });
  relay.onExitActions.Add([&] { ++exits; });

  // A vehicle root tagged "Car" whose door (tagged "Door") carries the collider.
  SceneObject& car = w.createObject("Car");
  car.setTag("Car");
  car.setPosition({10, 0, 0});
  SceneObject& door = car.addChild("Door");
  door.setTag("Door");
  door.addComponent<engine::BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
  if (c.subjectHasBehaviours) {
    SceneObject& subject = c.isInRoot ? car : door;
    Marker& first = subject.addComponent<Marker>();
    Other& second = subject.addComponent<Other>();
    if (c.collisionWith == Target::FirstBehaviourOfSubject) relay.CollisionWith = &first;
    if (c.collisionWith == Target::SecondBehaviourOfSubject) relay.CollisionWith = &second;
  }
  w.stepFrames(2);
  car.setPosition({0, 0, 0});
  w.stepFrames(3);  // in: one physics step enters, the next stays
  EXPECT_EQ(enters, c.enters);
  EXPECT_EQ(stays, c.enters * int(w.clock().physicsSteps() - 2));
  car.setPosition({10, 0, 0});
  w.stepFrames(2);
  EXPECT_EQ(exits, c.enters);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Relay,
    ::testing::Values(
        RelayCase{"TagOfTheCollidersObject", false, true, false, "Door", Target::None, false, 1},
        RelayCase{"AnotherTag", false, true, false, "Car", Target::None, false, 0},
        // isInRoot: the root's tag decides, not the child's.
        RelayCase{"RootTagDecides", true, true, false, "Car", Target::None, false, 1},
        RelayCase{"ChildTagIgnoredInRoot", true, true, false, "Door", Target::None, false, 0},
        RelayCase{"FirstBehaviourMatches", false, false, true, "", Target::FirstBehaviourOfSubject, true, 1},
        RelayCase{"OnlyTheFirstBehaviourCounts", false, false, true, "", Target::SecondBehaviourOfSubject, true, 0},
        // Both tests pass: the actions run twice for one event.
        RelayCase{"BothMatchRunsTwice", false, true, true, "Door", Target::FirstBehaviourOfSubject, true, 2},
        // An empty CollisionWith matches a subject with no behaviour at all, and only such a subject.
        RelayCase{"EmptyTargetMatchesNoBehaviour", false, false, true, "", Target::None, false, 1},
        RelayCase{"EmptyTargetMissesABehaviour", false, false, true, "", Target::None, true, 0},
        RelayCase{"BothTestsOffRunNothing", false, false, false, "Door", Target::None, false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gameplay_test
