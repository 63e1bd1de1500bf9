// A route point marker. Agents keep their routes as lists of these objects' transforms; the marker itself only
// draws a red wire sphere in debug views.
#pragma once

#include "engine/core/world.h"

namespace game {

class WayPoints : public engine::Behaviour {
 public:
  float DebugDrawRadius() const { return debugDrawRadius; }
  // Draws the marker as a debug sphere (the desktop's debug overlay shows it).
  virtual void DrawGizmos() const;

 protected:
  float debugDrawRadius = 0.5f;
};

}  // namespace game
