// Animators: playing states by name, transitions on bools, the order of state enter and exit hooks, root motion,
// warnings for unknown names, controller validation, and that inactive animators stand still.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/log_lines.h"
#include "engine/anim/animator_system.h"
#include "engine/core/world.h"

using engine::AnimatorController;
using engine::AnimatorState;
using engine::Channel;
using engine::Clip;
using engine::Keyframe;
using engine::SceneObject;
using engine::Track;
using engine::Vec3;
using engine::World;
using testing_support::warningLines;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Records "enter X" / "exit X" into a shared journal, and can play a state from its enter hook.
class Recorder : public engine::StateBehaviour {
 public:
  // The journal is held by pointer and not owned, so no hook may run once the vector is gone. One
  // journal can serve several recorders, which is how the order across states becomes visible.
  explicit Recorder(std::vector<std::string>& journal, std::string playOnEnter = "")
      : journal_(&journal), playOnEnter_(std::move(playOnEnter)) {}
  void onStateEnter(engine::Animator& animator, const std::string& state) override {
    journal_->push_back("enter " + state);
    // The entry is written before the nested play, so "enter X" comes ahead of whatever that play
    // makes other recorders write.
    if (!playOnEnter_.empty()) animator.play(playOnEnter_);
  }
  void onStateExit(engine::Animator&, const std::string& state) override { journal_->push_back("exit " + state); }

 private:
  std::vector<std::string>* journal_;
  std::string playOnEnter_;
};

// The game's root-motion switch: off while its state runs, on again when it is left.
class RootMotionOff : public engine::StateBehaviour {
 public:
  void onStateEnter(engine::Animator& a, const std::string&) override { a.setApplyRootMotion(false); }
  // Leaving sets the switch to true whatever it was before the state was entered; the earlier
  // value is not remembered.
  void onStateExit(engine::Animator& a, const std::string&) override { a.setApplyRootMotion(true); }
};

// Three states A (default), B and C; A -> B when "go" is true, B -> A when it is false. A moves the child "Part"
// along x at 1 m/s for 2 s; B walks the object forward at 2 m/s by root motion; C loops a 1 s clip.
AnimatorController abc() {
  AnimatorController c;
  // The keys run linearly from x = 0 at 0 s to x = 2 at 2 s, so x in metres equals the state time
  // in seconds, and the tests read one off the other.
  Clip slide{{Track{"Part", Channel::Position, false, {{0, {0, 0, 0}, engine::Interp::Linear}, {2, {2, 0, 0}}}}},
             2,
             false,
             {}};
  // No tracks, so this clip shows up only as root motion along the object's own z axis.
  Clip walk{{}, 1, true, {{0, 0, 2}, 0}};
  // The first and last keys are equal, so the loop wraps without a jump; the peak of 2 lies at 0.5
  // s.
  Clip loop{{Track{"Part", Channel::Scale, false, {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}, {1, {1, 1, 1}}}}}, 1, true, {}};
  c.states = {{"A", slide, 0, ""}, {"B", walk, 0, ""}, {"C", loop, 0, ""}};
  c.bools = {{"go", false}};
  // Both transitions test the same bool for opposite values. A test that plays B directly must set
  // "go" to true first, or the next update takes B back to A. C has no transitions, so it is
  // reached and left by play alone.
  c.transitions = {{"A", "B", "go", true}, {"B", "A", "go", false}};
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // The world must stay declared before the two references, because their initialisers create
  // objects in it.
  World world;
  SceneObject& root = world.createObject("Rig");
  SceneObject& part = root.addChild("Part");

  // The component is added on call rather than in the fixture, so a test can pass an altered
  // controller. Call it once per test and keep the reference.
  engine::Animator& animator(AnimatorController c = abc()) { return root.addComponent<engine::Animator>(std::move(c)); }
};

