// The message popup ("Dialoug Popup"): a heading, a message and one button. Opened by
// GameManager::CreateDialoug; pressing the button plays the click, hides the popup's view and removes the popup
// a second later.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace engine {
class AnimatedView;
class Button;
class Label;
}  // namespace engine

namespace game {

class DialougPopupHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::AnimatedView> DialougRef;
  engine::Ref<engine::Label> HeadingText;
  engine::Ref<engine::Label> MessageText;
  engine::Ref<engine::Button> OkBtn;

  void DialougPopInit(const std::string& Heading, const std::string& Message);

  void onFirstFrame() override;
  void onDisabled() override;

 private:
  engine::Sequence ScaleDown();
};

}  // namespace game
