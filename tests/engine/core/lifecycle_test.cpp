// Lifecycle order of behaviours: creation, enabling, first frame, the frame loop, deactivation, destruction
// and scene loads, recorded by probes while frames are stepped by hand.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "common/allocation_counter.h"
#include "common/probe.h"

using engine::Ref;
using engine::SceneObject;
using engine::World;
using testing_support::filtered;
using testing_support::Journal;
using testing_support::Probe;

namespace {

// A template: root "A" with probe a, child "B" (probe b) and an inactive child "C" (probe c).
engine::TemplateRef threeProbes(Journal& j) {
  return engine::makeTemplate("A", [&j](SceneObject& root) {
    root.addComponent<Probe>(j, "a");
    root.addChild("B").addComponent<Probe>(j, "b");
    SceneObject& c = root.addChild("C");
    c.addComponent<Probe>(j, "c");
    c.setActive(false);
  });
}

TEST(Lifecycle, InstantiateCreatesAllThenEnablesActiveInTreeOrder) {
  World w;
  Journal j;
  w.instantiate(threeProbes(j));
  EXPECT_EQ(j, (Journal{"a.created", "b.created", "c.created", "a.enabled", "b.enabled"}));
}

TEST(Lifecycle, FirstFrameRunsOnceAtStartOfNextFrameBeforePhysicsAndFrame) {
  World w;
  Journal j;
  w.instantiate(threeProbes(j));
  j.clear();
  w.stepFrame();  // t = 1/60: no physics step due yet
  EXPECT_EQ(j, (Journal{"a.first", "b.first", "a.frame", "b.frame"}));
  j.clear();
  w.stepFrame();  // t = 2/60: the first physics step (0.02) falls due
  EXPECT_EQ(j, (Journal{"a.physics", "b.physics", "a.frame", "b.frame"}));
}

TEST(Lifecycle, PhysicsStepsEvery20MillisecondsOfGameTime) {
  World w;
  Journal j;
  w.instantiate(engine::makeTemplate("P", [&j](SceneObject& r) { r.addComponent<Probe>(j, "p"); }));
  w.stepFrames(60);  // one game second
  EXPECT_EQ(filtered(j, "p", "physics").size(), 50u);
  EXPECT_EQ(filtered(j, "p", "frame").size(), 60u);
  EXPECT_DOUBLE_EQ(w.time(), 1.0);
}

TEST(Lifecycle, InactiveBehaviourGetsFirstFrameWhenFirstActive) {
  World w;
  Journal j;
  SceneObject& a = w.instantiate(threeProbes(j));
  w.stepFrames(2);
  j.clear();
  a.find("C")->setActive(true);
  EXPECT_EQ(j, (Journal{"c.enabled"}));
  w.stepFrame();
  EXPECT_EQ(filtered(j, "c"), (Journal{"c.enabled", "c.first", "c.physics", "c.frame"}));
}

TEST(Lifecycle, DeactivatingParentDisablesSubtreeAtOnceAndReactivationDoesNotRepeatFirstFrame) {
  World w;
  Journal j;
  SceneObject& a = w.instantiate(threeProbes(j));
  w.stepFrame();
  j.clear();
  a.setActive(false);
  EXPECT_EQ(j, (Journal{"a.disabled", "b.disabled"}));  // c was inactive already
  EXPECT_FALSE(a.find("B")->activeInHierarchy());
  EXPECT_TRUE(a.find("B")->activeSelf());
  w.stepFrame();
  EXPECT_EQ(j.size(), 2u);  // no calls while inactive
  a.setActive(true);
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"a.disabled", "b.disabled", "a.enabled", "b.enabled", "a.physics", "b.physics", "a.frame",
                        "b.frame"}));
}

