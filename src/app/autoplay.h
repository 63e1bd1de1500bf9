// The autoplay bot: plays the campaign headless from the main menu through the game's own buttons, deciding only
// from what a player sees (autoplay_rules.h), and reports each level played. `checkpoint --headless --autoplay`
// runs it; level designers use `--runs` for a pacing report and `--mistakes` to see how forgiving a level is.
//
// The bot steps the game's frames in-process on its Session, as fast as the machine allows: between its moves it
// runs frames until the picture changes (a button, light, door or stamp comes or goes, the laptop shows another
// document, a screen opens), so that waiting costs one frame step and a handful of active-flag reads per frame.
// It clicks a button only when the button is on screen and no loading cover is over it, as a player could; it
// turns the player's view toward a door or a driver and lets a physics step pass so that the view ray sees it,
// then presses the vehicle action button. A full-screen ad (the ad networks answer by themselves, --ads auto)
// stops everything else: the bot waits for its close button, presses it a moment later through the AdScreen, as
// the desktop's close button does, and only then goes on; the report counts the ads it met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay_rules.h"
#include "app/options.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace platform {
class AdScreen;
}

namespace app {

class Session;

// What the bot does after each level, as three kinds of player do: always Next on a won level (a replay with
// Restart), always Home (and the next level, or the replay, from the main menu), or Next with one pause a level
// (the pause button once the level's first decision is made, then Resume).
enum class PlayStyle { Next, Home, Pause };
std::string_view playStyleName(PlayStyle s);         // "next", "home", "pause"
std::string_view playStyleDescription(PlayStyle s);  // "always Next", "always Home", "pausing once a level"

struct AutoplayOptions {
  int levels = 10;                // plays levels firstLevel to this
  int firstLevel = 1;             // the first level played (it must be unlocked already)
  PlayStyle style = PlayStyle::Next;
  int runs = 1;                   // counted plays of each level; more than one adds the pacing report
  double mistakes = 0;            // chance that a judgement is turned into its opposite on purpose
  std::uint64_t seed = 1;         // for the mistakes: the same seed plays the same campaign
  std::ostream* trace = nullptr;  // when set, every move and every document read, with the game time
  // Called after every frame the bot runs (a benchmark draws each frame there, as a window would show it).
  std::function<void()> afterFrame = nullptr;
};

enum class PlayResult { Completed, Failed, Stuck };
std::string_view playResultName(PlayResult r);  // "completed", "failed", "stuck"

struct LevelPlay {
  int level = 0;  // 1 to 10
  int run = 0;    // 1 to runs; 0 for a catch-up play (no deliberate mistakes) made to unlock the next level
  PlayResult result = PlayResult::Stuck;
  int decisions = 0;   // the bot's pass and arrest decisions, at the desk and at the body scanner
  int wrong = 0;       // wrong decisions, as the level counted them
  double seconds = 0;  // game time from the level's start to its result screen
  int coins = 0;       // the coin balance once the result screen has paid out
  std::string note;    // what the bot saw when it got stuck
  // Full-screen ads (interstitials and videos) that came up since the previous play ended, up to this play's
  // result screen: the ads a player meets on the way into the level, in it and at its end.
  int ads = 0;
};

// One report line: "level 3: completed  decisions 4  wrong 0  time 81.2 s  coins 520  ads 1"; with a run number
// when runs were asked for ("level 3 run 2: ...", "level 3 catch-up: ...").
std::string reportLine(const LevelPlay& play, bool withRun);

// The ad load over a whole campaign: the full-screen ads shown, the interstitials the game asked for (the pacing
// holds some back), the game time played, and the share of that time the banner was on screen.
struct AdLoad {
  std::size_t shown = 0;
  std::size_t asked = 0;
  double seconds = 0;
  double bannerShare = 0;  // 0 to 1
};
// "ads, always Next: 9 shown of 20 asked for in 851.2 s of play = 38.1 per hour; banner on screen 98% of the
// time".
std::string adLoadLine(const AdLoad& load, PlayStyle style);
// What play earned over a whole campaign: "coins: 2340 earned in 851.2 s of play = 2.75 per second" (the
// balance's growth from the first level's start, so the first-run grant is not in it).
std::string earningsLine(int coins, double seconds);
// A play that went wrong with no deliberate mistakes asked of it: "level 4: 1 wrong decision with no mistakes asked
// for: a fault in the level or in the bot (--trace shows its moves)".
std::string unaskedMistakesLine(const LevelPlay& play);
// The pacing line of one level over its counted runs: "pacing level 3: completed 4 of 5 runs (80%), mean 78.4 s,
// completed runs 81.0 s".
std::string pacingLine(int level, const std::vector<LevelPlay>& plays);

class Autoplay {
 public:
  Autoplay(Session& session, AutoplayOptions options);
  ~Autoplay();

