// Agents walking on a navigation mesh, stepped at the game's 60 frames per second: arrival times from speed and
// acceleration, the pending / remaining-distance contract, stopping, braking, turning, destinations off the mesh,
// staying on the mesh at walls, re-planning, and determinism.
#include "engine/nav/nav_agent.h"

#include <DetourAlloc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/nav/nav_world.h"
#include "nav_test_support.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using testing_support::buildMesh;
using testing_support::overMesh;

bool arrived(const NavAgent& a) {
  return a.hasPath() && a.remainingDistance() <= a.stoppingDistance() + 1e-3f && a.velocity() == Vec3{};
}

// Steps until the agent has arrived or `limit` seconds have passed; returns the seconds stepped.
float walkUntilArrived(NavWorld& world, const NavAgent& agent, float limit = 60) {
  int frames = 0;
  while (!arrived(agent) && frames < static_cast<int>(limit / kDt)) {
    world.update(kDt);
    ++frames;
  }
  return static_cast<float>(frames) * kDt;
}

// An open hall, 40 by 10 m: long straight walks.
class NavAgentOpenHall : public testing::Test {
 protected:
  NavWorld world{buildMesh(NavGeometry::floorRect(0, 0, 40, 10))};
};

struct ArrivalCase {
  float speed, acceleration;
  bool autoBraking;
  float stoppingDistance;
  float seconds;  // from the motion laws: speed up at a, cruise, brake at a (or stop dead)
};

TEST_F(NavAgentOpenHall, ArrivesWhereAndWhenSpeedAndAccelerationSay) {
  // 20 m straight. Braking: t = L / v + v / a. Without: t = L / v + v / (2a). L is shortened by the stopping distance.
  const std::vector<ArrivalCase> cases = {
      {3.5f, 8, true, 0, 20 / 3.5f + 3.5f / 8},
      {2, 1, true, 0, 20 / 2.0f + 2 / 1.0f},
      {2, 1, false, 0, 20 / 2.0f + 2 / 2.0f},
      {3, 6, true, 1.5f, 18.5f / 3 + 3 / 6.0f},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " accel " << c.acceleration << " braking "
                                    << c.autoBraking << " stop " << c.stoppingDistance);
    NavAgentParams params;
    params.speed = c.speed;
    params.acceleration = c.acceleration;
    params.autoBraking = c.autoBraking;
    params.stoppingDistance = c.stoppingDistance;
    const NavAgentId id = world.addAgent({2, 0, 5}, params);
    NavAgent& agent = world.agent(id);
    agent.setDestination({22, 0, 5});
    const float seconds = walkUntilArrived(world, agent);
    EXPECT_NEAR(seconds, c.seconds, kDt);
    EXPECT_NEAR(agent.position().x, 22 - c.stoppingDistance, 2e-3f);
    EXPECT_NEAR(agent.position().z, 5, 1e-4f);
    EXPECT_EQ(agent.position().y, 0.0f);
    EXPECT_NEAR(agent.remainingDistance(), c.stoppingDistance, 2e-3f);
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    if (c.stoppingDistance == 0) {
      EXPECT_EQ(agent.remainingDistance(), 0.0f);
    }
    // Arrived means stays.
    const Vec3 at = agent.position();
    for (int i = 0; i < 30; ++i) world.update(kDt);
    EXPECT_EQ(agent.position(), at);
    world.removeAgent(id);
  }
}

