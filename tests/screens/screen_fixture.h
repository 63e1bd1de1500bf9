// Scenario tests of the menu screens: a headless game past start-up, driven the way the automation interface
// drives it (clicks and sets by object name), with the few looks into the game that the screens' rules need.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "app/automation.h"
#include "common/game_fixture.h"
#include "core/GameManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"

namespace testing_support {

class ScreenTest : public GameFixture {
 protected:
  using State = game::GameManager::GameState;

  void SetUp() override {
    GameFixture::SetUp();
    runToMainMenu();
    forgetStartUp();
  }
  // Drops what start-up left behind (menu music, interstitial requests), so a test sees only its own.
  void forgetStartUp() {
    session().audio().drainStarted();
    game::AdsManager::Instance->requested.clear();
  }

  // A new launch on the same data directory; the driver is rebuilt for the new session.
  void restart() {
    automation_.reset();
    GameFixture::restart();
  }

  nlohmann::json ask(const nlohmann::json& request) {
    if (!automation_) automation_ = std::make_unique<app::Automation>(session());
    // Through text, as a driver's line arrives: the parser types numbers as the protocol expects them.
    return automation_->handle(nlohmann::json::parse(request.dump()));
  }
  // A player's click on the one active button of that name (or path); fails the test when there is none.
  void click(const std::string& target) {
    const nlohmann::json reply = ask({{"op", "click"}, {"target", target}});
    EXPECT_TRUE(reply["ok"]) << target << ": " << reply.dump();
  }
  // Whether a player could click it now: active, interactable, taking input.
  bool clickable(const std::string& name) {
    for (engine::SceneObject* o : world().findAll(name, true))
      if (auto* b = o->getComponent<engine::Button>(); b && b->acceptsInput()) return true;
    return false;
  }
  // Clicks, then runs one frame: a screen opened by the click takes its first frame (its buttons are armed).
  void open(const std::string& button) {
    click(button);
    runFrames(1);
  }
  bool active(const std::string& name) { return activeCount(name) > 0; }

  // The one active object of that name with a T on it.
  template <class T>
  T& the(const std::string& name) {
    auto all = world().findAll(name, true);
    EXPECT_EQ(all.size(), 1u) << "active objects named " << name;
    T* t = all.empty() ? nullptr : all[0]->getComponent<T>();
    if (!t) throw std::runtime_error("no active " + name + " with that component");
    return *t;
  }
  std::string text(const std::string& label) { return the<engine::Label>(label).text(); }

  State state() { return game::GameManager::gameManager->CurrentState; }
  State previousState() { return game::GameManager::gameManager->PreviousState; }
  std::vector<std::string>& adRequests() { return game::AdsManager::Instance->requested; }
  // Clip names started since the last call.
  std::vector<std::string> sounds() {
    std::vector<std::string> names;
    for (const auto& s : session().audio().drainStarted()) names.push_back(s.clip);
    return names;
  }
  engine::PrefsStore& prefs() { return session().prefs(); }
  int coins() { return prefs().getInt("TotalCoinsEarned", 0); }

 private:
  std::unique_ptr<app::Automation> automation_;
};

}  // namespace testing_support