TEST_F(AnimatorTest, EntersTheDefaultStateOnTheFirstUpdateAndPlaysStatesByNameFromTheirStart) {
  engine::Animator& a = animator();
  // Adding the component does not enter a state; until the first update the name is empty.
  EXPECT_EQ(a.currentState(), "");
  world.stepFrame();
  EXPECT_EQ(a.currentState(), "A");
  // The frame that enters the state also advances it, so the time is one frame and not 0. With 59
  // more frames it is 60/60 = 1.0 s, where the slide has x = 1.
  EXPECT_NEAR(a.stateTime(), kFrame, 1e-9);
  world.stepFrames(59);
  EXPECT_NEAR(a.stateTime(), 1.0, 1e-9);
  EXPECT_NEAR(part.localPosition().x, 1.0, 1e-5);

  a.play("C");
  EXPECT_EQ(a.currentState(), "C");
  // play switches at once, without waiting for an update, so the time reads exactly 0 here.
  EXPECT_EQ(a.stateTime(), 0.0);
  world.stepFrames(90);
  EXPECT_NEAR(a.stateTime(), 1.5, 1e-9) << "state time is not wrapped by looping";
  EXPECT_NEAR(part.localScale().x, 2.0, 1e-5) << "1.5 s into a 1 s loop is its midpoint";

  a.play("A");  // from its start again
  world.stepFrame();
  EXPECT_NEAR(part.localPosition().x, kFrame, 1e-5);
}

TEST_F(AnimatorTest, AnUnknownStateOrParameterWarnsNamingTheObjectAndChangesNothing) {
  engine::Animator& a = animator();
  world.stepFrames(10);
  const double before = a.stateTime();
  a.play("Jump");
  a.setBool("isOpen", true);
  EXPECT_FALSE(a.getBool("isOpen"));
  EXPECT_EQ(a.currentState(), "A");
  // Exact comparison holds because no frame is stepped after the time was saved.
  EXPECT_EQ(a.stateTime(), before);
  const auto w = warningLines(world.log());
  // One warning each from play, setBool and getBool, in call order; reading an unknown bool warns
  // as well as writing one.
  ASSERT_EQ(w.size(), 3u);
  for (const auto& line : w) EXPECT_NE(line.find("'Rig'"), std::string::npos) << line;
  EXPECT_NE(w[0].find("'Jump'"), std::string::npos) << w[0];
  EXPECT_NE(w[1].find("'isOpen'"), std::string::npos) << w[1];
}

TEST_F(AnimatorTest, TransitionsFollowTheirBoolParameter) {
  engine::Animator& a = animator();
  world.stepFrame();
  a.setBool("go", true);
  EXPECT_TRUE(a.getBool("go"));
  EXPECT_EQ(a.currentState(), "A") << "transitions are taken by the update, not by setBool";
  world.stepFrame();
  EXPECT_EQ(a.currentState(), "B");
  // The update takes the transition first and then advances the new state, so B already has one
  // frame of time.
  EXPECT_NEAR(a.stateTime(), kFrame, 1e-9);
  world.stepFrames(5);
  EXPECT_EQ(a.currentState(), "B") << "a transition whose condition still holds is not taken again";
  a.setBool("go", false);
  world.stepFrame();
  EXPECT_EQ(a.currentState(), "A");
}

