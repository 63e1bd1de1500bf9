// Sets up the user-report service on its first frame: a client with the service's defaults, unless one is
// configured already (a second panel, a reloaded scene), which is then left as it is.
#pragma once

#include "engine/core/world.h"

namespace game {

class BugReportSetup : public engine::Behaviour {
 public:
  void onFirstFrame() override;
};

}  // namespace game