TEST(Lifecycle, BehaviourEnabledDuringFrameStartsNextFrame) {
  World w;
  Journal j;
  engine::TemplateRef spawned = engine::makeTemplate("S", [&j](SceneObject& r) { r.addComponent<Probe>(j, "s"); });
  SceneObject& host = w.createObject("Host");
  Probe& p = host.addComponent<Probe>(j, "h");
  p.onFrameDo = [&w, spawned](Probe& self) {
    w.instantiate(spawned);
    self.onFrameDo = nullptr;
  };
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"h.created", "h.enabled", "h.first", "h.frame", "s.created", "s.enabled"}));
  j.clear();
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"s.first", "h.physics", "s.physics", "h.frame", "s.frame"}));
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameThenDisablesAndFrees) {
  World w;
  Journal j;
  SceneObject& a = w.instantiate(threeProbes(j));
  Ref<SceneObject> ra = a, rb = *a.find("B");
  Ref<Probe> pb = a.find("B")->getComponent<Probe>();
  w.stepFrame();
  j.clear();
  // Destroyed from inside b's onFrame: a's and b's onFrame of this frame still run, then the tree is freed.
  pb->onFrameDo = [&a](Probe&) { a.destroy(); };
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"a.physics", "b.physics", "a.frame", "b.frame", "a.disabled", "b.disabled"}));
  EXPECT_FALSE(ra.alive());
  EXPECT_FALSE(rb.alive());
  EXPECT_FALSE(pb.alive());
  EXPECT_TRUE(w.roots().empty());
  w.stepFrame();  // nothing dangles in the dispatch list
  EXPECT_EQ(j.size(), 6u);
}

TEST(Lifecycle, RefsReportDestroyedTargetsAndOutliveTheWorld) {
  Ref<SceneObject> kept;
  {
    World w;
    SceneObject& o = w.createObject("O");
    kept = o;
    EXPECT_TRUE(kept.alive());
    EXPECT_EQ(kept.get(), &o);
    o.destroy();
    EXPECT_TRUE(kept.alive());  // until the end of the frame
    EXPECT_TRUE(kept->isDestroyed());
    w.stepFrame();
    EXPECT_FALSE(kept.alive());
    EXPECT_EQ(kept.get(), nullptr);
    kept = w.createObject("P");
  }
  EXPECT_FALSE(kept.alive());
  EXPECT_EQ(kept, Ref<SceneObject>());
}

TEST(Lifecycle, SceneLoadKeepsSurvivorsAndRebuildsTheRest) {
  World w;
  Journal j;
  w.setSceneList({
      {"start",
       [&j](World& world) {
         SceneObject& keep = world.createObject("Keeper");
         keep.addComponent<Probe>(j, "keep");
         keep.keepAcrossSceneLoads();
         world.createObject("Splash").addComponent<Probe>(j, "splash");
       }},
      {"main",
       [&j](World& world) {
         world.createObject("Router").addComponent<Probe>(j, "router");
         world.createObject("Wallet").addComponent<Probe>(j, "wallet");
       }},
  });
  w.loadScene(0);
  w.stepFrame();
  j.clear();
  auto op = w.loadSceneAsync(1);
  EXPECT_FALSE(op->done);
  EXPECT_TRUE(j.empty());  // nothing happens until the end of the frame
  w.stepFrame();
  EXPECT_TRUE(op->done);
  EXPECT_EQ(w.activeScene(), 1);
  // The whole scene exists before any of its hooks run: both created before either is enabled.
  EXPECT_EQ(j, (Journal{"keep.physics", "splash.physics", "keep.frame", "splash.frame", "splash.disabled",
                        "router.created", "wallet.created", "router.enabled", "wallet.enabled"}));
  ASSERT_EQ(w.roots().size(), 3u);
  EXPECT_EQ(w.roots()[0]->name(), "Keeper");
}

TEST(Lifecycle, TwoSceneLoadsInOneFrameBothCompleteAndTheLaterDecides) {
  World w;
  Journal j;
  auto scene = [&j](std::string label) {
    return [&j, label](World& world) { world.createObject(label).addComponent<Probe>(j, label); };
  };
  w.setSceneList({{"start", scene("start")}, {"first", scene("first")}, {"second", scene("second")}});
  w.loadScene(0);
  w.stepFrame();
  j.clear();
  auto first = w.loadSceneAsync(1);
  auto second = w.loadSceneAsync(2);
  w.stepFrame();
  EXPECT_TRUE(first->done);
  EXPECT_TRUE(second->done);
  EXPECT_EQ(w.activeScene(), 2);
  EXPECT_EQ(filtered(j, "first"), Journal{});
  ASSERT_EQ(w.roots().size(), 1u);
  EXPECT_EQ(w.roots()[0]->name(), "second");
}

// A mark of destruction is never undone: wherever a marked object is moved in the frame it was destroyed, it is
// freed at that frame's end; and an object moved into a marked tree is marked with it.
enum class MoveTo { Root, LiveObject, InactiveObject };
std::string moveName(MoveTo m) {
  const char* names[] = {"ToTheRoot", "UnderALiveObject", "UnderAnInactiveObject"};
  return names[int(m)];
}