TEST_F(AnimatorTest, TheOldStateExitsBeforeTheNewOneEntersOnPlayAndOnTransition) {
  std::vector<std::string> journal;
  engine::Animator& a = animator();
  // Each state gets its own recorder, all writing to the same journal, so exits and enters
  // interleave in true call order.
  for (const char* s : {"A", "B", "C"}) a.addStateBehaviour(s, std::make_shared<Recorder>(journal));
  world.stepFrame();
  a.setBool("go", true);
  world.stepFrame();
  a.play("C");
  a.play("C");  // replaying the current state restarts it
  EXPECT_EQ(journal,
            (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B", "enter C", "exit C", "enter C"}));
}

TEST_F(AnimatorTest, AHookThatPlaysAnotherStateEndsTheEnterItInterrupted) {
  std::vector<std::string> journal;
  engine::Animator& a = animator();
  // Behaviours of a state are told in the order they were added, so this one, which plays C, must
  // be added before the plain recorder below.
  a.addStateBehaviour("B", std::make_shared<Recorder>(journal, "C"));
  a.addStateBehaviour("B", std::make_shared<Recorder>(journal));  // never told: B was left before its turn
  a.addStateBehaviour("C", std::make_shared<Recorder>(journal));
  // Enters A first, which has no recorder, so the journal starts with B.
  world.stepFrame();
  a.play("B");
  EXPECT_EQ(a.currentState(), "C");
  // Trace: the first recorder writes "enter B" and plays C inside its hook; leaving B tells both
  // recorders, giving two "exit B"; then C is entered. Back in the outer enter, B is no longer
  // current, so the second recorder is skipped. An exit hook can therefore run without a matching
  // enter.
  EXPECT_EQ(journal, (std::vector<std::string>{"enter B", "exit B", "exit B", "enter C"}));
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhileApplyRootMotionIsOn) {
  engine::Animator& a = animator();
  // A yaw of 90 degrees turns the object's +z to the world's +x, so the walk should show up in x
  // and leave z at 0.
  root.setLocalEulerAngles({0, 90, 0});  // facing +x: root motion is in the object's own frame
  // Keeps the B to A transition from firing on the first update after play.
  a.setBool("go", true);
  a.play("B");
  world.stepFrames(30);
  // Root motion is off unless switched on, so half a second of walking moves nothing.
  EXPECT_EQ(root.localPosition(), Vec3::zero());
  a.setApplyRootMotion(true);
  world.stepFrames(30);
  // 30 frames at 2 m/s are 0.5 s x 2 = 1 m; the frames before the switch are not made up
  // afterwards.
  EXPECT_NEAR(root.localPosition().x, 1.0, 1e-4);
  EXPECT_NEAR(root.localPosition().z, 0.0, 1e-4);
  a.play("C");  // a state without root motion stands still, whatever the switch says
  world.stepFrames(30);
  EXPECT_NEAR(root.localPosition().x, 1.0, 1e-4);
}

TEST_F(AnimatorTest, AStateBehaviourCanSwitchRootMotionOffForItsState) {
  engine::Animator& a = animator();
  // Turned on first, so that the false read below can come only from the enter hook.
  a.setApplyRootMotion(true);
  a.setBool("go", true);
  a.addStateBehaviour("B", std::make_shared<RootMotionOff>());
  a.play("B");
  // Enter hooks run inside play, so the switch has changed before any frame is stepped.
  EXPECT_FALSE(a.applyRootMotion());
  world.stepFrames(30);
  // With the switch left on, these 30 frames would have carried the object 1 m.
  EXPECT_EQ(root.localPosition(), Vec3::zero());
  a.play("C");
  EXPECT_TRUE(a.applyRootMotion());
}

TEST_F(AnimatorTest, AnInactiveAnimatorDoesNotAdvanceAndKeepsItsStateAndTime) {
  engine::Animator& a = animator();
  auto& system = world.system<engine::AnimatorSystem>();
  world.stepFrames(30);
  root.setActive(false);
  // Deactivating the object takes its animator out of the count at once, with no frame in between.
  EXPECT_EQ(system.activeCount(), 0u);
  world.stepFrames(30);
  EXPECT_NEAR(a.stateTime(), 0.5, 1e-9);
  EXPECT_NEAR(part.localPosition().x, 0.5, 1e-5);
  root.setActive(true);
  a.setEnabled(false);  // a disabled animator stands still too
  world.stepFrames(30);
  EXPECT_NEAR(a.stateTime(), 0.5, 1e-9);
  a.setEnabled(true);
  world.stepFrames(30);
  // 120 frames have been stepped, but 30 passed while inactive and 30 while disabled, so 60 count:
  // 1.0 s. Time resumes from 0.5 s and A is not restarted.
  EXPECT_NEAR(a.stateTime(), 1.0, 1e-9);
  EXPECT_NEAR(part.localPosition().x, 1.0, 1e-5);
}

TEST_F(AnimatorTest, ADestroyedAnimatorLeavesTheSystem) {
  animator();
  SceneObject& other = world.createObject("Other");
  other.addChild("Part");
  other.addComponent<engine::Animator>(abc());
  auto& system = world.system<engine::AnimatorSystem>();
  // Animators are counted as soon as they are added, before any frame.
  EXPECT_EQ(system.activeCount(), 2u);
  root.destroy();
  // destroy takes effect at the end of a frame, so the count is read after stepping.
  world.stepFrames(2);
  EXPECT_EQ(system.activeCount(), 1u);
}

TEST_F(AnimatorTest, AMissingChildWarnsOnceAndTheOtherTracksStillPlay) {
  AnimatorController c = abc();
  // Added to A, the default state, so the track with no matching child is in use from the first
  // update on.
  c.states[0].clip.tracks.push_back(Track{"Nowhere/Arm", Channel::Rotation, false, {{0, {0, 90, 0}}}});
  animator(std::move(c));
  world.stepFrames(60);
  const auto w = warningLines(world.log());
  // After 60 frames there is still a single warning: a missing target is reported once, not per
  // frame.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find("'Nowhere/Arm'"), std::string::npos) << w[0];
  EXPECT_NE(w[0].find("'Rig'"), std::string::npos) << w[0];
  EXPECT_NEAR(part.localPosition().x, 1.0, 1e-5);
}

// One way to spoil a valid controller. The description also becomes the test's name, and the
// message is a fragment that the exception text must contain.
struct BrokenController {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*breakIt)(AnimatorController&);
  const char* message;
};

// GoogleTest finds this overload by argument lookup and prints the description instead of the
// struct's raw bytes.
void PrintTo(const BrokenController& b, std::ostream* os) { *os << b.what; }

class AnimatorValidation : public ::testing::TestWithParam<BrokenController> {};

TEST_P(AnimatorValidation, IsRefusedWithAMessageAndTheAnimatorKeepsItsController) {
  World world;
  SceneObject& o = world.createObject("Rig");
  o.addChild("Part");
  // The animator starts with a valid controller, so there is something to keep when the broken one
  // is refused.
  auto& a = o.addComponent<engine::Animator>(abc());
  AnimatorController broken = abc();
  GetParam().breakIt(broken);
  try {
    a.setController(std::move(broken));
    FAIL() << "accepted a controller where " << GetParam().what;
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  EXPECT_EQ(a.controller().states.size(), 3u);
  // Stepping shows that the kept controller still runs: the first update enters its default state
  // as usual.
  world.stepFrame();
  EXPECT_EQ(a.currentState(), "A");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AnimatorValidation,
    ::testing::Values(BrokenController{"two states share a name", [](AnimatorController& c) { c.states[1].name = "A"; },
                                       "two states are named 'A'"},
                      BrokenController{"a transition leads nowhere",
                                       [](AnimatorController& c) { c.transitions[0].to = "Z"; }, "leads to 'Z'"},
                      BrokenController{"a transition tests an undeclared bool",
                                       [](AnimatorController& c) { c.transitions[1].parameter = "isOpen"; },
                                       "'isOpen'"},
                      BrokenController{"the default state is unknown",
                                       [](AnimatorController& c) { c.defaultState = "Q"; }, "default state 'Q'"},
                      BrokenController{"keys are out of order",
                                       [](AnimatorController& c) {
                                         // Both new times, 1.5 and 1.0, lie inside the 2 s clip,
                                         // so order is the one rule broken and no other check can
                                         // answer first.
                                         auto& keys = c.states[0].clip.tracks[0].keys;
                                         keys[0].time = 1.5f;
                                         keys[1].time = 1.0f;
                                       },
                                       "out of time order"},
                      BrokenController{"a key lies past the clip's end",
                                       [](AnimatorController& c) { c.states[0].clip.length = 1; }, "outside the clip"},
                      BrokenController{"a looping clip has no length",
                                       [](AnimatorController& c) { c.states[2].clip.length = 0; }, "needs a length"},
                      BrokenController{"a looping state names a next state",
                                       [](AnimatorController& c) { c.states[2].next = "A"; }, "never ends"}),
    [](const auto& param) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique, so descriptions must still differ after the replacement. "a key lies past the
      // clip's end" becomes "a_key_lies_past_the_clip_s_end".
      std::string name = param.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(AnimatorStateBehaviour, AddingToAnUnknownStateIsRefused) {
  World world;
  auto& a = world.createObject("Rig").addComponent<engine::Animator>(abc());
  // Unlike play, which only warns about an unknown state, adding a behaviour to one throws.
  EXPECT_THROW(a.addStateBehaviour("Walk", std::make_shared<RootMotionOff>()), std::invalid_argument);
}

}  // namespace
