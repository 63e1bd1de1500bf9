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

}  // namespace navgeometry