class DestroyedThenMoved : public ::testing::TestWithParam<MoveTo> {};

TEST_P(DestroyedThenMoved, IsStillFreedAtTheEndOfThatFrame) {
  World w;
  Journal j;
  SceneObject& parent = w.createObject("Parent");
  SceneObject& child = parent.addChild("Child");
  child.addComponent<Probe>(j, "child");
  SceneObject& other = w.createObject("Other");
  if (GetParam() == MoveTo::InactiveObject) other.setActive(false);
  Ref<SceneObject> rc = child;
  w.stepFrame();
  j.clear();
  parent.destroy();
  child.setParent(GetParam() == MoveTo::Root ? nullptr : &other);
  EXPECT_TRUE(child.isDestroyed());
  w.stepFrame();
  EXPECT_FALSE(rc.alive());
  w.stepFrames(2);
  EXPECT_EQ(filtered(j, "child", "frame").size(), GetParam() == MoveTo::InactiveObject ? 0u : 1u);
  EXPECT_EQ(filtered(j, "child", "disabled").size(), 1u);
  EXPECT_TRUE(other.children().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, DestroyedThenMoved,
                         ::testing::Values(MoveTo::Root, MoveTo::LiveObject, MoveTo::InactiveObject),
                         [](const auto& p) { return moveName(p.param); });

TEST(Lifecycle, AnObjectMovedIntoADestroyedTreeIsMarkedAndFreedWithIt) {
  World w;
  Journal j;
  SceneObject& doomed = w.createObject("Doomed");
  SceneObject& mover = w.createObject("Mover");
  mover.addComponent<Probe>(j, "mover");
  Ref<SceneObject> rm = mover;
  doomed.destroy();
  mover.setParent(&doomed);
  EXPECT_TRUE(mover.isDestroyed());
  w.stepFrame();
  EXPECT_FALSE(rm.alive());
  EXPECT_TRUE(w.roots().empty());
}

// The written rule for every pass: a behaviour enabled during a frame (here one enabled again, after it had run)
// gets its physics steps and frame calls from the next frame on, whichever of the frame's passes enabled it.
enum class Pass { FirstFrame, PhysicsStep, Frame };
enum class Enable { Behaviour, Object };
std::string passName(Pass pass, Enable how) {
  const char* passes[] = {"InOnFirstFrame", "InOnPhysicsStep", "InOnFrame"};
  const char* hows[] = {"_EnableBehaviour", "_ActivateObject"};
  return std::string(passes[int(pass)]) + hows[int(how)];
}

class Enabler : public engine::Behaviour {
 public:
  Enabler(Pass pass, Enable how, Probe& target) : pass_(pass), how_(how), target_(&target) {}
  void onFirstFrame() override { act(Pass::FirstFrame); }
  void onPhysicsStep() override { act(Pass::PhysicsStep); }
  void onFrame() override { act(Pass::Frame); }

 private:
  void act(Pass p) {
    if (p != pass_) return;
    if (how_ == Enable::Behaviour)
      target_->setEnabled(true);
    else
      target_->object().setActive(true);
  }
  Pass pass_;
  Enable how_;
  Probe* target_;
};

class EnabledDuringAPass : public ::testing::TestWithParam<std::tuple<Pass, Enable>> {};

TEST_P(EnabledDuringAPass, StartsInTheNextFrame) {
  const auto [pass, how] = GetParam();
  World w;
  Journal j;
  Probe& x = w.createObject("X").addComponent<Probe>(j, "x");
  w.stepFrames(2);
  if (how == Enable::Behaviour)
    x.setEnabled(false);
  else
    x.object().setActive(false);
  // Created now: its first frame, physics step and frame call all fall in frame 3 (which has a physics step).
  w.createObject("Enabler").addComponent<Enabler>(pass, how, x);
  j.clear();
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"x.enabled"}));
  j.clear();
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"x.physics", "x.frame"}));
}

INSTANTIATE_TEST_SUITE_P(Table, EnabledDuringAPass,
                         ::testing::Combine(::testing::Values(Pass::FirstFrame, Pass::PhysicsStep, Pass::Frame),
                                            ::testing::Values(Enable::Behaviour, Enable::Object)),
                         [](const auto& p) { return passName(std::get<0>(p.param), std::get<1>(p.param)); });

