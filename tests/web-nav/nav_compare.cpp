// The navigation comparison: one program, built natively (Debian's Recast/Detour) and for Node (the browser's
// backend on @recast-navigation/wasm), that builds each level's mesh from the floors checkpoint-navbake wrote and
// prints what the queries and the path follower answer, every float as its bits. The test runs both and wants the
// two outputs identical line for line (compare.cmake): that is what makes the bot's decisions land on the same
// frames in the browser as on the desktop.
//
//   nav-compare GEOMETRY_FILE [--expect-baked | --bench] > out.txt
//
// --expect-baked: fail (exit 1) when a level's tile did not come from the baked set, i.e. the browser build would
// have laid that floor out with its own Recast. Which way each tile came is said on stderr, never in the output.
//
// Per level: the tile (polygon count and a digest of its surface), nearest points on a grid, paths between grid
// points, short surface moves and rays from them, and six agents walking for 40 s of 60 Hz frames with chained
// destinations, a stop and release, a warp and a change of speed (their state every 10 frames).
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/nav_world.h"
#include "engine/nav/navmesh.h"
#include "nav_geometry_file.h"

namespace {

using engine::Vec3;
using navgeometry::bits;

// Same sequence on every target: no library randomness.
class Lcg {
 public:
  float unit() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
  }