TEST_F(NavAgentOpenHall, PendingUntilTheNextUpdateAndRemainingDistanceAlongThePath) {
  NavAgent& agent = world.agent(world.addAgent({2, 0, 5}));
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(agent.remainingDistance(), NavAgent::kInfinity);

  agent.setDestination({30, 0, 5});
  EXPECT_TRUE(agent.pathPending());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), NavAgent::kInfinity);
  world.update(kDt);
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  // The first frame already moved it a little (it starts from rest).
  EXPECT_NEAR(agent.remainingDistance(), 28 - (agent.position().x - 2), 1e-4f);
  EXPECT_GT(agent.position().x, 2);

  float last = agent.remainingDistance();
  for (int i = 0; i < 60; ++i) {
    world.update(kDt);
    EXPECT_LT(agent.remainingDistance(), last);
    last = agent.remainingDistance();
  }

  // A new destination mid-walk: pending again, then the new path's length from where the agent was.
  agent.setDestination({6, 0, 8});
  EXPECT_TRUE(agent.pathPending());
  EXPECT_EQ(agent.remainingDistance(), NavAgent::kInfinity);
  const Vec3 before = agent.position();
  const float newLength = world.mesh().findPath(before, {6, 0, 8}).length();
  world.update(kDt);
  EXPECT_FALSE(agent.pathPending());
  EXPECT_NEAR(agent.remainingDistance(), newLength - distance(before, agent.position()), 1e-3f);
  EXPECT_GT(distance(before, agent.position()), 0);  // keeps its speed into the new path
  walkUntilArrived(world, agent);
  EXPECT_NEAR(distance(agent.position(), {6, 0, 8}), 0, 2e-3f);
}

TEST_F(NavAgentOpenHall, StoppedAgentKeepsItsPathAndResumesFromRest) {
  NavAgent& agent = world.agent(world.addAgent({2, 0, 5}));
  agent.setDestination({30, 0, 5});
  for (int i = 0; i < 60; ++i) world.update(kDt);
  ASSERT_GT(length(agent.velocity()), 1);

  agent.setStopped(true);
  EXPECT_EQ(agent.velocity(), Vec3{});
  const Vec3 at = agent.position();
  const float remaining = agent.remainingDistance();
  for (int i = 0; i < 60; ++i) world.update(kDt);
  EXPECT_EQ(agent.position(), at);
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), remaining);

  agent.setStopped(false);
  world.update(kDt);
  EXPECT_GT(agent.position().x, at.x);
  EXPECT_NEAR(length(agent.velocity()), agent.acceleration() * kDt, 1e-4f);  // from rest
  walkUntilArrived(world, agent);
  EXPECT_NEAR(agent.position().x, 30, 2e-3f);
}

TEST_F(NavAgentOpenHall, AutoBrakingSlowsBeforeTheEndAndWithoutItTheAgentRunsIn) {
  for (const bool braking : {true, false}) {
    SCOPED_TRACE(braking ? "braking" : "running in");
    NavAgentParams params;
    params.autoBraking = braking;
    const NavAgentId id = world.addAgent({2, 0, 5}, params);
    NavAgent& agent = world.agent(id);
    agent.setDestination({20, 0, 5});
    float speedNearEnd = -1, lastSpeed = 0;
    while (!arrived(agent)) {
      lastSpeed = length(agent.velocity());
      world.update(kDt);
      if (agent.remainingDistance() < 0.5f && speedNearEnd < 0) speedNearEnd = length(agent.velocity());
    }
    if (braking) {
      EXPECT_LT(speedNearEnd, std::sqrt(2 * agent.acceleration() * 0.5f) + 1e-3f);
      EXPECT_LT(lastSpeed, 0.5f);
    } else {
      EXPECT_FLOAT_EQ(speedNearEnd, agent.speed());
      EXPECT_FLOAT_EQ(lastSpeed, agent.speed());
    }
    EXPECT_NEAR(agent.position().x, 20, 2e-3f);  // either way it stops on the end point
    world.removeAgent(id);
  }
}

