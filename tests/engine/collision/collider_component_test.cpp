// Colliders on scene objects in a real World with frames stepped by hand: volume calls on both sides however an
// object moved, leaving by deactivation, disabling and destruction, handlers that change the scene in the middle
// of a delivery, tags, bad values, ray casts through volumes and onto rigid bodies, debug lines, and where the
// calls fall in the frame.
#include "engine/collision/collider_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/probe.h"
#include "engine/collision/collision_system.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Records "<label>.<call> <other collider's object>" for each volume call (and "<label>.physics" when asked),
// keeps every argument, and runs an optional action after recording, to change the scene from inside a handler.
class VolumeProbe : public Behaviour {
 public:
  VolumeProbe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

  void onPhysicsStep() override {
    if (recordPhysics) journal_->push_back(label_ + ".physics");
  }
  void onVolumeEnter(Collider& other) override { record("enter", other, onEnter); }
  void onVolumeStay(Collider& other) override { record("stay", other, onStay); }
  void onVolumeExit(Collider& other) override { record("exit", other, onExit); }

  bool recordPhysics = false;
  bool recordTag = false;  // appends " #<the other collider's tag>"
  std::function<void(Collider&)> onEnter, onStay, onExit;
  std::vector<Collider*> others;

 private:
  void record(const char* call, Collider& other, const std::function<void(Collider&)>& then) {
    std::string line = label_ + "." + call + " " + other.object().name();
    if (recordTag) line += " #" + other.tag();
    journal_->push_back(line);
    others.push_back(&other);
    if (then) then(other);
  }

  Journal* journal_;
  std::string label_;
};

constexpr Vec3 kInside{0.5f, 0, 0};
constexpr Vec3 kOutside{10, 0, 0};
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Runs frames until `n` more physics steps have run; the frame of the last one runs to its end.
void physicsSteps(World& world, int n) {
  const uint64_t target = world.clock().physicsSteps() + uint64_t(n);
  while (world.clock().physicsSteps() < target) world.stepFrame();
}

// A desk with a 2 m trigger volume at the origin and a walker (a 0.5 m sphere) under a group object, outside it.
struct Hall {
  World world;
  Journal journal;
  SceneObject& desk = world.createObject("Desk");
  BoxCollider& deskVolume = desk.addComponent<BoxCollider>(Vec3{2, 2, 2});
  VolumeProbe& deskProbe = desk.addComponent<VolumeProbe>(journal, "desk");
  SceneObject& group = world.createObject("Group");
  SceneObject& walker = group.addChild("Walker");
  SphereCollider& walkerBody = walker.addComponent<SphereCollider>(0.5f);
  VolumeProbe& walkerProbe = walker.addComponent<VolumeProbe>(journal, "walker");
  CollisionSystem& collision = world.system<CollisionSystem>();

  Hall() {
    deskVolume.setTrigger(true);
    walker.setPosition(kOutside);
  }

  void physicsSteps(int n) { engine::physicsSteps(world, n); }
  Journal take() {
    Journal out;
    out.swap(journal);
    return out;
  }
  // The walker inside the desk's volume, its enter delivered and forgotten.
  void walkIn() {
    walker.setPosition(kInside);
    physicsSteps(1);
    ASSERT_EQ(take(), (Journal{"desk.enter Walker", "walker.enter Desk"}));
  }
};

