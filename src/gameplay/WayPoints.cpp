#include "gameplay/WayPoints.h"

#include <cmath>

#include "engine/collision/collision_system.h"
#include "engine/core/det_math.h"

namespace game {

void WayPoints::DrawGizmos() const {
  // A wire sphere as three circles, one per axis plane: enough to pick a route point out of a busy hall.
  constexpr int kSegments = 16;
  constexpr float kStep = 2.0f * 3.14159265358979323846f / kSegments;
  engine::DebugDraw& draw = world().system<engine::CollisionSystem>().debugDraw();
  const engine::Vec3 c = object().position();
  const float r = debugDrawRadius;
  auto onCircle = [&](int plane, int i) {
    const float a = engine::det::cos(kStep * float(i)) * r, b = engine::det::sin(kStep * float(i)) * r;
    if (plane == 0) return c + engine::Vec3{a, b, 0};
    if (plane == 1) return c + engine::Vec3{a, 0, b};
    return c + engine::Vec3{0, a, b};
  };
  for (int plane = 0; plane < 3; ++plane)
    for (int i = 0; i < kSegments; ++i)
      draw.line(onCircle(plane, i), onCircle(plane, i + 1), engine::DebugColor::red());
}

}  // namespace game