TEST_F(NavAgentOpenHall, AngularSpeedLimitsHowFastTheYawFollowsTheWalk) {
  for (const float angularSpeed : {45.0f, 120.0f, 360.0f}) {
    SCOPED_TRACE(angularSpeed);
    NavAgentParams params;
    params.angularSpeed = angularSpeed;
    const NavAgentId id = world.addAgent({2, 0, 5}, params);
    NavAgent& agent = world.agent(id);
    ASSERT_EQ(agent.yawDegrees(), 0.0f);  // facing +z; the walk goes along +x, a yaw of 90
    agent.setDestination({30, 0, 5});
    for (int frame = 1; frame <= 30; ++frame) {
      world.update(kDt);
      EXPECT_NEAR(agent.yawDegrees(), std::min(90.0f, angularSpeed * kDt * static_cast<float>(frame)), 1e-3f);
    }
    EXPECT_NEAR(agent.rotation().yawDegrees(), agent.yawDegrees(), 1e-3f);
    world.removeAgent(id);
  }
}

TEST_F(NavAgentOpenHall, TurnsTheShortWayRound) {
  NavAgent& agent = world.agent(world.addAgent({20, 0, 5}));
  agent.setYawDegrees(170);  // facing almost -z; the walk goes along -x, a yaw of -90: shorter through 180
  agent.setDestination({5, 0, 5});
  world.update(kDt);
  EXPECT_NEAR(agent.yawDegrees(), 172.0f, 1e-3f);
  for (int i = 0; i < 120; ++i) world.update(kDt);
  EXPECT_NEAR(agent.yawDegrees(), -90.0f, 1e-3f);
}

struct OffMeshCase {
  const char* name;
  Vec3 destination;
  NavPathStatus status;
  Vec3 end;  // where the agent ends up (its start when the path fails)
};

TEST_F(NavAgentOpenHall, DestinationOffTheMeshSnapsWithinTheExtentAndFailsBeyond) {
  const Vec3 start{20, 0, 5};
  const std::vector<OffMeshCase> cases = {
      {"beside the floor", {20, 0, 11.2f}, NavPathStatus::Partial, {20, 0, 9.4f}},
      {"beside the mesh, over the floor's rim", {39.8f, 0, 5}, NavPathStatus::Partial, {39.4f, 0, 5}},
      {"above the floor", {20, 3, 8}, NavPathStatus::Complete, {20, 0, 8}},
      {"far beside", {20, 0, 20}, NavPathStatus::Failed, start},
      {"far below", {20, -10, 5}, NavPathStatus::Failed, start},
  };
  for (const OffMeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NavAgentId id = world.addAgent(start);
    NavAgent& agent = world.agent(id);
    agent.setDestination(c.destination);
    world.update(kDt);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.pathStatus(), c.status);
    if (c.status == NavPathStatus::Failed) {
      EXPECT_FALSE(agent.hasPath());
      EXPECT_EQ(agent.remainingDistance(), NavAgent::kInfinity);
      for (int i = 0; i < 30; ++i) world.update(kDt);
      EXPECT_EQ(agent.position(), start);
      EXPECT_EQ(agent.velocity(), Vec3{});
    } else {
      EXPECT_TRUE(agent.hasPath());
      EXPECT_NEAR(distance(agent.pathEnd(), c.end), 0, 1e-3f);
      walkUntilArrived(world, agent);
      EXPECT_NEAR(distance(agent.position(), c.end), 0, 2e-3f);
      EXPECT_TRUE(overMesh(world.mesh(), agent.position()));
    }
    world.removeAgent(id);
  }
}

TEST_F(NavAgentOpenHall, WarpPlacesOnTheMeshOrRefusesAndKeepsTheDestination) {
  NavAgent& agent = world.agent(world.addAgent({5, 0, 5}));
  agent.setDestination({30, 0, 5});
  for (int i = 0; i < 30; ++i) world.update(kDt);
  const Vec3 before = agent.position();

  EXPECT_FALSE(agent.warp({5, 0, 30}));  // nothing within the extent: nothing changes
  EXPECT_EQ(agent.position(), before);
  EXPECT_TRUE(agent.hasPath());

  EXPECT_TRUE(agent.warp({20, 1.5f, 10.5f}));  // beside and above: snapped onto the mesh
  EXPECT_NEAR(distance(agent.position(), {20, 0, 9.4f}), 0, 1e-3f);
  EXPECT_EQ(agent.velocity(), Vec3{});
  EXPECT_TRUE(agent.pathPending());  // the destination stays, planned again from here
  walkUntilArrived(world, agent);
  EXPECT_NEAR(distance(agent.position(), {30, 0, 5}), 0, 2e-3f);
}

