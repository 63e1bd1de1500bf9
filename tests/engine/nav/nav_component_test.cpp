// Navigation on scene objects, with a real World stepping frames: a level's NavSurface builds the mesh from its
// NavFloor and NavObstacle pieces, walkers with a NavAgentComponent walk it and their objects follow. Covers the
// walk itself, the pending / remaining-distance contract, stopping, activation, the level coming and going (and
// being swapped), failed builds, game code moving a walker, and the order in which a batch goes live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/log_lines.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"

namespace engine {
namespace {

using testing_support::errorLines;

constexpr float kInf = NavAgent::kInfinity;

// A 20 x 10 m hall (x 0..20, z 0..10) cut by a wall from z = 0 to z = 7 at x = 10: a walker from the left half
// to the right half has to go round the wall's end, near z = 7.5.
constexpr Vec3 kStart{4, 0, 2};
constexpr Vec3 kGoal{16, 0, 2};

struct LevelLayout {
  bool floor = true;
  bool wallActive = true;
};

TemplateRef levelTemplate(std::string name, LevelLayout layout = {}) {
  return makeTemplate(std::move(name), [layout](SceneObject& root) {
    root.addComponent<NavSurface>();
    if (layout.floor) {
      SceneObject& floor = root.addChild("Floor");
      floor.setLocalPosition({10, 0, 5});
      floor.addComponent<NavFloor>(20.0f, 10.0f);
    }
    SceneObject& wall = root.addChild("Wall");
    wall.setLocalPosition({10, 1, 3.5f});
    wall.addComponent<NavObstacle>(Vec3{1, 2, 7});
    wall.setActive(layout.wallActive);
  });
}

// `setUp` runs inside the template build, before the walker goes live.
TemplateRef walkerTemplate(std::function<void(NavAgentComponent&)> setUp = {}) {
  return makeTemplate("Walker", [setUp](SceneObject& root) {
    NavAgentComponent& agent = root.addComponent<NavAgentComponent>();
    if (setUp) setUp(agent);
  });
}

// Arrival lands exactly on the path's end (nav_agent.h), so nothing short of 0 counts.
bool arrived(const NavAgentComponent& a) { return a.hasPath() && a.remainingDistance() == 0 && a.velocity() == Vec3{}; }

bool inWall(Vec3 p) { return p.x > 9.5f && p.x < 10.5f && p.z < 7.0f; }

// The level and one walker standing at kStart, both live.
class NavComponentTest : public testing::Test {
 protected:
  World world;
  SceneObject* level = &world.instantiate(levelTemplate("Level-1"));
  SceneObject* walkerObject = &world.instantiate(walkerTemplate(), kStart);
  NavAgentComponent* walker = walkerObject->getComponent<NavAgentComponent>();