  // Plays levels options.firstLevel to options.levels from the main menu; writes each play's line as it ends, then
  // the pacing lines when runs > 1. True when every level was completed (in some run) and no play made without
  // deliberate mistakes (every play with mistakes 0, every catch-up play) made a wrong decision; each such play gets
  // a line naming its level. The campaign stops at the first level that cannot be completed.
  bool playCampaign(std::ostream& out);
  const std::vector<LevelPlay>& plays() const { return plays_; }
  // The ads met since the bot was made, over the game time it has run.
  AdLoad adLoad() const;
  // The coins the campaign's levels paid (0 before a level has started).
  int coinsEarned() const;

 private:
  class Eyes;
  struct Agent;

  bool reachMainMenu();
  std::string startLevel(int index);
  std::string waitForLevel(int index);
  LevelPlay playLevel(int index, int run, double mistakes);
  bool leaveResult(const char* button);
  // The way out of a result screen for this style: Next (or Restart to replay), or Home for both.
  bool leaveResultTowards(bool nextLevel);
  // The pause button, then Resume once the pause screen (and whatever ad it brought) lets the player at it; back
  // when the pause screen has gone.
  bool pauseAndResume();
  void perform(Move move, Agent& agent, LevelPlay& play);
  // Turns the view to the driver's door of `vehicle` (or to its driver) and presses the vehicle action button.
  bool lookAndInspect(const engine::Ref<engine::SceneObject>& vehicle, bool atDoor);
  // Runs frames until the picture changes or `seconds` of game time pass; false on the time-out.
  bool waitForChange(double seconds);
  // Runs frames until `done` holds or `seconds` pass, closing full-screen ads as they can be closed. A `done` that
  // acts (clicks) is asked only while no full-screen ad is in the way; one that only watches, always.
  bool runUntil(double seconds, const std::function<bool()>& done, bool acts = true);
  // A full-screen ad covers the game: true, and the bot closes it as a player does (see kCloseReaction).
  bool adInTheWay();
  // The bot's hands: a tap on a button, and the close button of a full-screen ad. The session's recording hears
  // each before it is done (as it hears a player's taps), so that a replay of the bot's campaign does the same.
  bool click(const engine::Ref<engine::Button>& button);
  bool closeAd(platform::AdScreen& screen);
  int adsSinceLastPlay();
  void stepFrame();
  bool chanceOfMistake(double p);
  void remember(Move m, bool mistake);
  void note(const std::string& what);
  std::string recentMoves() const;

  Session& session_;
  AutoplayOptions options_;
  std::unique_ptr<Eyes> eyes_;
  std::vector<LevelPlay> plays_;
  std::uint64_t random_;
  std::vector<std::pair<double, Move>> recent_;  // the last few moves, for a stuck report
  double closeSeenAt_ = -1;                      // when the close button of the ad in the way came up
  std::size_t adsCounted_ = 0;                   // full-screen ads already put on a play's line
  std::size_t askedAtStart_ = 0;                 // interstitials the game had asked for when the bot was made
  int coinsAtStart_ = -1;                        // the balance as the first level started
  double startTime_ = 0;
  std::uint64_t frames_ = 0, bannerFrames_ = 0;  // frames run, and of them those with a banner on screen
};

// `checkpoint --headless --autoplay`: a fresh game (a temporary data directory unless --data-dir names one, so a
// player's own progress is never touched), with the ad networks answering by themselves unless --ads manual says
// otherwise, the campaign, its report on `out`, the coins and ad load lines and the last line "simulated G s of
// game time in W s". `--style all` plays the campaign once in each style, each on a fresh game, under a line
// "style next: always Next" and so on. Returns 0 when every campaign succeeded (playCampaign), 1 otherwise.
int runAutoplay(const Options& options, std::ostream& out);

}  // namespace app