TEST_F(NavAgentOpenHall, ResetPathStopsAtOnceAndForgetsTheDestination) {
  NavAgent& agent = world.agent(world.addAgent({2, 0, 5}));
  agent.setDestination({30, 0, 5});
  for (int i = 0; i < 60; ++i) world.update(kDt);
  agent.resetPath();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FALSE(agent.hasDestination());
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::None);
  EXPECT_EQ(agent.velocity(), Vec3{});
  const Vec3 at = agent.position();
  world.update(kDt);
  EXPECT_EQ(agent.position(), at);
}

// A wall right across the hall at x = 10: the far side is mesh that no path reaches.
NavGeometry walledHall() { return NavGeometry::floorRect(0, 0, 20, 10).addBox({10, 1, 5}, {0.5f, 2, 11}); }

TEST(NavAgentWall, WalkingAtAWallNeverLeavesTheMeshAndRePlansOnceWhenAllowed) {
  for (const bool autoRepath : {true, false}) {
    SCOPED_TRACE(autoRepath ? "autoRepath" : "no autoRepath");
    NavWorld world(buildMesh(walledHall()));
    NavAgentParams params;
    params.autoRepath = autoRepath;
    NavAgent& agent = world.agent(world.addAgent({3, 0, 8}, params));
    agent.setDestination({16, 0, 2});  // behind the wall, diagonally: the agent heads into it at an angle
    int frames = 0;
    while (!arrived(agent) && frames < 600) {
      world.update(kDt);
      ++frames;
      ASSERT_TRUE(overMesh(world.mesh(), agent.position())) << "frame " << frames;
      ASSERT_LT(agent.position().x, 10 - 0.25f - 0.39f) << "frame " << frames;  // wall face less the radius
    }
    ASSERT_TRUE(arrived(agent));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
    EXPECT_GT(agent.position().x, 10 - 0.25f - 0.4f - 0.25f);  // got as near as the mesh allows
    EXPECT_EQ(agent.planCount(), autoRepath ? 2 : 1);
    // Re-planning got it no nearer, so it settles: no planning every frame.
    for (int i = 0; i < 60; ++i) world.update(kDt);
    EXPECT_EQ(agent.planCount(), autoRepath ? 2 : 1);
  }
}

TEST(NavAgentWall, ANewMeshIsFollowedWithAutoRepathAndDropsThePathWithout) {
  for (const bool autoRepath : {true, false}) {
    SCOPED_TRACE(autoRepath ? "autoRepath" : "no autoRepath");
    NavWorld world(buildMesh(walledHall()));
    NavAgentParams params;
    params.autoRepath = autoRepath;
    NavAgent& agent = world.agent(world.addAgent({3, 0, 5}, params));
    agent.setDestination({16, 0, 5});
    for (int i = 0; i < 60; ++i) world.update(kDt);
    ASSERT_EQ(agent.pathStatus(), NavPathStatus::Partial);

    world.replaceMesh(buildMesh(NavGeometry::floorRect(0, 0, 20, 10)));  // the wall is gone
    EXPECT_TRUE(overMesh(world.mesh(), agent.position()));
    EXPECT_EQ(agent.pathPending(), autoRepath);
    EXPECT_FALSE(agent.hasPath());
    const Vec3 at = agent.position();
    walkUntilArrived(world, agent, 20);
    if (autoRepath) {
      EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
      EXPECT_NEAR(distance(agent.position(), {16, 0, 5}), 0, 2e-3f);
    } else {
      EXPECT_EQ(agent.pathStatus(), NavPathStatus::None);
      EXPECT_EQ(agent.position(), at);
      EXPECT_TRUE(agent.hasDestination());
    }
  }
}

