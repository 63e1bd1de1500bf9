/*
 * Fills in a message popup and, once its button is pressed, takes it down through a delayed
 * sequence.
 */
#include "screens/DialougPopupHandler.h"

#include "core/SoundManager.h"
#include "engine/ui/widgets.h"

namespace game {

void DialougPopupHandler::DialougPopInit(const std::string& Heading, const std::string& Message) {
  HeadingText->setText(Heading);
  MessageText->setText(Message);
}

void DialougPopupHandler::onFirstFrame() {
  OkBtn->addListener([this] {
    SoundManager::ButtonClick();
    DialougRef->hide();
    startSequence("ScaleDown", ScaleDown());
  });
}

engine::Sequence DialougPopupHandler::ScaleDown() {
  co_await engine::waitSeconds(1);
  object().setActive(false);
}

// ScaleDown() removes the popup through here: switching the object off is what destroys it.
void DialougPopupHandler::onDisabled() { object().destroy(); }

}  // namespace game
