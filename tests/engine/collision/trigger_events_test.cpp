// Trigger volume events: enter, stay and exit as colliders are moved, disabled, removed and re-added, their
// order within a step, which pairs count, and a randomised check of the whole step against brute force.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/collision/collision_world.h"
#include "engine/collision/overlap.h"

namespace engine {
namespace {

const char* phaseName(TriggerPhase p) {
  switch (p) {
    case TriggerPhase::Enter:
      return "Enter";
    case TriggerPhase::Stay:
      return "Stay";
    case TriggerPhase::Exit:
      return "Exit";
  }
  return "?";
}

// A world whose colliders have names, so that a step's events read as "Enter desk car".
class CollisionTriggers : public testing::Test {
 protected:
  ColliderId addVolume(const std::string& name, Vec3 at, Vec3 size = {2, 2, 2}) {
    ColliderDesc d;
    d.shape = ColliderShape::box(size);
    d.pose.position = at;
    d.isTrigger = true;
    return named(name, d);
  }

  ColliderId addSphere(const std::string& name, Vec3 at, float radius = 0.5f, UserHandle body = {}) {
    ColliderDesc d;
    d.shape = ColliderShape::sphere(radius);
    d.pose.position = at;
    d.body = body;
    return named(name, d);
  }

  ColliderId named(const std::string& name, ColliderDesc d) {
    d.user = UserHandle{nextUser_++};
    const ColliderId id = world.add(d);
    names_[id] = name;
    return id;
  }

  void moveTo(ColliderId id, Vec3 at) { world.setPose(id, at, Quat::identity(), Vec3::one()); }

  // One physics step, as "Phase volume other" lines.
  std::vector<std::string> step() {
    std::vector<std::string> out;
    for (const TriggerEvent& e : world.step()) {
      out.push_back(std::string(phaseName(e.phase)) + " " + names_.at(e.volume.id) + " " + names_.at(e.other.id));
    }
    return out;
  }

  using Lines = std::vector<std::string>;
  CollisionWorld world;