TEST(NavAgentLongPath, PathLongerThanItsBuffersIsWalkedInPartsToTheEnd) {
  // A queue that snakes through 120 lanes (3 m apart, turning through 1.6 m gaps at alternate ends): far more than
  // kMaxPathPolys polygons from its entrance to its exit.
  constexpr int kLanes = 120;
  NavGeometry queue = NavGeometry::floorRect(0, 0, 8, 3.0f * kLanes);
  for (int k = 1; k < kLanes; ++k)
    queue.addBox({k % 2 ? 3.2f : 4.8f, 1, 3.0f * static_cast<float>(k)}, {6.4f, 2, 0.2f});
  NavWorld world(buildMesh(queue));
  const Vec3 entrance{1, 0, 1}, exit{7, 0, 3.0f * kLanes - 1};
  ASSERT_EQ(world.mesh().findPath(entrance, exit).status, NavPathStatus::Partial)
      << "the queue must be longer than one query can hold";

  NavAgentParams params;
  params.speed = 20;
  params.acceleration = 40;
  NavAgent& agent = world.agent(world.addAgent(entrance, params));
  agent.setDestination(exit);
  world.update(kDt);
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);  // the search got there; only the storage is cut
  EXPECT_GT(distance(agent.pathEnd(), exit), 50);          // so the stored part ends at a waypoint
  walkUntilArrived(world, agent, 120);
  EXPECT_NEAR(distance(agent.position(), exit), 0, 2e-3f);
  EXPECT_EQ(agent.planCount(), 2);
}

// A hall with obstacles and a few agents sent back and forth between fixed points.
std::vector<Vec3> runHall(int frames) {
  NavGeometry g = NavGeometry::floorRect(0, 0, 30, 20);
  for (int i = 0; i < 6; ++i) g.addBox({5.0f + 4 * static_cast<float>(i), 0.5f, 10}, {1.5f, 1, 6}, 15.0f * i);
  NavWorld world(buildMesh(g));
  const Vec3 goals[] = {{2, 0, 2}, {28, 0, 18}, {28, 0, 2}, {2, 0, 18}, {15, 0, 3}};
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 8; ++i) {
    NavAgentParams params;
    params.speed = 1.5f + 0.25f * static_cast<float>(i);
    params.autoBraking = i % 2 == 0;
    ids.push_back(world.addAgent(goals[i % 5] + Vec3{0.3f * static_cast<float>(i), 0, 0}, params));
  }
  std::vector<int> next(ids.size(), 1);
  std::vector<Vec3> trace;
  for (int frame = 0; frame < frames; ++frame) {
    for (size_t i = 0; i < ids.size(); ++i) {
      NavAgent& agent = world.agent(ids[i]);
      if (!agent.hasDestination() || arrived(agent)) agent.setDestination(goals[(i + next[i]++) % 5]);
    }
    world.update(kDt);
    for (const NavAgentId id : ids) trace.push_back(world.agent(id).position());
  }
  return trace;
}

TEST(NavWorldDeterminism, SameCallsGiveTheSamePositionsBitForBit) {
  const std::vector<Vec3> a = runHall(900), b = runHall(900);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
  EXPECT_NE(a.front(), a.back());  // they did walk
}