// Quitting tells the behaviours that are running (active and enabled) at that moment, as the mobile engines do;
// a quit hook that switches another behaviour off keeps that one from hearing it.
// A behaviour whose object is marked for destruction before its first frame never starts: no first frame, no step
// or frame calls, only its disabling when it is freed at the end of the frame.
TEST(Lifecycle, AnObjectDestroyedBeforeItsFirstFrameNeverStarts) {
  engine::World world;
  Journal j;
  auto& copy = world.createObject("Copy");
  copy.addComponent<Probe>(j, "c");
  copy.destroy();
  world.stepFrames(3);
  EXPECT_EQ(j, (Journal{"c.created", "c.enabled", "c.disabled"}));
}

TEST(Lifecycle, QuitGoesToActiveEnabledBehavioursOnly) {
  World w;
  Journal j;
  SceneObject& a = w.instantiate(threeProbes(j));
  a.addComponent<Probe>(j, "disabled").setEnabled(false);
  struct Switcher : engine::Behaviour {
    Probe* victim = nullptr;
    void onQuit() override { victim->setEnabled(false); }
  };
  SceneObject& late = w.createObject("Late");
  Switcher& switcher = late.addComponent<Switcher>();
  switcher.victim = &late.addComponent<Probe>(j, "victim");
  w.stepFrame();
  j.clear();
  w.shutdown();
  EXPECT_EQ(j, (Journal{"a.quit", "b.quit", "victim.disabled"}));
}

TEST(Lifecycle, DisablingABehaviourStopsItsCallsButNotTheObject) {
  World w;
  Journal j;
  SceneObject& a = w.instantiate(threeProbes(j));
  w.stepFrame();
  j.clear();
  a.getComponent<Probe>()->setEnabled(false);
  w.stepFrame();
  EXPECT_EQ(j, (Journal{"a.disabled", "b.physics", "b.frame"}));
}

TEST(Transforms, WorldPoseComposesThroughParentsAndReparentingKeepsIt) {
  World w;
  SceneObject& parent = w.createObject("Parent");
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalRotation(engine::Quat::euler(0, 90, 0));  // +z turns to +x
  parent.setLocalScale({2, 2, 2});
  SceneObject& child = parent.addChild("Child");
  child.setLocalPosition({0, 0, 1});
  const engine::Vec3 p = child.position();
  EXPECT_NEAR(p.x, 12, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  child.setParent(nullptr);
  EXPECT_NEAR(child.position().x, 12, 1e-5);
  EXPECT_NEAR(child.lossyScale().x, 2, 1e-5);
  EXPECT_NEAR(child.rotation().yawDegrees(), 90, 1e-3);
  child.setParent(&parent);
  EXPECT_NEAR(child.localPosition().z, 1, 1e-5);
  EXPECT_NEAR(child.localPosition().x, 0, 1e-5);
}

// Lights, doors and buttons go on and off all through a level. Switching a subtree on and off, with hooks that
// switch other objects (a nested walk) and re-parenting between an active and an inactive parent, allocates nothing
// once each change has been made once: the walks borrow their lists.
class Switcher : public engine::Behaviour {
 public:
  SceneObject* partner = nullptr;
  int disables = 0;
  void onDisabled() override {
    ++disables;
    if (partner) partner->setActive(!partner->activeSelf());
  }
};

TEST(ActivationAllocation, SwitchingSubtreesWithNestedSwitchesAllocatesNothingOnceWarm) {
  World w;
  SceneObject& lamp = w.createObject("Lamp");
  SceneObject& bulb = lamp.addChild("Bulb");
  SceneObject& other = w.createObject("Other");
  other.addComponent<Switcher>();
  auto& outer = lamp.addComponent<Switcher>();
  outer.partner = &other;
  bulb.addComponent<Switcher>().partner = &other;
  const auto toggle = [&](int frame) {
    lamp.setActive(frame % 2 == 0);
    bulb.setParent(frame % 3 == 0 ? &other : &lamp, true);
  };
  for (int f = 0; f < 12; ++f) {
    toggle(f);
    w.stepFrame();
  }
  const int disablesBefore = outer.disables;
  testing_support::AllocationCounter counter;
  for (int f = 12; f < 312; ++f) {
    toggle(f);
    w.stepFrame();
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_GE(outer.disables - disablesBefore, 150) << "the lamp went off every other frame";
}

}  // namespace