 private:
  std::map<ColliderId, std::string> names_;
  std::uint64_t nextUser_ = 100;
};

TEST_F(CollisionTriggers, MovedInKeptAndMovedOut) {
  addVolume("desk", {0, 0, 0});
  const ColliderId car = addSphere("car", {5, 0, 0});
  EXPECT_EQ(step(), Lines{});
  moveTo(car, {0.8f, 0, 0});
  EXPECT_EQ(step(), Lines{"Enter desk car"});
  EXPECT_EQ(step(), Lines{"Stay desk car"});
  moveTo(car, {-0.5f, 0, 0});  // moved about inside
  EXPECT_EQ(step(), Lines{"Stay desk car"});
  moveTo(car, {5, 0, 0});
  EXPECT_EQ(step(), Lines{"Exit desk car"});
  EXPECT_EQ(step(), Lines{});
}

TEST_F(CollisionTriggers, JumpingStraightInAndStraightThrough) {
  addVolume("desk", {0, 0, 0});
  const ColliderId car = addSphere("car", {-10, 0, 0});
  step();
  moveTo(car, {0, 0, 0});
  EXPECT_EQ(step(), Lines{"Enter desk car"});
  moveTo(car, {10, 0, 0});  // out the far side in one step: never seen passing the faces
  EXPECT_EQ(step(), Lines{"Exit desk car"});
}

TEST_F(CollisionTriggers, TouchingTheFaceIsNotInside) {
  addVolume("desk", {0, 0, 0});                           // faces at x = +-1
  const ColliderId car = addSphere("car", {1.5f, 0, 0});  // radius 0.5: touches the face
  EXPECT_EQ(step(), Lines{});
  moveTo(car, {1.49f, 0, 0});
  EXPECT_EQ(step(), Lines{"Enter desk car"});
}

TEST_F(CollisionTriggers, PlainCollidersTogetherMakeNoEvents) {
  addSphere("a", {0, 0, 0});
  addSphere("b", {0.5f, 0, 0});
  EXPECT_EQ(step(), Lines{});
}

TEST_F(CollisionTriggers, DisablingEitherSideExitsOnceAndReEnablingEntersAgain) {
  const ColliderId desk = addVolume("desk", {0, 0, 0});
  const ColliderId car = addSphere("car", {0, 0, 0});
  EXPECT_EQ(step(), Lines{"Enter desk car"});

  world.setEnabled(car, false);
  EXPECT_EQ(step(), Lines{"Exit desk car"});
  EXPECT_EQ(step(), Lines{});
  world.setEnabled(car, true);
  EXPECT_EQ(step(), Lines{"Enter desk car"});
  EXPECT_EQ(step(), Lines{"Stay desk car"});

  world.setEnabled(desk, false);
  EXPECT_EQ(step(), Lines{"Exit desk car"});
  EXPECT_EQ(step(), Lines{});
  world.setEnabled(desk, true);
  EXPECT_EQ(step(), Lines{"Enter desk car"});
}

TEST_F(CollisionTriggers, DisableAndReEnableBetweenStepsIsAnExitThenAnEnter) {
  addVolume("desk", {0, 0, 0});
  const ColliderId car = addSphere("car", {0, 0, 0});
  step();
  world.setEnabled(car, false);
  world.setEnabled(car, true);
  EXPECT_EQ(step(), (Lines{"Exit desk car", "Enter desk car"}));
  world.setEnabled(car, true);  // enabling what is enabled changes nothing
  EXPECT_EQ(step(), Lines{"Stay desk car"});
}

TEST_F(CollisionTriggers, RemovedColliderExitsOnceWithTheHandlesItHad) {
  const ColliderId desk = addVolume("desk", {0, 0, 0});
  const ColliderId car = addSphere("car", {0, 0, 0}, 0.5f, UserHandle{77});
  const TagId tag = world.internTag("Car");
  world.setTag(car, tag);
  const UserHandle carUser = world.collider(car).user;
  step();

  world.remove(car);
  const std::vector<TriggerEvent> events = world.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, TriggerPhase::Exit);
  EXPECT_EQ(events[0].volume.id, desk);
  EXPECT_EQ(events[0].other.id, car);
  EXPECT_EQ(events[0].other.user, carUser);
  EXPECT_EQ(events[0].other.body, UserHandle{77});
  EXPECT_EQ(events[0].other.tag, tag);
  EXPECT_FALSE(world.contains(car));
  EXPECT_TRUE(world.step().empty());
}

TEST_F(CollisionTriggers, RemovedVolumeExitsEverythingInIt) {
  const ColliderId desk = addVolume("desk", {0, 0, 0});
  addSphere("car", {0, 0, 0});
  addSphere("van", {0.5f, 0, 0});
  step();
  const UserHandle deskUser = world.collider(desk).user;
  world.remove(desk);
  const std::vector<TriggerEvent> events = world.step();
  ASSERT_EQ(events.size(), 2u);
  for (const TriggerEvent& e : events) {
    EXPECT_EQ(e.phase, TriggerPhase::Exit);
    EXPECT_EQ(e.volume.id, desk);
    EXPECT_EQ(e.volume.user, deskUser);
  }
}

TEST_F(CollisionTriggers, ANewColliderInARemovedOnesSlotIsANewPair) {
  addVolume("desk", {0, 0, 0});
  const ColliderId car = addSphere("car", {0, 0, 0});
  step();
  world.remove(car);
  const ColliderId van = addSphere("van", {0, 0, 0});
  ASSERT_EQ(van.index, car.index);  // the case at hand: same slot, new generation
  EXPECT_EQ(step(), (Lines{"Exit desk car", "Enter desk van"}));
}

TEST_F(CollisionTriggers, NoLongerATriggerExitsItsPairs) {
  const ColliderId desk = addVolume("desk", {0, 0, 0});
  addSphere("car", {0, 0, 0});
  step();
  world.setTrigger(desk, false);
  EXPECT_EQ(step(), Lines{"Exit desk car"});
  EXPECT_EQ(step(), Lines{});
}

TEST_F(CollisionTriggers, TwoVolumesOverOneColliderGiveTwoEnters) {
  // Side by side, faces touching: the volumes do not count each other.
  addVolume("lane", {-1, 0, 0});
  addVolume("desk", {1, 0, 0});
  const ColliderId car = addSphere("car", {10, 0, 0});
  EXPECT_EQ(step(), Lines{});
  moveTo(car, {0, 0, 0});
  EXPECT_EQ(step(), (Lines{"Enter lane car", "Enter desk car"}));
  moveTo(car, {-1, 0, 0});  // leaves the desk, still in the lane
  EXPECT_EQ(step(), (Lines{"Exit desk car", "Stay lane car"}));
}

TEST_F(CollisionTriggers, OverlappingTriggersMakeAPairEachWay) {
  addVolume("a", {0, 0, 0});
  addVolume("b", {1, 0, 0});
  EXPECT_EQ(step(), (Lines{"Enter a b", "Enter b a"}));
}

TEST_F(CollisionTriggers, ExitsComeBeforeEntersWhateverTheSlots) {
  // "next" has the lower slot, so slot order alone would report its enter first.
  addVolume("next", {10, 0, 0});
  addVolume("here", {0, 0, 0});
  const ColliderId car = addSphere("car", {0, 0, 0});
  const ColliderId van = addSphere("van", {10, 0, 0});
  EXPECT_EQ(step(), (Lines{"Enter next van", "Enter here car"}));
  moveTo(car, {10, 0, 0});
  moveTo(van, {0, 0, 0});
  EXPECT_EQ(step(), (Lines{"Exit next van", "Exit here car", "Enter next car", "Enter here van"}));
}

TEST_F(CollisionTriggers, RigidBodyRuleCountsOnlyPairsWithABody) {
  world.setTriggerPairRule(TriggerPairRule::NeedsRigidBody);
  addVolume("desk", {0, 0, 0});
  addVolume("lane", {0.5f, 0, 0});
  addSphere("bin", {0, 0, 0});
  const ColliderId car = addSphere("car", {10, 0, 0}, 0.5f, UserHandle{9});
  EXPECT_EQ(step(), Lines{});
  moveTo(car, {0, 0, 0});
  EXPECT_EQ(step(), (Lines{"Enter desk car", "Enter lane car"}));

  world.setTriggerPairRule(TriggerPairRule::AnyCollider);
  EXPECT_EQ(step(), (Lines{"Enter desk lane", "Enter desk bin", "Enter lane desk", "Enter lane bin", "Stay desk car",
                           "Stay lane car"}));
}

TEST_F(CollisionTriggers, EventsCarryBothSidesHandles) {
  const ColliderId desk = addVolume("desk", {0, 0, 0});
  const ColliderId car = addSphere("car", {0, 0, 0}, 0.5f, UserHandle{5});
  const std::vector<TriggerEvent>& events = world.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].volume.user, world.collider(desk).user);
  EXPECT_EQ(events[0].other.user, world.collider(car).user);
  EXPECT_EQ(events[0].other.body, UserHandle{5});
  EXPECT_FALSE(events[0].volume.body);
}

