// The rate prompt facility as a native dialog (see rate_prompt.h).
#include "platform/rate_prompt.h"

#include "platform/application.h"
#include "platform/dialogs.h"

namespace platform {

RatePrompt::~RatePrompt() = default;

DialogRatePrompt::DialogRatePrompt(Dialogs& dialogs, Application& application, RatePromptSettings settings)
    : dialogs_(&dialogs), application_(&application), settings_(std::move(settings)) {}

bool DialogRatePrompt::showRatePrompt() {
  // With the default threshold of 3, two events still refuse and the third lets the prompt
  // through.
  if (settled_ || open_ || events_ < settings_.eventsBeforePrompt) return false;
  // Set before show(), so an answer that arrives during that call is not overwritten afterwards.
  open_ = true;
  auto later = [this] {
    open_ = false;
    // Events counted while the dialog was open are dropped too, so the full threshold applies
    // again.
    events_ = 0;
  };
  dialogs_->show(settings_.title, settings_.message,
                 {{settings_.rateButton,
                   [this] {
                     open_ = false;
                     // Settled even when the link is empty or cannot be opened.
                     settled_ = true;
                     if (!settings_.storeLink.empty()) application_->openLink(settings_.storeLink);
                   }},
                  {settings_.laterButton, later},
                  {settings_.neverButton,
                   [this] {
                     open_ = false;
                     settled_ = true;
                   }}},
                 later);
  return true;
}

}  // namespace platform
