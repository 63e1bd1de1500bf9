// The order of the engine systems in the frame update: navigation, animators, tweens, audio, widgets. Each system
// is seen from inside the frame in which it acts: the animator's state hook, the audio output's stop and the
// widget's settle handler note themselves, and each note also records whether the walker has moved (navigation)
// and whether the scaled object has grown (tweens) since onFrame, so the journal reads in the order the systems
// ran. The systems are created in the reverse order, so that only their order decides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// What each hook sees: which systems have acted since onFrame.
struct Observer {
  Journal journal;
  bool armed = false;
  Ref<SceneObject> walker, grower;
  Vec3 walkerAtFrame, scaleAtFrame;
  bool navSeen = false, tweenSeen = false;

  void atFrame() {
    armed = true;
    walkerAtFrame = walker->position();
    scaleAtFrame = grower->localScale();
  }
  void note(const std::string& system) {
    if (!armed) return;
    if (!navSeen && walker->position() != walkerAtFrame) {
      navSeen = true;
      journal.push_back("navigation");
    }
    if (!tweenSeen && grower->localScale() != scaleAtFrame) {
      tweenSeen = true;
      journal.push_back("tweens");
    }
    if (!system.empty()) journal.push_back(system);
  }
};

class NotingOutput final : public AudioOutput {
 public:
  explicit NotingOutput(Observer& o) : o_(&o) {}
  void start(uint64_t, const AudioClip&, float, bool) override {}
  void stop(uint64_t) override { o_->note("audio"); }
  void setVolume(uint64_t, float) override {}
  void setListener(float, bool) override {}

 private:
  Observer* o_;
};

class NotingState : public StateBehaviour {
 public:
  explicit NotingState(Observer& o) : o_(&o) {}
  void onStateEnter(Animator&, const std::string&) override { o_->note("animators"); }

 private:
  Observer* o_;
};

// In its onFrame of the measured frame, sets every system going at once.
class Driver : public Behaviour {
 public:
  Observer* observer = nullptr;
  Animator* animator = nullptr;
  AnimatedView* view = nullptr;
  AudioSource* sound = nullptr;
  int frameToMeasure = 0;

  void onFrame() override {
    const int frame = int(world().frame());
    if (frame == frameToMeasure - 1) sound->play();  // a clip shorter than a frame: it ends in the next update
    if (frame != frameToMeasure) return;
    observer->atFrame();
    animator->setBool("go", true);
    world().system<TweenSystem>().scaleTo(*observer->grower, Vec3{2, 2, 2}, 1.0, Ease::Linear);
    view->show();
  }
};

TEST(SystemOrder, NavigationAnimatorsTweensAudioWidgets) {
  Observer observer;
  NotingOutput output(observer);  // outlives the World, which may stop voices as it goes
  World world;
  world.provide<AudioOutput>(&output);
  world.system<UiSystem>();
  world.system<AudioSystem>();
  world.system<TweenSystem>();
  world.system<AnimatorSystem>();
  world.system<NavigationSystem>();

  world.instantiate(makeTemplate("Level", [](SceneObject& root) {
    root.addComponent<NavSurface>();
    SceneObject& floor = root.addChild("Floor");
    floor.setLocalPosition({10, 0, 5});
    floor.addComponent<NavFloor>(20.0f, 10.0f);
  }));
  SceneObject& walker = world.createObject("Walker");
  walker.setPosition({2, 0, 5});
  walker.addComponent<NavAgentComponent>().setDestination({18, 0, 5});

  SceneObject& grower = world.createObject("Grower");
  AnimatorController controller;
  controller.states = {{"Idle", {}, 0, ""}, {"Go", {}, 0, ""}};
  controller.transitions = {{"Idle", "Go", "go", true}};
  controller.bools = {{"go", false}};
  Animator& animator = grower.addComponent<Animator>(controller);
  animator.addStateBehaviour("Go", std::make_shared<NotingState>(observer));
  AudioSource& sound = grower.addComponent<AudioSource>();
  sound.setClip(AudioClip::make("blip", 22050, {0.0f}));

  SceneObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  AnimatedView& view = canvas.addChild("Panel").addComponent<AnimatedView>();
  view.duration = 0.001f;  // settles in the first update after show()
  view.hideInstant();
  view.addListener([&observer](AnimatedView::State) { observer.note("widgets"); });

  observer.walker = walker;
  observer.grower = grower;
  Driver& driver = world.createObject("Driver").addComponent<Driver>();
  driver.observer = &observer;
  driver.animator = &animator;
  driver.view = &view;
  driver.sound = &sound;
  driver.frameToMeasure = 10;  // the walker has planned its path and is walking by then

  world.stepFrames(10);
  observer.note("");  // a system that acted after every hook still shows, last
  EXPECT_EQ(observer.journal, (Journal{"navigation", "animators", "tweens", "audio", "widgets"}));
}

}  // namespace
}  // namespace engine
