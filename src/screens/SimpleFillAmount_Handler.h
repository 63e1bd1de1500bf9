// The fill bar: an image whose fill amount callers raise step by step; a watch started with StartFilling runs
// the completion actions once the bar is (nearly) full, then empties and hides the bar.
#pragma once

#include "engine/core/world.h"
#include "gameplay/ActionList.h"

namespace engine {
class Image;
}

namespace game {

class SimpleFillAmount_Handler : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> FillingImage;
  bool disableFillAmount = false;  // while set, the bar is filling and can complete (the name reads backwards)
  ActionList FillingComplete;

  static constexpr float kStep = 0.01f;
  static constexpr float kFull = 0.95f;
  static constexpr double kWatchSeconds = 0.1;

  void FillAmountAdder();
  void FillingAmountStatus(bool temp);
  void StartFilling();

 private:
  engine::Sequence FillingStatus();
};

}  // namespace game