 private:
  std::uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

std::string v3(Vec3 v) { return bits(v.x) + " " + bits(v.y) + " " + bits(v.z); }

void line(const std::string& s) { std::printf("%s\n", s.c_str()); }

// False when the level's mesh was wanted baked and was not.
bool compareLevel(const navgeometry::Level& level, bool expectBaked) {
  line("level " + level.name);
  std::string error;
  const std::unique_ptr<engine::NavMesh> mesh = engine::NavMesh::build(level.geometry, level.settings, &error);
  if (!mesh) {
    line("  not built: " + error);
    return true;
  }
  std::fprintf(stderr, "nav-compare: %s: tile %s\n", level.name.c_str(), mesh->baked() ? "baked" : "built here");
  std::uint64_t surface = 0xcbf29ce484222325ull;
  const std::vector<Vec3> tris = mesh->triangles();
  for (const Vec3& p : tris)
    for (float f : {p.x, p.y, p.z}) {
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      surface = (surface ^ u) * 0x100000001b3ull;
    }
  char buf[160];
  std::snprintf(buf, sizeof buf, "  tile polygons %d triangles %zu surface %016" PRIx64, mesh->polygonCount(),
                tris.size() / 3, surface);
  line(buf);

  Vec3 lo = level.geometry.vertices[0], hi = lo;
  for (const Vec3& v : level.geometry.vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  Lcg rng;
  const auto anywhere = [&] { return Vec3{lo.x + (hi.x - lo.x) * rng.unit(), lo.y + 1.0f, lo.z + (hi.z - lo.z) * rng.unit()}; };

  // Nearest points on a 9 x 9 grid over the floor's bounds.
  std::vector<engine::NavPoint> onMesh;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      const Vec3 p{lo.x + (hi.x - lo.x) * (static_cast<float>(i) + 0.5f) / 9, lo.y + 0.5f,
                   lo.z + (hi.z - lo.z) * (static_cast<float>(j) + 0.5f) / 9};
      const auto hit = mesh->nearestPoint(p);
      line("  nearest " + v3(p) + (hit ? " -> " + v3(hit->position) + " poly " + std::to_string(hit->poly) : " none"));
      if (hit) onMesh.push_back(*hit);
    }

  // Paths between random points (off the mesh too: those end partial or fail), half of them given a metre above
  // the floor and half on it, as level points are.
  for (int k = 0; k < 80; ++k) {
    const Vec3 lift{0, k % 2 == 0 ? 0.0f : -1.0f, 0};
    const Vec3 a = anywhere() + lift, b = anywhere() + lift;
    const engine::NavPath path = mesh->findPath(a, b);
    std::string s = "  path " + std::to_string(static_cast<int>(path.status)) + " " +
                    std::to_string(path.corners.size()) + " length " + bits(path.length());
    for (const Vec3& c : path.corners) s += " | " + v3(c);
    line(s);
  }

  // Short moves and rays from the grid's mesh points, in eight directions.
  for (size_t k = 0; k < onMesh.size(); k += 3)
    for (int d = 0; d < 8; ++d) {
      const float dx = (d % 3 - 1) * 0.7f + 0.05f * static_cast<float>(d), dz = (d / 3 - 1) * 0.7f;
      const engine::NavPoint moved = mesh->moveAlongSurface(onMesh[k], onMesh[k].position + Vec3{dx, 0, dz});
      const engine::NavRaycastHit ray = mesh->raycast(onMesh[k], onMesh[k].position + Vec3{dx * 8, 0, dz * 8});
      line("  move " + v3(moved.position) + " poly " + std::to_string(moved.poly) + " ray " +
           std::to_string(ray.hit) + " " + bits(ray.fraction) + " " + v3(ray.point) + " " + v3(ray.normal));
    }

  // Agents: chained destinations, as passengers walk from point to point.
  engine::NavWorld world(engine::NavMesh::build(level.geometry, level.settings, &error));
  std::vector<engine::NavAgentId> agents;
  for (int a = 0; a < 6; ++a) {
    engine::NavAgentParams params;
    params.speed = 2.0f + 0.4f * static_cast<float>(a);
    params.acceleration = 4.0f + static_cast<float>(a);
    params.stoppingDistance = a == 2 ? 0.5f : 0.0f;
    params.autoBraking = a != 3;
    agents.push_back(world.addAgent(anywhere(), params));
    world.agent(agents.back()).setDestination(anywhere());
  }
  constexpr float kDt = 1.0f / 60;
  for (int frame = 0; frame < 2400; ++frame) {
    if (frame == 300) world.agent(agents[1]).setStopped(true);
    if (frame == 420) world.agent(agents[1]).setStopped(false);
    if (frame == 900) world.agent(agents[4]).warp(anywhere());
    if (frame == 1200) world.agent(agents[5]).setSpeed(5.0f);
    for (engine::NavAgentId id : agents) {
      engine::NavAgent& agent = world.agent(id);
      if (!agent.pathPending() && (!agent.hasPath() || agent.remainingDistance() <= 0)) agent.setDestination(anywhere());
    }
    world.update(kDt);
    if (frame % 10 != 9) continue;
    std::string s = "  frame " + std::to_string(frame + 1);
    for (engine::NavAgentId id : agents) {
      const engine::NavAgent& agent = world.agent(id);
      s += " | " + v3(agent.position()) + " " + bits(agent.remainingDistance()) + " " +
           std::to_string(static_cast<int>(agent.pathStatus())) + " " + std::to_string(agent.hasPath()) + " " +
           bits(agent.yawDegrees());
    }
    line(s);
  }
  std::string plans = "  plans";
  for (engine::NavAgentId id : agents) plans += " " + std::to_string(world.agent(id).planCount());
  line(plans);
  return mesh->baked() || !expectBaked;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --bench: what navigation costs on this target, per call (tools/web-nav/measure.sh runs it on both).
void bench(const std::vector<navgeometry::Level>& levels) {
  using Clock = std::chrono::steady_clock;
  for (const navgeometry::Level& level : levels) {
    std::string error;
    constexpr int kBuilds = 20;
    std::unique_ptr<engine::NavMesh> mesh;
    Clock::time_point t = Clock::now();
    for (int i = 0; i < kBuilds; ++i) mesh = engine::NavMesh::build(level.geometry, level.settings, &error);
    const double build = secondsSince(t) / kBuilds;
    if (!mesh) continue;
    Lcg rng;
    Vec3 lo = level.geometry.vertices[0], hi = lo;
    for (const Vec3& v : level.geometry.vertices) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    const auto anywhere = [&] { return Vec3{lo.x + (hi.x - lo.x) * rng.unit(), lo.y, lo.z + (hi.z - lo.z) * rng.unit()}; };
    constexpr int kPaths = 2000;
    size_t corners = 0;
    t = Clock::now();
    for (int i = 0; i < kPaths; ++i) {
      // Named first: the order in which a call's arguments are evaluated differs between compilers.
      const Vec3 a = anywhere(), b = anywhere();
      corners += mesh->findPath(a, b).corners.size();
    }
    const double path = secondsSince(t) / kPaths;
    // Ten walkers with chained destinations, the busiest level's crowd and then some.
    engine::NavWorld world(std::move(mesh));
    std::vector<engine::NavAgentId> agents;
    for (int a = 0; a < 10; ++a) agents.push_back(world.addAgent(anywhere()));
    constexpr int kFrames = 6000;
    t = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      for (engine::NavAgentId id : agents) {
        engine::NavAgent& agent = world.agent(id);
        if (!agent.pathPending() && (!agent.hasPath() || agent.remainingDistance() <= 0))
          agent.setDestination(anywhere());
      }
      world.update(1.0f / 60);
    }
    const double frame = secondsSince(t) / kFrames;
    std::printf("%-14s build %8.3f ms  findPath %7.2f us  frame of 10 walkers %7.2f us  (%zu corners)\n",
                level.name.c_str(), build * 1e3, path * 1e6, frame * 1e6, corners);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string option = argc == 3 ? argv[2] : "";
  if (argc != 2 && option != "--expect-baked" && option != "--bench") {
    std::fprintf(stderr, "usage: nav-compare GEOMETRY_FILE [--expect-baked | --bench]\n");
    return 2;
  }
  const bool expectBaked = option == "--expect-baked";
  std::ifstream in(argv[1]);
  std::vector<navgeometry::Level> levels;
  if (!in || !navgeometry::read(in, &levels) || levels.empty()) {
    std::fprintf(stderr, "nav-compare: %s is not a level geometry file (checkpoint-navbake --geometry writes one)\n",
                 argv[1]);
    return 2;
  }
  if (option == "--bench") {
    bench(levels);
    return 0;
  }
  bool allBaked = true;
  for (const navgeometry::Level& level : levels) allBaked = compareLevel(level, expectBaked) && allBaked;
  if (!allBaked) std::fprintf(stderr, "nav-compare: some tiles were not baked (see above): re-run checkpoint-navbake\n");
  return allBaked ? 0 : 1;
}
