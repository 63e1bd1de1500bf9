// The rate prompt facility: it counts the moments that make a good time to ask for a rating and, once enough
// of them have passed, asks the player to rate the game on its store page. Which conditions apply and what the
// prompt says are the facility's own settings, not the game's. The prompt is a native dialog, so it looks the
// same headless (where a test or the automation interface answers it) and on the desktop.
#pragma once

#include <string>

namespace platform {

class Application;
class Dialogs;

struct RatePromptSettings {
  int eventsBeforePrompt = 3;  // incrementEvent calls before the prompt may show
  std::string title = "Rate this game";
  std::string message = "If you enjoy playing, would you take a moment to rate it? Thanks for your support!";
  std::string rateButton = "Rate Now";     // opens the store page; never asks again
  std::string laterButton = "Later";       // counts the events again from zero (so does closing the dialog)
  std::string neverButton = "No, Thanks";  // never asks again
  std::string storeLink;                   // the game's page on the store
};

class RatePrompt {
 public:
  virtual ~RatePrompt();
  virtual void incrementEvent() = 0;
  // Shows the prompt if its conditions are met (enough events, not answered for good, not already open);
  // returns whether it did.
  virtual bool showRatePrompt() = 0;
};

// The facility on this platform: a native dialog, answered as any other. It remembers the player's answers for
// the run only; the game's stored preferences hold nothing of it.
class DialogRatePrompt : public RatePrompt {
 public:
  // `dialogs` and `application` must outlive it.
  DialogRatePrompt(Dialogs& dialogs, Application& application, RatePromptSettings settings);

  void incrementEvent() override { ++events_; }
  bool showRatePrompt() override;

  int events() const { return events_; }
  bool answeredForGood() const { return settled_; }
  const RatePromptSettings& settings() const { return settings_; }

 private:
  Dialogs* dialogs_;
  Application* application_;
  RatePromptSettings settings_;
  int events_ = 0;
  bool settled_ = false;
  bool open_ = false;
};

}  // namespace platform
