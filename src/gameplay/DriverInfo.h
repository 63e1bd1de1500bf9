// The data of a vehicle's driver, on the driver's collider object (tagged "Driver"): the passport picture that
// the view ray and the vehicle action show on the desk laptop.
#pragma once

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace game {

class DriverInfo : public engine::Behaviour {
 public:
  engine::TextureRef PassPort;
  bool isWanted = false;  // a marker for level designers; the vehicle carries the flag the desk judges
};

}  // namespace game