Journal only(const Journal& j, const std::string& part) {
  Journal out;
  for (const auto& line : j)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

TEST(CollisionSystemVolumes, EnterStayExitReachBothSidesWithTheOtherCollider) {
  Hall h;
  h.physicsSteps(2);
  EXPECT_TRUE(h.journal.empty());

  h.walker.setPosition(kInside);
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.enter Walker", "walker.enter Desk"}));
  h.physicsSteps(2);
  EXPECT_EQ(h.take(), (Journal{"desk.stay Walker", "walker.stay Desk", "desk.stay Walker", "walker.stay Desk"}));
  h.walker.setPosition(kOutside);
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.exit Walker", "walker.exit Desk"}));
  h.physicsSteps(3);
  EXPECT_TRUE(h.journal.empty());

  // The volume heard about the walker's collider, the walker about the volume's; the game tells them apart by
  // isTrigger.
  ASSERT_EQ(h.deskProbe.others.size(), 4u);
  ASSERT_EQ(h.walkerProbe.others.size(), 4u);
  for (Collider* c : h.deskProbe.others) EXPECT_EQ(c, &h.walkerBody);
  for (Collider* c : h.walkerProbe.others) EXPECT_EQ(c, &h.deskVolume);
  EXPECT_TRUE(h.walkerProbe.others[0]->isTrigger());
  EXPECT_FALSE(h.deskProbe.others[0]->isTrigger());
}

// Whatever moves the collider's object into the volume, the next physics step sees it: the pose is read from
// the object's world transform (position, rotation and lossy scale through its parents).
TEST(CollisionSystemVolumes, ColliderEntersHoweverItsObjectWasMoved) {
  struct Case {
    const char* what;
    Vec3 cartAt;
    Vec3 crateLocal;
    std::function<void(SceneObject& cart, SceneObject& crate)> move;
  };
  const Case cases[] = {
      {"its own position set",
       {3, 0, 0},
       {3, 0, 0},
       [](SceneObject&, SceneObject& crate) { crate.setPosition(kInside); }},
      {"its parent moved",
       {3, 0, 0},
       {3, 0, 0},
       [](SceneObject& cart, SceneObject&) {
         cart.setPosition({-2.5f, 0, 0});
       }},
      {"its parent turned about its own origin",
       {3, 0, 0},
       {3, 0, 0},
       [](SceneObject& cart, SceneObject&) {
         cart.setLocalRotation(Quat::euler(0, 180, 0));  // the crate swings from x = 6 to x = 0
       }},
      {"its parent scaled up",
       {4, 0, 0},
       {0, 0, 0},
       [](SceneObject& cart, SceneObject&) {
         cart.setLocalScale({8, 8, 8});  // the sphere's radius grows from 0.5 to 4 and reaches past x = 1
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hall h;
    SceneObject& cart = h.world.createObject("Cart");
    cart.setPosition(c.cartAt);
    SceneObject& crate = cart.addChild("Crate");
    crate.setLocalPosition(c.crateLocal);
    crate.addComponent<SphereCollider>(0.5f);
    crate.addComponent<VolumeProbe>(h.journal, "crate");
    h.physicsSteps(1);
    EXPECT_TRUE(h.journal.empty());
    c.move(cart, crate);
    h.physicsSteps(1);
    EXPECT_EQ(h.take(), (Journal{"desk.enter Crate", "crate.enter Desk"}));
  }
}

// A collider that stops taking part leaves every volume at once, with one exit to the other side; the collision
// world's own exit for the removed collider, a step later, must not be delivered a second time.
TEST(CollisionSystemVolumes, LeavingGivesTheVolumeOneExit) {
  struct Case {
    const char* what;
    std::function<void(Hall&)> leave;
    bool atOnce;           // the exit comes inside the call that made it leave (else at the end of the frame)
    bool walkerHearsExit;  // its behaviours still run, so they hear it too
  };
  const Case cases[] = {
      {"its object deactivated", [](Hall& h) { h.walker.setActive(false); }, true, false},
      {"its parent deactivated", [](Hall& h) { h.group.setActive(false); }, true, false},
      {"the collider disabled alone", [](Hall& h) { h.walkerBody.setEnabled(false); }, true, true},
      {"its object destroyed", [](Hall& h) { h.walker.destroy(); }, false, false},
      {"its parent destroyed", [](Hall& h) { h.group.destroy(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hall h;
    ASSERT_NO_FATAL_FAILURE(h.walkIn());
    c.leave(h);
    if (!c.atOnce) {
      EXPECT_TRUE(only(h.journal, "exit").empty());
      h.world.stepFrame();
    }
    Journal expected{"desk.exit Walker"};
    if (c.walkerHearsExit) expected.push_back("walker.exit Desk");
    EXPECT_EQ(only(h.take(), "exit"), expected);
    EXPECT_EQ(h.collision.colliderCount(), 1u);
    h.physicsSteps(3);
    EXPECT_TRUE(h.journal.empty());
  }
}

TEST(CollisionSystemVolumes, ReactivatedColliderEntersAgainAfterASingleExit) {
  Hall h;
  ASSERT_NO_FATAL_FAILURE(h.walkIn());
  const ColliderId before = h.walkerBody.colliderId();
  h.walker.setActive(false);
  h.walker.setActive(true);  // between two steps: the world sees a removal and a new collider
  EXPECT_EQ(h.take(), (Journal{"desk.exit Walker"}));
  EXPECT_NE(h.walkerBody.colliderId(), before);
  EXPECT_EQ(h.collision.find(before), nullptr);
  EXPECT_EQ(h.collision.find(h.walkerBody.colliderId()), &h.walkerBody);
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.enter Walker", "walker.enter Desk"}));
}

// Handlers that change the scene during an enter. Destruction is deferred: the destroyed object hears nothing
// more at once, the other side still hears about it until it is freed at the end of the frame and then gets its
// exit. Deactivation ends the pair inside the handler. A side only ever hears an exit after its enter.
TEST(CollisionSystemVolumes, EnterHandlersMayDestroyOrDeactivateEitherSide) {
  struct Case {
    const char* what;
    std::function<void(Hall&)> arm;
    Journal expected;  // over the step of the enter and the rest of its frame, then three more steps
  };
  const Case cases[] = {
      {"the volume destroys the walker",
       [](Hall& h) { h.deskProbe.onEnter = [](Collider& other) { other.object().destroy(); }; },
       {"desk.enter Walker", "desk.exit Walker"}},
      {"the walker destroys itself",
       [](Hall& h) { h.walkerProbe.onEnter = [&h](Collider&) { h.walker.destroy(); }; },
       {"desk.enter Walker", "walker.enter Desk", "desk.exit Walker"}},
      {"the volume destroys itself",
       [](Hall& h) { h.deskProbe.onEnter = [&h](Collider&) { h.desk.destroy(); }; },
       {"desk.enter Walker", "walker.enter Desk", "walker.exit Desk"}},
      {"the walker destroys the volume",
       [](Hall& h) { h.walkerProbe.onEnter = [](Collider& other) { other.object().destroy(); }; },
       {"desk.enter Walker", "walker.enter Desk", "walker.exit Desk"}},
      {"the volume deactivates the walker",
       [](Hall& h) { h.deskProbe.onEnter = [](Collider& other) { other.object().setActive(false); }; },
       {"desk.enter Walker", "desk.exit Walker"}},
      {"the volume deactivates itself",
       [](Hall& h) { h.deskProbe.onEnter = [&h](Collider&) { h.desk.setActive(false); }; },
       {"desk.enter Walker"}},
      {"the walker deactivates the volume",
       [](Hall& h) { h.walkerProbe.onEnter = [](Collider& other) { other.object().setActive(false); }; },
       {"desk.enter Walker", "walker.enter Desk", "walker.exit Desk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hall h;
    c.arm(h);
    h.walker.setPosition(kInside);
    h.physicsSteps(4);
    EXPECT_EQ(h.take(), c.expected);
  }
}

// Two walkers enter in the same step; the first one's enter handler destroys the second, which then hears
// nothing, while the volume, which still hears about it, gets its exit when it is freed.
TEST(CollisionSystemVolumes, ColliderDestroyedEarlierInADeliveryHearsNothingMore) {
  Hall h;
  SceneObject& second = h.world.createObject("Second");
  second.setPosition(kOutside);
  second.addComponent<SphereCollider>(0.5f);
  h.walkerProbe.onEnter = [&second](Collider&) { second.destroy(); };
  second.addComponent<VolumeProbe>(h.journal, "second");
  h.walker.setPosition(kInside);
  second.setPosition({-0.5f, 0, 0});
  h.physicsSteps(3);
  EXPECT_EQ(h.take(), (Journal{"desk.enter Walker", "walker.enter Desk", "desk.enter Second", "desk.exit Second",
                               "desk.stay Walker", "walker.stay Desk", "desk.stay Walker", "walker.stay Desk"}));
}

TEST(CollisionSystemVolumes, TemplateInstantiatedByAHandlerEntersFromTheNextStep) {
  Hall h;
  const TemplateRef tray = makeTemplate("Tray", [&h](SceneObject& root) {
    root.addComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
    root.addComponent<VolumeProbe>(h.journal, "tray");
  });
  h.deskProbe.onEnter = [&h, tray](Collider& other) {
    if (other.object().name() == "Walker") h.world.instantiate(tray, {-0.5f, 0, 0});
  };
  h.walker.setPosition(kInside);
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.enter Walker", "walker.enter Desk"}));
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.enter Tray", "tray.enter Desk", "desk.stay Walker", "walker.stay Desk"}));
}

// A handler that deactivates a volume while the exits of a leaving collider are delivered: every ending pair is
// delivered once, and the deactivated volume hears nothing more.
TEST(CollisionSystemVolumes, ExitHandlerDeactivatingAnotherVolumeIsSafe) {
  Hall h;
  SceneObject& gate = h.world.createObject("Gate");
  gate.addComponent<BoxCollider>(Vec3{2, 2, 2}).setTrigger(true);
  VolumeProbe& gateProbe = gate.addComponent<VolumeProbe>(h.journal, "gate");
  gate.setPosition({2.5f, 0, 0});      // x = 1.5..3.5, clear of the desk's volume
  h.walker.setPosition({1.2f, 0, 0});  // x = 0.7..1.7, in both volumes
  h.physicsSteps(2);
  h.take();
  h.deskProbe.onExit = [&gate](Collider&) { gate.setActive(false); };
  h.walkerBody.setEnabled(false);  // its object stays active, so the walker hears its exits too
  EXPECT_EQ(h.take(), (Journal{"desk.exit Walker", "walker.exit Desk", "walker.exit Gate"}));
  EXPECT_EQ(gateProbe.others.size(), 2u);  // its enter and one stay, nothing after
  h.physicsSteps(2);
  EXPECT_TRUE(h.journal.empty());
}

TEST(CollisionSystemVolumes, OtherSideSeesTheObjectsCurrentTag) {
  Hall h;
  h.deskProbe.recordTag = true;
  h.walker.setTag("Passenger");
  h.walker.setPosition(kInside);
  h.physicsSteps(1);
  EXPECT_EQ(only(h.take(), "desk."), (Journal{"desk.enter Walker #Passenger"}));
  h.walker.setTag("Staff");
  h.physicsSteps(1);
  EXPECT_EQ(only(h.take(), "desk."), (Journal{"desk.stay Walker #Staff"}));
  // The collision world's copy follows too.
  const CollisionWorld& cw = h.collision.collisionWorld();
  EXPECT_EQ(cw.tagName(cw.collider(h.walkerBody.colliderId()).tag), "Staff");
  EXPECT_TRUE(h.walkerBody.compareTag("Staff"));
}

// The calls come in the physics steps, 50 a second, each after every behaviour's onPhysicsStep.
TEST(CollisionSystemVolumes, CallsComeInPhysicsStepsAfterOnPhysicsStep) {
  Hall h;
  h.deskProbe.recordPhysics = true;
  h.walkerProbe.recordPhysics = true;
  h.walker.setPosition(kInside);
  h.world.stepFrame();  // 1/60 s: no physics step is due yet
  EXPECT_TRUE(h.journal.empty());
  h.world.stepFrame();  // 2/60 s: the first step (0.02 s)
  EXPECT_EQ(h.take(), (Journal{"desk.physics", "walker.physics", "desk.enter Walker", "walker.enter Desk"}));
  h.world.stepFrames(60);
  Journal expected;
  for (int i = 0; i < 50; ++i)
    expected.insert(expected.end(), {"desk.physics", "walker.physics", "desk.stay Walker", "walker.stay Desk"});
  EXPECT_EQ(h.take(), expected);
}

TEST(CollisionSystemVolumes, ChangedSettingsApplyFromTheNextStep) {
  Hall h;
  ASSERT_NO_FATAL_FAILURE(h.walkIn());
  h.deskVolume.setTrigger(false);  // two solid colliders: no volume
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.exit Walker", "walker.exit Desk"}));
  h.deskVolume.setTrigger(true);
  h.deskVolume.setSize({0.2f, 0.2f, 0.2f});
  h.deskVolume.setCenter({-1, 0, 0});  // x = -1.1..-0.9, clear of the walker's sphere at 0..1
  h.physicsSteps(1);
  EXPECT_TRUE(h.journal.empty());
  h.deskVolume.setCenter({0.4f, 0, 0});  // x = 0.3..0.5
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.enter Walker", "walker.enter Desk"}));
  h.walkerBody.setRadius(0.05f);
  h.walker.setPosition({0.45f, 0, 0});  // x = 0.4..0.5, inside the box
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.stay Walker", "walker.stay Desk"}));
}

// --- Bad values -------------------------------------------------------------------------------------------------

TEST(CollisionSystemErrors, BadSettingsThrowAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(Hall&)> change;
  };
  const Case cases[] = {
      {"negative box size",
       [](Hall& h) {
         h.deskVolume.setSize({2, -1, 2});
       }},
      {"NaN box size",
       [](Hall& h) {
         h.deskVolume.setSize({kNan, 2, 2});
       }},
      {"infinite centre",
       [](Hall& h) {
         h.deskVolume.setCenter({kInf, 0, 0});
       }},
      {"negative radius", [](Hall& h) { h.walkerBody.setRadius(-0.5f); }},
      {"NaN radius", [](Hall& h) { h.walkerBody.setRadius(kNan); }},
      {"layer 32", [](Hall& h) { h.deskVolume.setLayer(32); }},
      {"layer -1", [](Hall& h) { h.walkerBody.setLayer(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool takingPart : {true, false}) {
      Hall h;
      if (!takingPart) {
        h.desk.setActive(false);
        h.walker.setActive(false);
      }
      const ColliderShape deskShape = h.deskVolume.shape();
      const ColliderShape walkerShape = h.walkerBody.shape();
      EXPECT_THROW(c.change(h), std::invalid_argument);
      EXPECT_EQ(h.deskVolume.shape().size, deskShape.size);
      EXPECT_EQ(h.deskVolume.shape().center, deskShape.center);
      EXPECT_EQ(h.walkerBody.shape().radius, walkerShape.radius);
      EXPECT_EQ(h.deskVolume.layer(), kDefaultLayer);
      EXPECT_EQ(h.walkerBody.layer(), kDefaultLayer);
      if (takingPart) {
        const CollisionWorld& cw = h.collision.collisionWorld();
        EXPECT_EQ(cw.collider(h.deskVolume.colliderId()).shape.size, deskShape.size);
        EXPECT_EQ(cw.collider(h.walkerBody.colliderId()).shape.radius, walkerShape.radius);
      }
    }
  }
}

TEST(CollisionSystemErrors, BadShapeInTheConstructorAddsNoComponent) {
  World w;
  SceneObject& o = w.createObject("Box");
  EXPECT_THROW(o.addComponent<BoxCollider>(Vec3{1, -1, 1}), std::invalid_argument);
  EXPECT_THROW(o.addComponent<SphereCollider>(-1.0f), std::invalid_argument);
  EXPECT_TRUE(o.components().empty());
}

// Code that puts an object at a NaN position must not stop the game in the physics step: the collider sits out
// (its volumes end as for any exit), one error says why, and it takes part again once the pose is finite.
TEST(CollisionSystemErrors, NonFinitePoseSitsOutWithOneLoggedError) {
  Hall h;
  ASSERT_NO_FATAL_FAILURE(h.walkIn());
  h.world.log().drain();
  h.walker.setPosition({kNan, 0, 0});
  h.physicsSteps(3);
  EXPECT_EQ(h.take(), (Journal{"desk.exit Walker", "walker.exit Desk"}));
  const auto lines = h.world.log().drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("'Walker'"), std::string::npos);
  h.walker.setPosition(kInside);
  h.physicsSteps(1);
  EXPECT_EQ(h.take(), (Journal{"desk.enter Walker", "walker.enter Desk"}));
}

// --- Rigid bodies and ray casts ---------------------------------------------------------------------------------

// A car (with a Rigidbody) whose door is a child collider, a trigger volume in front of it, and a wall behind the
// origin with no body.
struct Street {
  World world;
  Journal journal;
  SceneObject& car = world.createObject("Car");
  Rigidbody& body = car.addComponent<Rigidbody>();
  SceneObject& door = car.addChild("Door");
  BoxCollider& doorBox = door.addComponent<BoxCollider>(Vec3{1, 1, 1});
  SceneObject& gate = world.createObject("Gate");
  BoxCollider& gateVolume = gate.addComponent<BoxCollider>(Vec3{2, 2, 2});
  SceneObject& wall = world.createObject("Wall");
  BoxCollider& wallBox = wall.addComponent<BoxCollider>(Vec3{4, 4, 1});
  CollisionSystem& collision = world.system<CollisionSystem>();

  Street() {
    car.setPosition({0, 0, 5});
    gateVolume.setTrigger(true);
    gate.setPosition({0, 0, 2});  // spans z = 1..3, between the origin and the door
    wall.setPosition({0, 0, -5});
  }
};

TEST(CollisionSystemRaycast, HitOnABodysChildReportsTheBodyThroughTheVolume) {
  Street s;
  const auto hit = s.collision.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &s.doorBox);
  EXPECT_EQ(hit->rigidbody, &s.body);
  EXPECT_EQ(&hit->object(), &s.door);
  EXPECT_EQ(&hit->reportedObject(), &s.car);
  EXPECT_FLOAT_EQ(hit->distance, 4.5f);
  EXPECT_EQ(hit->point, (Vec3{0, 0, 4.5f}));
  EXPECT_EQ(hit->normal, (Vec3{0, 0, -1}));
  EXPECT_EQ(s.doorBox.attachedRigidbody(), &s.body);
  EXPECT_EQ(s.gateVolume.attachedRigidbody(), nullptr);

  const auto wallHit = s.collision.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(wallHit.has_value());
  EXPECT_EQ(wallHit->collider, &s.wallBox);
  EXPECT_EQ(wallHit->rigidbody, nullptr);
  EXPECT_EQ(&wallHit->reportedObject(), &s.wall);

  EXPECT_FALSE(s.collision.raycast({0, 0, 0}, {0, 0, 1}, 4.0f).has_value());  // stops short of the door
  EXPECT_FALSE(s.collision.raycast({0, 0, 0}, {1, 0, 0}).has_value());
}

// The ray sees the scene as it is now, not as the last physics step left it: code moves things in onFrame and
// casts the view ray in the same frame.
TEST(CollisionSystemRaycast, SeesMovesReparentingAndLayersMadeSinceTheLastStep) {
  Street s;
  s.world.stepFrames(2);
  s.wall.setPosition({0, 0, -3});
  auto hit = s.collision.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_FLOAT_EQ(hit->distance, 2.5f);

  s.wall.setParent(&s.car);  // keeps its world pose, now part of the car's body
  hit = s.collision.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(&hit->object(), &s.wall);
  EXPECT_EQ(&hit->reportedObject(), &s.car);

  s.wallBox.setLayer(kIgnoreRaycastLayer);
  EXPECT_FALSE(s.collision.raycast({0, 0, 0}, {0, 0, -1}).has_value());
  s.car.setActive(false);  // door and wall leave
  EXPECT_FALSE(s.collision.raycast({0, 0, 0}, {0, 0, 1}).has_value());
}

TEST(CollisionSystemRaycast, BadRayThrows) {
  Street s;
  EXPECT_THROW(s.collision.raycast({0, 0, 0}, {0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(s.collision.raycast({0, 0, 0}, {0, 0, 1}, -1.0f), std::invalid_argument);
}

// Volume calls about a collider of a body also reach the behaviours on the body's object.
TEST(CollisionSystemRaycast, BodyObjectHearsItsChildCollidersVolumes) {
  Street s;
  s.door.addComponent<VolumeProbe>(s.journal, "door");
  s.car.addComponent<VolumeProbe>(s.journal, "car");
  s.gate.addComponent<VolumeProbe>(s.journal, "gate");
  physicsSteps(s.world, 2);
  EXPECT_TRUE(s.journal.empty());
  s.car.setPosition({0, 0, 2.5f});
  physicsSteps(s.world, 1);
  EXPECT_EQ(s.journal, (Journal{"gate.enter Door", "door.enter Gate", "car.enter Gate"}));
}

// A ray cast in onFrame is still among the debug lines when the frame is drawn, and gone a frame later.
TEST(CollisionSystemRaycast, DebugLineOfARayCastInOnFrameLastsUntilTheFrameIsDrawn) {
  Street s;
  testing_support::Journal j;
  auto& caster = s.world.createObject("Caster").addComponent<testing_support::Probe>(j, "caster");
  bool cast = true;
  caster.onFrameDo = [&s, &cast](testing_support::Probe&) {
    if (cast) s.collision.raycast({0, 0, 0}, {0, 0, 1});
    cast = false;
  };
  s.world.stepFrame();
  ASSERT_EQ(s.collision.debugDraw().lines().size(), 1u);
  const DebugLine& line = s.collision.debugDraw().lines()[0];
  EXPECT_EQ(line.to, (Vec3{0, 0, 4.5f}));
  EXPECT_EQ(line.color, DebugColor::green());
  s.world.stepFrame();
  EXPECT_TRUE(s.collision.debugDraw().lines().empty());

  s.collision.debugDraw().line({0, 0, 0}, {1, 0, 0}, DebugColor::white(), 0.5f);  // half a second: 30 frames
  s.world.stepFrames(30);
  EXPECT_EQ(s.collision.debugDraw().lines().size(), 1u);
  s.world.stepFrame();
  EXPECT_TRUE(s.collision.debugDraw().lines().empty());
}

}  // namespace
}  // namespace engine