TEST(NavWorldAgents, IdsStayUniqueAcrossRemoval) {
  NavWorld world(buildMesh(NavGeometry::floorRect(0, 0, 10, 10)));
  const NavAgentId a = world.addAgent({2, 0, 2}), b = world.addAgent({5, 0, 5}), c = world.addAgent({8, 0, 8});
  NavAgent* cAddress = world.find(c);
  world.removeAgent(b);
  EXPECT_EQ(world.find(b), nullptr);
  EXPECT_EQ(world.agentCount(), 2);
  const NavAgentId d = world.addAgent({5, 0, 2});
  EXPECT_EQ(d.index, b.index);  // the slot is reused...
  EXPECT_NE(d, b);              // ...under a new name
  EXPECT_EQ(world.find(b), nullptr);
  EXPECT_EQ(world.find(c), cAddress);  // other agents did not move in memory
  EXPECT_EQ(world.agent(a).id(), a);
  EXPECT_EQ(world.find(NavAgentId{}), nullptr);
}

TEST(NavWorldAgentsDeathTest, MisuseStopsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  NavWorld world(buildMesh(NavGeometry::floorRect(0, 0, 10, 10)));
  const NavAgentId id = world.addAgent({2, 0, 2});
  world.removeAgent(id);
  EXPECT_DEATH(world.removeAgent(id), "already removed");
  EXPECT_DEATH(world.agent(id), "use find\\(\\) to test first");
  NavAgent& agent = world.agent(world.addAgent({2, 0, 2}));
  EXPECT_DEATH(agent.setSpeed(-1), "speed must be finite and >= 0");
  EXPECT_DEATH(agent.setAcceleration(0), "acceleration must be finite and > 0");
  EXPECT_DEATH(world.update(-kDt), "dt must be finite and >= 0");
}

TEST(NavWorldAgents, AgentAddedOffTheMeshWaitsForOne) {
  NavWorld world(buildMesh(NavGeometry::floorRect(0, 0, 10, 10)));
  NavAgent& agent = world.agent(world.addAgent({30, 0, 5}));
  EXPECT_FALSE(agent.isOnMesh());
  agent.setDestination({5, 0, 5});
  world.update(kDt);
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Failed);
  EXPECT_EQ(agent.position(), (Vec3{30, 0, 5}));

  // A bigger floor reaches it: snapped at once, and the destination is walked to after all.
  world.replaceMesh(buildMesh(NavGeometry::floorRect(0, 0, 40, 10)));
  EXPECT_TRUE(agent.isOnMesh());
  EXPECT_TRUE(agent.pathPending());
  walkUntilArrived(world, agent);
  EXPECT_NEAR(distance(agent.position(), {5, 0, 5}), 0, 2e-3f);
}

// Detour allocates through its own hook, so a test can count its allocations; a walking or planning agent must make
// none (Detour's query keeps preallocated node pools). The C++ heap is out of a test's reach without replacing
// operator new for every suite in this binary: the follower keeps only fixed arrays, and running BM_Agents40 under
// heaptrack shows no allocation from NavWorld::update.
int detourAllocations = 0;
void* countingAlloc(size_t size, dtAllocHint) {
  ++detourAllocations;
  return std::malloc(size);
}

TEST(NavWorldAllocation, WalkingAndPlanningAllocateNothingInDetour) {
  NavGeometry g = NavGeometry::floorRect(0, 0, 30, 20);
  for (int i = 0; i < 6; ++i) g.addBox({5.0f + 4 * static_cast<float>(i), 0.5f, 10}, {1.5f, 1, 6});
  NavWorld world(buildMesh(g));
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(world.addAgent({1.0f + 2 * static_cast<float>(i), 0, 2}));
  detourAllocations = 0;
  dtAllocSetCustom(countingAlloc, std::free);
  for (int frame = 0; frame < 600; ++frame) {
    for (size_t i = 0; i < ids.size(); ++i) {
      NavAgent& agent = world.agent(ids[i]);
      if (frame % 120 == 0) agent.setDestination({29.0f - 2 * static_cast<float>(i), 0, frame % 240 ? 2.0f : 18.0f});
    }
    world.update(kDt);
  }
  dtAllocSetCustom(nullptr, nullptr);
  EXPECT_EQ(detourAllocations, 0);
  EXPECT_GT(world.agent(ids[0]).planCount(), 3);
}

}  // namespace
}  // namespace engine