  NavigationSystem& nav() { return world.system<NavigationSystem>(); }
  // Steps frames until `done` holds or `limit` frames have passed; returns the frames stepped.
  int stepUntil(const std::function<bool()>& done, int limit = 60 * 30) {
    int frames = 0;
    while (!done() && frames < limit) {
      world.stepFrame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(NavComponentTest, WalksRoundTheWallToTheDestinationAndTheObjectFollows) {
  ASSERT_TRUE(nav().hasMesh());
  ASSERT_NE(walker->agent(), nullptr);
  EXPECT_TRUE(walker->isOnNavMesh());
  const float pathLength = nav().mesh()->findPath(kStart, kGoal).length();
  ASSERT_GT(pathLength, 15.0f);  // the straight line is 12 m: the path goes round

  walker->setDestination(kGoal);
  float highestZ = 0;
  const float startYaw = walkerObject->rotation().yawDegrees();
  bool turned = false;
  const int frames = stepUntil([&] {
    const Vec3 p = walkerObject->position();
    EXPECT_FALSE(inWall(p)) << "frame " << world.frame() << " at x " << p.x << " z " << p.z;
    EXPECT_LT(distance(p, walker->agent()->position()), 1e-5f);
    // Yaw only: the object stays upright.
    EXPECT_NEAR((walkerObject->rotation() * Vec3::up()).y, 1.0f, 1e-5f);
    highestZ = std::max(highestZ, p.z);
    turned = turned || std::fabs(walkerObject->rotation().yawDegrees() - startYaw) > 1;
    return arrived(*walker);
  });

  // At the default 3.5 m/s and 8 m/s² with braking: L / v + v / a seconds.
  EXPECT_NEAR(frames, (pathLength / 3.5f + 3.5f / 8) * 60, 1.5);
  EXPECT_LT(distance(walkerObject->position(), kGoal), 2e-3f);
  EXPECT_GT(highestZ, 7.0f);
  EXPECT_TRUE(turned);
  EXPECT_NEAR(walkerObject->rotation().yawDegrees(), walker->agent()->yawDegrees(), 1e-3f);
  // Arrived means it stays, and so does its object.
  const Vec3 at = walkerObject->position();
  world.stepFrames(30);
  EXPECT_EQ(walkerObject->position(), at);
}

// A walker inside a turned, moved level: its local position goes through the parent's transform both ways, and
// rounding there must not look like game code moving it (which would restart it from rest every frame).
TEST(NavComponentInALevel, WalkerUnderATurnedLevelWalksAtFullSpeed) {
  World world;
  const TemplateRef level = makeTemplate("Level-1", [](SceneObject& root) {
    levelTemplate("Level-1")->build(root);
    SceneObject& walker = root.addChild("Walker");
    walker.setLocalPosition(kStart);
    walker.addComponent<NavAgentComponent>();
  });
  SceneObject& root = world.instantiate(level, {3, 0, -2}, Quat::axisAngle(Vec3::up(), 37));
  SceneObject& walkerObject = *root.find("Walker");
  NavAgentComponent& walker = *walkerObject.getComponent<NavAgentComponent>();
  const Vec3 start = root.transformPoint(kStart), goal = root.transformPoint(kGoal);
  const float pathLength = world.system<NavigationSystem>().mesh()->findPath(start, goal).length();
  ASSERT_GT(pathLength, 15.0f);

  walker.setDestination(goal);
  int frames = 0;
  while (!arrived(walker) && frames < 60 * 30) {
    world.stepFrame();
    ++frames;
  }
  EXPECT_NEAR(frames, (pathLength / 3.5f + 3.5f / 8) * 60, 1.5);
  EXPECT_LT(distance(walkerObject.position(), goal), 2e-3f);
  EXPECT_EQ(walker.agent()->planCount(), 1);
}

TEST_F(NavComponentTest, PendingUntilTheNextFrameAndRemainingDistanceShrinksAcrossANewDestination) {
  EXPECT_FALSE(walker->pathPending());
  EXPECT_EQ(walker->remainingDistance(), kInf);

  walker->setDestination(kGoal);
  EXPECT_TRUE(walker->pathPending());
  EXPECT_FALSE(walker->hasPath());
  EXPECT_EQ(walker->remainingDistance(), kInf);
  world.stepFrame();
  EXPECT_FALSE(walker->pathPending());
  EXPECT_TRUE(walker->hasPath());
  EXPECT_LT(walker->remainingDistance(), nav().mesh()->findPath(kStart, kGoal).length());

  float last = walker->remainingDistance();
  for (int i = 0; i < 90; ++i) {
    world.stepFrame();
    ASSERT_LT(walker->remainingDistance(), last) << "frame " << i;
    last = walker->remainingDistance();
  }

  // Somewhere else, mid-walk: pending and unknown again until the next frame plans it, then shrinking.
  const Vec3 newGoal{3, 0, 9};
  walker->setDestination(newGoal);
  EXPECT_TRUE(walker->pathPending());
  EXPECT_EQ(walker->remainingDistance(), kInf);
  EXPECT_EQ(walker->destination(), newGoal);
  world.stepFrame();
  EXPECT_FALSE(walker->pathPending());
  last = walker->remainingDistance();
  ASSERT_LT(last, kInf);
  for (int i = 0; i < 30; ++i) {
    world.stepFrame();
    ASSERT_LT(walker->remainingDistance(), last) << "frame " << i;
    last = walker->remainingDistance();
  }
  stepUntil([&] { return arrived(*walker); });
  EXPECT_LT(distance(walkerObject->position(), newGoal), 2e-3f);
}

TEST_F(NavComponentTest, StoppedStandsStillAndReleasedWalksOn) {
  walker->setDestination(kGoal);
  world.stepFrames(60);
  walker->setStopped(true);
  EXPECT_TRUE(walker->isStopped());
  EXPECT_EQ(walker->velocity(), Vec3{});
  const Vec3 at = walkerObject->position();
  const float left = walker->remainingDistance();
  world.stepFrames(60);
  EXPECT_EQ(walkerObject->position(), at);
  EXPECT_EQ(walker->remainingDistance(), left);  // the path is kept
  EXPECT_TRUE(walker->hasPath());

  walker->setStopped(false);
  world.stepFrame();
  EXPECT_GT(distance(walkerObject->position(), at), 0);
  stepUntil([&] { return arrived(*walker); });
  EXPECT_LT(distance(walkerObject->position(), kGoal), 2e-3f);
}

TEST_F(NavComponentTest, DeactivatingRemovesTheAgentAndReactivatingAddsAFreshOneWhereTheObjectIs) {
  walker->setSpeed(2.5f);
  EXPECT_EQ(walker->agent()->speed(), 2.5f);
  walker->setDestination(kGoal);
  world.stepFrames(30);
  walker->setStopped(true);
  ASSERT_EQ(nav().navWorld()->agentCount(), 1);

  walkerObject->setActive(false);
  EXPECT_EQ(walker->agent(), nullptr);
  EXPECT_EQ(nav().navWorld()->agentCount(), 0);
  EXPECT_EQ(nav().componentCount(), 0u);
  EXPECT_FALSE(walker->hasPath());
  EXPECT_FALSE(walker->pathPending());
  EXPECT_EQ(walker->remainingDistance(), kInf);
  const Vec3 at = walkerObject->position();
  world.stepFrames(30);
  EXPECT_EQ(walkerObject->position(), at);

  // Moved while switched off (above the floor, as a spawner might): the new agent starts there, on the floor.
  walkerObject->setPosition({6, 1.5f, 8});
  walkerObject->setActive(true);
  ASSERT_NE(walker->agent(), nullptr);
  EXPECT_EQ(nav().navWorld()->agentCount(), 1);
  EXPECT_LT(distance(walker->agent()->position(), {6, 0, 8}), 1e-3f);
  EXPECT_EQ(walkerObject->position(), walker->agent()->position());
  // Settings survive; the destination does not.
  EXPECT_EQ(walker->agent()->speed(), 2.5f);
  EXPECT_TRUE(walker->agent()->isStopped());
  EXPECT_FALSE(walker->hasDestination());
  EXPECT_FALSE(walker->hasPath());
  world.stepFrames(30);
  EXPECT_EQ(walkerObject->position(), walker->agent()->position());
  EXPECT_LT(distance(walkerObject->position(), {6, 0, 8}), 1e-3f);

  // Destroying the walker removes its agent the same way (it is deactivated first).
  walkerObject->destroy();
  world.stepFrame();
  EXPECT_EQ(nav().navWorld()->agentCount(), 0);
  EXPECT_EQ(nav().componentCount(), 0u);
}

TEST_F(NavComponentTest, DestroyingTheLevelDropsTheMeshAndTheNextLevelBringsAgentsBack) {
  walker->setDestination(kGoal);
  world.stepFrames(60);
  ASSERT_TRUE(walker->hasPath());

  level->destroy();
  world.stepFrame();  // freed at the end of this frame
  EXPECT_FALSE(nav().hasMesh());
  EXPECT_EQ(nav().surface(), nullptr);
  EXPECT_EQ(walker->agent(), nullptr);
  EXPECT_FALSE(walker->isOnNavMesh());
  const Vec3 at = walkerObject->position();
  walker->setDestination({3, 0, 9});  // kept for a mesh to come, but nothing to walk now
  for (int i = 0; i < 30; ++i) {
    world.stepFrame();
    ASSERT_FALSE(walker->pathPending());
    ASSERT_FALSE(walker->hasPath());
    ASSERT_EQ(walker->remainingDistance(), kInf);
    ASSERT_EQ(walkerObject->position(), at);
  }

  // The next level: the walker gets an agent where it stands and plans what it was last asked.
  world.instantiate(levelTemplate("Level-2"));
  ASSERT_NE(walker->agent(), nullptr);
  EXPECT_TRUE(walker->pathPending());
  stepUntil([&] { return arrived(*walker); });
  EXPECT_LT(distance(walkerObject->position(), {3, 0, 9}), 2e-3f);
}

TEST_F(NavComponentTest, NextLevelInstantiatedBeforeTheOldOneIsFreedKeepsItsMesh) {
  // The usual swap from a hook: destroy the old level (freed at the end of the frame), build the next one now.
  // The next level has no wall, so the walk is straight.
  level->destroy();
  SceneObject& next = world.instantiate(levelTemplate("Level-2", {.wallActive = false}));
  walker->setDestination(kGoal);
  world.stepFrame();
  ASSERT_TRUE(nav().hasMesh());
  EXPECT_EQ(nav().surface(), next.getComponent<NavSurface>());
  const int frames = 1 + stepUntil([&] { return arrived(*walker); });
  EXPECT_NEAR(frames, (12 / 3.5f + 3.5f / 8) * 60, 1.5);
  EXPECT_LT(distance(walkerObject->position(), kGoal), 2e-3f);
  EXPECT_EQ(errorLines(world.log()).size(), 0u);

  next.destroy();
  world.stepFrame();
  EXPECT_FALSE(nav().hasMesh());
}

TEST_F(NavComponentTest, WalkerMovedByGameCodeWalksOnFromThere) {
  walker->setDestination(kGoal);
  world.stepFrames(30);
  // Put it past the wall, a little above the floor: the agent follows at the next update and plans from there.
  walkerObject->setPosition({13, 0.5f, 4});
  world.stepFrame();
  EXPECT_LT(distance(walker->agent()->position(), {13, 0, 4}), 0.1f);
  EXPECT_EQ(walkerObject->position(), walker->agent()->position());
  EXPECT_TRUE(walker->hasPath());
  EXPECT_LT(walker->remainingDistance(), distance({13, 0, 4}, kGoal));
  const int frames = stepUntil([&] { return arrived(*walker); });
  EXPECT_LT(distance(walkerObject->position(), kGoal), 2e-3f);
  EXPECT_LT(frames, 3 * 60);  // from near (13, 4), not round the wall again

  // A move off the mesh cannot be followed: a warning, and the object goes back on its agent.
  const Vec3 at = walkerObject->position();
  walkerObject->setPosition({40, 0, 40});
  world.stepFrame();
  EXPECT_EQ(walkerObject->position(), at);
  ASSERT_FALSE(world.log().kept().empty());
  const LogLine& last = world.log().kept().back();
  EXPECT_EQ(last.level, LogLevel::Warning);
  EXPECT_NE(last.text.find("'Walker'"), std::string::npos) << last.text;
}

TEST_F(NavComponentTest, WarpPlacesObjectAndAgentOnTheMesh) {
  walker->setDestination(kGoal);
  world.stepFrames(20);
  EXPECT_TRUE(walker->warp({14, 2, 6}));
  EXPECT_LT(distance(walkerObject->position(), {14, 0, 6}), 1e-3f);
  EXPECT_EQ(walker->velocity(), Vec3{});
  EXPECT_TRUE(walker->pathPending());  // the destination is kept and planned again from here
  const Vec3 at = walkerObject->position();
  EXPECT_FALSE(walker->warp({40, 0, 40}));
  EXPECT_EQ(walkerObject->position(), at);
  stepUntil([&] { return arrived(*walker); });
  EXPECT_LT(distance(walkerObject->position(), kGoal), 2e-3f);
}

TEST_F(NavComponentTest, RotationIsWrittenOnlyWithAnAngularSpeedAndAGivenYawSticks) {
  // Angular speed 0: the game keeps the rotation, tilt and all.
  walker->setAngularSpeed(0);
  const Quat tilted = Quat::euler(10, 30, 0);
  walkerObject->setRotation(tilted);
  walker->setDestination(kGoal);
  world.stepFrames(60);
  EXPECT_EQ(walkerObject->rotation(), tilted);

  // A yaw set by the game becomes the agent's and holds while it stands.
  walker->resetPath();
  walker->setAngularSpeed(90);
  walkerObject->setRotation(Quat::axisAngle(Vec3::up(), -120));
  world.stepFrames(10);
  EXPECT_NEAR(walker->agent()->yawDegrees(), -120, 1e-3f);
  EXPECT_NEAR(walkerObject->rotation().yawDegrees(), -120, 1e-3f);
}

// The walker and the level in one batch (a scene), in either order, or the walker first and the level later.
// Settings and a destination given in the walker's template are waiting for the mesh and apply when it comes.
TEST(NavComponentGoingLive, AgentsWorkWhicheverOfThemAndTheSurfaceCameFirst) {
  enum class Order { WalkerFirstInBatch, LevelFirstInBatch, WalkerFrameBefore };
  for (Order order : {Order::WalkerFirstInBatch, Order::LevelFirstInBatch, Order::WalkerFrameBefore}) {
    SCOPED_TRACE(static_cast<int>(order));
    World world;
    const TemplateRef walker = walkerTemplate([](NavAgentComponent& a) {
      a.setSpeed(2);
      a.setAcceleration(4);
      a.setDestination(kGoal);
    });
    const TemplateRef level = levelTemplate("Level-1", {.wallActive = false});
    world.setSceneList({{"Hall", [&](World& w) {
                           if (order == Order::WalkerFirstInBatch) w.instantiate(walker, kStart);
                           w.instantiate(level);
                           if (order == Order::LevelFirstInBatch) w.instantiate(walker, kStart);
                         }}});
    if (order == Order::WalkerFrameBefore) {
      world.instantiate(walker, kStart).keepAcrossSceneLoads();
      world.stepFrame();
    }
    world.loadScene(0);
    SceneObject* walkerObject = world.find("Walker");
    ASSERT_NE(walkerObject, nullptr);
    NavAgentComponent& a = *walkerObject->getComponent<NavAgentComponent>();
    ASSERT_NE(a.agent(), nullptr);
    EXPECT_EQ(a.agent()->speed(), 2.0f);
    EXPECT_EQ(a.agent()->acceleration(), 4.0f);
    EXPECT_TRUE(a.pathPending());

    int frames = 0;
    while (!arrived(a) && frames < 60 * 30) {
      world.stepFrame();
      ++frames;
    }
    EXPECT_NEAR(frames, (12.0f / 2 + 2.0f / 4) * 60, 1.5);
    EXPECT_LT(distance(walkerObject->position(), kGoal), 2e-3f);
  }
}

TEST(NavComponentBuild, AFailedBuildLogsOneErrorAndAgentsHaveNoPath) {
  struct Case {
    const char* what;
    std::function<void(SceneObject& root)> build;
    const char* reason;               // part of the error line
    bool replacesALiveLevel = false;  // a working level was live: its mesh goes, the broken one is current now
  };
  const std::vector<Case> cases = {
      {"no floor", [](SceneObject&) {}, "no NavFloor"},
      {"the only floor switched off",
       [](SceneObject& root) {
         SceneObject& floor = root.addChild("Floor");
         floor.addComponent<NavFloor>(10.0f, 10.0f);
         floor.setActive(false);
       },
       "no NavFloor"},
      {"the floor buried under a block",
       [](SceneObject& root) {
         root.addChild("Floor").addComponent<NavFloor>(10.0f, 10.0f);
         root.addChild("Block").addComponent<NavObstacle>(Vec3{12, 3, 12});
       },
       "nothing is walkable"},
      {"no floor, built while a working level is live", [](SceneObject&) {}, "no NavFloor", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    if (c.replacesALiveLevel) world.instantiate(levelTemplate("Level-0"));
    SceneObject& walkerObject = world.instantiate(walkerTemplate(), {1, 0, 1});
    SceneObject& broken = world.instantiate(makeTemplate("Broken-Level", [&](SceneObject& root) {
      root.addComponent<NavSurface>();
      c.build(root);
    }));
    const std::vector<std::string> errors = errorLines(world.log());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Broken-Level'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_FALSE(world.system<NavigationSystem>().hasMesh());
    EXPECT_EQ(world.system<NavigationSystem>().surface(), broken.getComponent<NavSurface>());

    NavAgentComponent& walker = *walkerObject.getComponent<NavAgentComponent>();
    walker.setDestination({3, 0, 3});
    for (int i = 0; i < 10; ++i) {
      world.stepFrame();
      ASSERT_FALSE(walker.pathPending());
      ASSERT_FALSE(walker.hasPath());
      ASSERT_EQ(walker.remainingDistance(), kInf);
      ASSERT_EQ(walkerObject.position(), (Vec3{1, 0, 1}));
    }
    EXPECT_EQ(errorLines(world.log()).size(), 1u);  // said once, not every frame
  }
}

TEST(NavComponentBuild, RebuildTakesThePiecesAsTheyAreNow) {
  World world;
  SceneObject& level = world.instantiate(levelTemplate("Level-1", {.wallActive = false}));
  NavSurface& surface = *level.getComponent<NavSurface>();
  NavigationSystem& nav = world.system<NavigationSystem>();
  EXPECT_NEAR(nav.mesh()->findPath(kStart, kGoal).length(), 12.0f, 1e-3f);  // the switched-off wall is not built in

  SceneObject& walkerObject = world.instantiate(walkerTemplate(), kStart);
  NavAgentComponent& walker = *walkerObject.getComponent<NavAgentComponent>();
  walker.setDestination(kGoal);
  world.stepFrames(20);

  // The wall comes up: a rebuild swaps the mesh and the walker plans round it by itself.
  level.find("Wall")->setActive(true);
  ASSERT_TRUE(surface.rebuild());
  EXPECT_GT(nav.mesh()->findPath(kStart, kGoal).length(), 15.0f);
  int frames = 0;
  while (!arrived(walker) && frames < 60 * 30) {
    world.stepFrame();
    EXPECT_FALSE(inWall(walkerObject.position()));
    ++frames;
  }
  EXPECT_LT(distance(walkerObject.position(), kGoal), 2e-3f);

  // Destroyed this frame counts as gone; a rebuild that fails keeps the mesh in use.
  level.find("Wall")->destroy();
  ASSERT_TRUE(surface.rebuild());
  EXPECT_NEAR(nav.mesh()->findPath(kStart, kGoal).length(), 12.0f, 1e-3f);
  level.find("Floor")->setActive(false);
  EXPECT_FALSE(surface.rebuild());
  EXPECT_NE(surface.lastError().find("no NavFloor"), std::string::npos);
  EXPECT_TRUE(nav.hasMesh());
  EXPECT_NE(walker.agent(), nullptr);
}

TEST(NavComponentBuild, PiecesAreLaidOutWithTheirObjectsYawAndScale) {
  World world;
  const TemplateRef layout = makeTemplate("Level", [](SceneObject& root) {
    root.addComponent<NavSurface>();
    SceneObject& floor = root.addChild("Floor");
    floor.setLocalPosition({10, 0, 5});
    floor.setLocalRotation(Quat::euler(0, 90, 0));
    floor.setLocalScale({2, 1, 1});
    floor.addComponent<NavFloor>(4.0f, 6.0f);  // 8 across its x, 6 along its z; turned: 6 along x, 8 along z
    SceneObject& desk = floor.addChild("Desk");
    desk.setLocalPosition({0, 0.5f, 0});
    desk.addComponent<NavObstacle>(Vec3{1, 1, 1});  // stretched 2 x 1 x 1 by its parent, turned 90 degrees
  });
  SceneObject& level = world.instantiate(layout, {100, 0, 0});
  const NavGeometry g = level.getComponent<NavSurface>()->collectGeometry();
  ASSERT_EQ(g.indices.size(), 6u);
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const Vec3& v : g.vertices)
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  EXPECT_NEAR(lo.x, 107, 1e-4f);
  EXPECT_NEAR(hi.x, 113, 1e-4f);
  EXPECT_NEAR(lo.z, 1, 1e-4f);
  EXPECT_NEAR(hi.z, 9, 1e-4f);
  EXPECT_NEAR(lo.y, 0, 1e-4f);
  EXPECT_NEAR(hi.y, 0, 1e-4f);
  ASSERT_EQ(g.boxes.size(), 1u);
  EXPECT_NEAR(distance(g.boxes[0].center, {110, 0.5f, 5}), 0, 1e-4f);
  EXPECT_NEAR(distance(g.boxes[0].size, {2, 1, 1}), 0, 1e-5f);
  EXPECT_NEAR(g.boxes[0].yawDegrees, 90, 1e-3f);
}

// Every setting reaches the agent: set on a live agent it applies at once; set while there is none it is what the
// next agent starts with.
TEST(NavComponentSettings, ReachTheAgentWhetherItExistsOrComesLater) {
  struct Setting {
    const char* name;
    std::function<void(NavAgentComponent&)> set;
    std::function<bool(const NavAgent&)> applied;
  };
  const std::vector<Setting> settings = {
      {"speed", [](NavAgentComponent& c) { c.setSpeed(1.25f); }, [](const NavAgent& a) { return a.speed() == 1.25f; }},
      {"acceleration", [](NavAgentComponent& c) { c.setAcceleration(2.5f); },
       [](const NavAgent& a) { return a.acceleration() == 2.5f; }},
      {"angular speed", [](NavAgentComponent& c) { c.setAngularSpeed(45); },
       [](const NavAgent& a) { return a.angularSpeed() == 45; }},
      {"stopping distance", [](NavAgentComponent& c) { c.setStoppingDistance(0.75f); },
       [](const NavAgent& a) { return a.stoppingDistance() == 0.75f; }},
      {"radius", [](NavAgentComponent& c) { c.setRadius(0.3f); }, [](const NavAgent& a) { return a.radius() == 0.3f; }},
      {"auto braking", [](NavAgentComponent& c) { c.setAutoBraking(false); },
       [](const NavAgent& a) { return !a.autoBraking(); }},
      {"auto repath", [](NavAgentComponent& c) { c.setAutoRepath(false); },
       [](const NavAgent& a) { return !a.autoRepath(); }},
      {"stopped", [](NavAgentComponent& c) { c.setStopped(true); }, [](const NavAgent& a) { return a.isStopped(); }},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    World world;
    world.instantiate(levelTemplate("Level-1"));
    NavAgentComponent& live = *world.instantiate(walkerTemplate(), kStart).getComponent<NavAgentComponent>();
    ASSERT_NE(live.agent(), nullptr);
    ASSERT_FALSE(s.applied(*live.agent()));
    s.set(live);
    EXPECT_TRUE(s.applied(*live.agent()));

    SceneObject& laterObject = world.instantiate(walkerTemplate(), kStart);
    laterObject.setActive(false);
    NavAgentComponent& later = *laterObject.getComponent<NavAgentComponent>();
    s.set(later);
    laterObject.setActive(true);
    ASSERT_NE(later.agent(), nullptr);
    EXPECT_TRUE(s.applied(*later.agent()));
  }
}

TEST(NavComponentDeathTest, BadSettingsStopWhereTheyAreSetEvenWithoutAnAgent) {
  World world;
  NavAgentComponent& walker = world.createObject("Walker").addComponent<NavAgentComponent>();
  ASSERT_EQ(walker.agent(), nullptr);  // no level, no mesh
  EXPECT_DEATH(walker.setSpeed(-1), "speed must be finite and >= 0");
  EXPECT_DEATH(walker.setAcceleration(0), "acceleration must be finite and > 0");
  EXPECT_DEATH(walker.setDestination({std::numeric_limits<float>::quiet_NaN(), 0, 0}), "destination must be finite");
}

}  // namespace
}  // namespace engine
