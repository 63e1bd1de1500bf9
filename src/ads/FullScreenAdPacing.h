// How often an interstitial may reach the screen. The game asks for one at every level end, pause and return to
// the menus; a player who goes home after each level, or pauses often, would meet two or three a level. The
// pacing keeps every ask (the manager still goes through its networks, and a network with nothing loaded still
// starts its load) but lets an ad onto the screen only when enough play has passed since the last full-screen ad
// left it, and none at all before the player has won a level. An ad held back stays loaded for a later moment.
//
// Rewarded videos are the player's own choice and are never held back; they count as the last full-screen ad all
// the same, since the player has just sat through one.
#pragma once

#include <limits>
#include <string>

namespace game {

class FullScreenAdPacing {
 public:
  // Seconds of game time from the moment the last full-screen ad was on screen to the next interstitial; 0 lets
  // them follow each other as the networks deliver.
  double SecondsApart = 0;
  // No interstitial until the player has won a level.
  bool AfterFirstWin = false;

  // A full-screen ad is on the screen at `now` (told every frame one is, and when one is shown).
  void Seen(double now) { lastSeen_ = now; }
  // Why an interstitial asked for at `now` may not show, in words for the log; empty when it may.
  std::string HoldBack(double now, bool levelWon) const;

 private:
  double lastSeen_ = -std::numeric_limits<double>::infinity();
};

}  // namespace game
