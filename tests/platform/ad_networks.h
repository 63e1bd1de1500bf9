// A world with the simulated ad networks and nothing else, in either mode, for the clients' own tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/simulated_admob.h"
#include "platform/ads/simulated_vidrix.h"

namespace testing_support {

template <platform::AdMode Mode>
class AdNetworks : public ::testing::Test {
 protected:
  void frames(int n) { world_.stepFrames(n); }
  void seconds(double s) { frames(int(s * 60 + 0.5)); }

  // Declared in teardown order reversed: the clients go before the simulation, the simulation before the world.
  engine::World world_;
  platform::AdSimulation sim_{world_, Mode};
  platform::SimulatedAdmob admob_{sim_};
  platform::SimulatedVidrix vidrix_{sim_};
};

using AutoNetworks = AdNetworks<platform::AdMode::Auto>;
using ManualNetworks = AdNetworks<platform::AdMode::Manual>;

}  // namespace testing_support