// The whole step against brute force: colliders of every shape and turn wander, change size, get disabled, made
// triggers or not, given a rigid body or not, and the pair rule flips now and then. Most colliders stay put in
// any one step, so the pairs the world carries over unchanged are checked as hard as the ones it tests again.
// The pairs reported as Enter or Stay must be exactly the counting ones, Enter exactly when new, and every pair
// that ended must be reported as an Exit.
TEST(CollisionTriggersRandom, StepAgreesWithBruteForce) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> across(-6, 6);
  std::uniform_real_distribution<float> along(-20, 20);
  std::uniform_real_distribution<float> sizes(0.2f, 3.0f);
  std::uniform_real_distribution<float> angle(-180, 180);
  std::uniform_real_distribution<float> unit(0, 1);

  CollisionWorld world;
  std::vector<ColliderId> ids;
  for (int i = 0; i < 150; ++i) {
    ColliderDesc d;
    d.shape = unit(rng) < 0.5f ? ColliderShape::box({sizes(rng), sizes(rng), sizes(rng)})
                               : ColliderShape::sphere(sizes(rng) * 0.5f);
    d.isTrigger = i % 6 == 0;
    d.body = UserHandle{unit(rng) < 0.3f ? 1000u + i : 0u};
    d.pose = {
        {across(rng), across(rng) * 0.2f, along(rng)}, Quat::euler(angle(rng), angle(rng), angle(rng)), Vec3::one()};
    ids.push_back(world.add(d));
  }

  using Pair = std::pair<ColliderId, ColliderId>;
  std::set<Pair> previous;
  std::size_t enters = 0, exits = 0;
  for (int stepNo = 0; stepNo < 60; ++stepNo) {
    if (stepNo % 15 == 14) {
      world.setTriggerPairRule(world.triggerPairRule() == TriggerPairRule::AnyCollider ? TriggerPairRule::NeedsRigidBody
                                                                                       : TriggerPairRule::AnyCollider);
    }
    for (ColliderId id : ids) {
      const ColliderDesc& d = world.collider(id);
      const float roll = unit(rng);
      if (roll < 0.05f) world.setEnabled(id, !d.enabled);
      if (roll < 0.25f) {
        Pose p = d.pose;
        p.position += Vec3{across(rng), across(rng), across(rng)} * 0.3f;
        p.rotation = p.rotation * Quat::axisAngle(Vec3::up(), angle(rng) * 0.1f);
        world.setPose(id, p);
      } else if (roll < 0.27f) {
        world.setTrigger(id, !d.isTrigger);
      } else if (roll < 0.29f) {
        world.setBody(id, d.body ? UserHandle{} : UserHandle{7});
      } else if (roll < 0.31f) {
        ColliderShape shape = d.shape;
        shape.size = shape.size * 1.2f;
        shape.radius *= 1.2f;
        world.setShape(id, shape);
      } else {
        world.setPose(id, d.pose);  // pushed again unmoved, as the binding layer may do every step
      }
    }
    const bool needBody = world.triggerPairRule() == TriggerPairRule::NeedsRigidBody;
    std::set<Pair> expected;
    for (ColliderId v : ids) {
      const ColliderDesc& vd = world.collider(v);
      if (!vd.isTrigger || !vd.enabled) continue;
      for (ColliderId o : ids) {
        const ColliderDesc& od = world.collider(o);
        if (o == v || !od.enabled || (needBody && !vd.body && !od.body)) continue;
        if (overlaps(world.worldShape(v), world.worldShape(o))) expected.insert({v, o});
      }
    }
    std::set<Pair> entered, stayed, exited;
    for (const TriggerEvent& e : world.step()) {
      const Pair p{e.volume.id, e.other.id};
      auto& bucket = e.phase == TriggerPhase::Enter ? entered : e.phase == TriggerPhase::Stay ? stayed : exited;
      EXPECT_TRUE(bucket.insert(p).second) << "pair reported twice in step " << stepNo;
    }
    std::set<Pair> present = entered;
    present.insert(stayed.begin(), stayed.end());
    ASSERT_EQ(present, expected) << "step " << stepNo;
    for (const Pair& p : stayed) EXPECT_TRUE(previous.count(p)) << "stay without an earlier enter";
    for (const Pair& p : entered) EXPECT_FALSE(previous.count(p)) << "enter while already in";
    for (const Pair& p : exited) {
      EXPECT_TRUE(previous.count(p)) << "exit without an earlier enter";
      EXPECT_FALSE(expected.count(p)) << "exit while still in";
    }
    for (const Pair& p : previous) {
      if (!expected.count(p)) {
        EXPECT_TRUE(exited.count(p)) << "pair ended without an exit";
      }
    }
    enters += entered.size();
    exits += exited.size();
    previous = expected;
  }
  // The layout must keep pairs starting and ending for the comparison to mean anything.
  EXPECT_GT(enters, 60u);
  EXPECT_GT(exits, 60u);
}

}  // namespace
}  // namespace engine
