// What the pause, level complete and level failed screens share: each is opened over a level by the level
// controller, closes itself with its hide animation a second after one of its buttons is clicked, and performs
// the chosen follow-up (restart the level, go home, ...) when it is disabled on destruction. The flags record
// the choice; several clicks before the close set several flags, and each screen says which one wins.
//
// No button and no follow-up acts on a level controller that has gone or is going (the gameplay screen closes
// every screen it opened), so a screen left over from a level can never reach a destroyed level.
#pragma once

#include <vector>

#include "engine/core/world.h"

namespace engine {
class AnimatedView;
class Button;
class Label;
}  // namespace engine

namespace game {

class GameplayHandler;

class LevelScreenUIHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::AnimatedView> DialougRef;  // the screen's panel with its show and hide animations
  engine::Ref<engine::Button> RestartBtn;
  engine::Ref<engine::Button> HomeBtn;
  bool isRestart = false;
  bool isHome = false;

 protected:
  static constexpr double kCloseSeconds = 1;

  // A button that plays the click and closes the screen after setting `choice` (null for Resume: nothing
  // chosen, the result flags left alone); a Home button also enters MainMenu at once.
  void AddClosingButton(const engine::Ref<engine::Button>& button, bool* choice, bool goesHome);
  // Whether an open screen of the controller will go home: Home chosen there and not Restart, which wins over it.
  static bool HomeChosen(const GameplayHandler& controller);
  // Registers the Restart and Home click handlers, the same on every level screen.
  void RegisterRestartAndHome();
  // The follow-up of Restart, else of Home; false when neither was chosen.
  bool FollowRestartOrHome(bool coverFirst);
  // Tells the level controller that the level is about to be replaced: its result flags are cleared, and a result
  // its instance raises before it goes (its desk's sequences run on during the close) opens nothing later.
  static void ChooseLevelReplacement();
  void StartUnScrollNow() { startSequence("UnScrollNow", UnScrollNow()); }
  // Hide animation, a second, then the whole screen instance is destroyed (which runs the follow-up).
  engine::Sequence UnScrollNow();

  // Follow-ups, each only while the level controller is running.
  void ShowLoadingScreen();
  static void DestroyLevel(GameplayHandler& controller);
  void RestartLevel();
  // The failed screen removes the level before it covers the change; the others cover it first.
  void GoHome(bool coverFirst);
};

// A result screen: pays coins when it opens and counts the reward up from 0 and the balance up from what it was
// to what it is now, one step a frame.
class ResultScreenUIHandler : public LevelScreenUIHandler {
 public:
  engine::Ref<engine::Label> CoinsEarned;
  engine::Ref<engine::Label> TotalCoinEarned;
  // The debrief: each wrong decision of the level with what gave the agent away, now that the level is over. Its
  // box holds DebriefRows lines of DebriefLineChars characters (the layout's estimate for its font): the entries
  // that fit are listed, each starting a line of its own, and a last line sums up the rest.
  engine::Ref<engine::Label> DebriefText;
  int DebriefLineChars = 36;
  int DebriefRows = 7;
  float ScaleSpeed = 1;  // a setting of the screen's layout; no logic reads it
  int CurrentEarnedCoins = 0;

 protected:
  // The coins this screen pays, read again at every step of the count.
  virtual int Reward() const = 0;
  // Adds the reward to the balance and keeps the new balance in CurrentEarnedCoins.
  void PayReward();
  // Fills DebriefText from the running level's desk.
  void ShowDebrief();
  engine::Sequence ShowScore();
};

}  // namespace game
