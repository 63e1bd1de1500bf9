// The levels' navigation input as a text file that keeps every float exactly (its bits in hex): what
// checkpoint-navbake writes for the navigation comparison test, so that the browser build of that test builds
// the very floors the native one builds without loading any level.
//
//   level NAME
//   settings <12 floats>
//   vertices N      then N lines "x y z"
//   indices M       then M indices on one line
//   boxes K         then K lines "cx cy cz sx sy sz yaw"
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nav/navmesh.h"

namespace navgeometry {

struct Level {
  std::string name;
  engine::NavBuildSettings settings;
  engine::NavGeometry geometry;
};

inline std::string bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08x", u);
  return buf;
}

inline bool unbits(std::istream& in, float* f) {
  std::string word;
  if (!(in >> word) || word.size() != 8) return false;
  char* end = nullptr;
  const std::uint32_t u = static_cast<std::uint32_t>(std::strtoul(word.c_str(), &end, 16));
  if (*end != '\0') return false;
  std::memcpy(f, &u, 4);
  return true;
}

inline float* settingsFields(engine::NavBuildSettings& s, int i) {
  float* fields[] = {&s.cellSize,      &s.cellHeight,      &s.agentRadius,          &s.agentHeight,
                     &s.agentMaxClimb, &s.agentMaxSlopeDegrees, &s.minRegionArea,   &s.mergeRegionArea,
                     &s.maxEdgeLength, &s.maxEdgeError,    &s.detailSampleDistance, &s.detailSampleMaxError};
  return fields[i];
}
inline constexpr int kSettingsFields = 12;

inline std::string write(const std::vector<Level>& levels) {
  std::ostringstream out;
  for (Level level : levels) {
    out << "level " << level.name << "\nsettings";
    for (int i = 0; i < kSettingsFields; ++i) out << ' ' << bits(*settingsFields(level.settings, i));
    out << "\nvertices " << level.geometry.vertices.size() << "\n";
    for (const engine::Vec3& v : level.geometry.vertices)
      out << bits(v.x) << ' ' << bits(v.y) << ' ' << bits(v.z) << "\n";
    out << "indices " << level.geometry.indices.size() << "\n";
    for (int i : level.geometry.indices) out << i << ' ';
    out << "\nboxes " << level.geometry.boxes.size() << "\n";
    for (const engine::NavBox& b : level.geometry.boxes)
      out << bits(b.center.x) << ' ' << bits(b.center.y) << ' ' << bits(b.center.z) << ' ' << bits(b.size.x) << ' '
          << bits(b.size.y) << ' ' << bits(b.size.z) << ' ' << bits(b.yawDegrees) << "\n";
  }
  return out.str();
}

// False when the text is not such a file.
inline bool read(std::istream& in, std::vector<Level>* levels) {
  std::string word;
  while (in >> word) {
    if (word != "level") return false;
    Level level;
    size_t n = 0;
    if (!(in >> level.name >> word) || word != "settings") return false;
    for (int i = 0; i < kSettingsFields; ++i)
      if (!unbits(in, settingsFields(level.settings, i))) return false;
    if (!(in >> word >> n) || word != "vertices") return false;
    level.geometry.vertices.resize(n);
    for (engine::Vec3& v : level.geometry.vertices)
      if (!unbits(in, &v.x) || !unbits(in, &v.y) || !unbits(in, &v.z)) return false;
    if (!(in >> word >> n) || word != "indices") return false;
    level.geometry.indices.resize(n);
    for (int& i : level.geometry.indices)
      if (!(in >> i)) return false;
    if (!(in >> word >> n) || word != "boxes") return false;
    level.geometry.boxes.resize(n);
    for (engine::NavBox& b : level.geometry.boxes)
      if (!unbits(in, &b.center.x) || !unbits(in, &b.center.y) || !unbits(in, &b.center.z) || !unbits(in, &b.size.x) ||
          !unbits(in, &b.size.y) || !unbits(in, &b.size.z) || !unbits(in, &b.yawDegrees))
        return false;
    levels->push_back(std::move(level));
  }
  return true;
}

// Floors no level has, for the comparison to reach more of Recast and Detour than the shipped checkpoint does:
// turned desks, a step, a low sign, a ramp up to a platform, a maze of pillars and a detached island.
inline std::vector<Level> testFloors() {
  std::vector<Level> out;
  {
    Level hall{"test-hall", {}, engine::NavGeometry::floorRect(-15, -10, 15, 10)};
    hall.geometry.addBox({-6, 0.5f, 2}, {3, 1, 1.2f}, 15).addBox({0, 0.5f, -3}, {4, 1, 1}, 37);
    hall.geometry.addBox({6, 0.5f, 4}, {2, 1, 5}, 90).addBox({3, 0.15f, 6}, {2, 0.3f, 2}, 0);
    hall.geometry.addBox({-2, 1.8f, 6}, {3, 0.4f, 0.5f}, -20).addBox({9, 1, -6}, {1, 2, 1}, 45);
    out.push_back(std::move(hall));
  }
  {
    Level ramp{"test-ramp", {}, engine::NavGeometry::floorRect(0, 0, 10, 12)};
    ramp.geometry.addFloorRect(10, 4, 16, 8, 0).addFloorRect(22, 0, 32, 12, 1.2f);
    const engine::Vec3 a{16, 0, 4}, b{16, 0, 8}, c{22, 1.2f, 8}, d{22, 1.2f, 4};
    ramp.geometry.addTriangle(a, b, c).addTriangle(a, c, d);
    ramp.geometry.addFloorRect(40, 0, 44, 4);  // an island nobody can reach
    out.push_back(std::move(ramp));
  }
  {
    Level maze{"test-maze", {}, engine::NavGeometry::floorRect(0, 0, 24, 24)};
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        if ((i + 2 * j) % 3 != 0)
          maze.geometry.addBox({2.0f + 4.5f * static_cast<float>(i), 1, 2.5f + 4.5f * static_cast<float>(j)},
                               {1.5f + 0.3f * static_cast<float>(j), 2, 2.2f}, 10.0f * static_cast<float>(i));
    maze.settings.cellSize = 0.15f;
    out.push_back(std::move(maze));
  }
  return out;
}

}  // namespace navgeometry
