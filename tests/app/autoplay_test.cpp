// The autoplay bot: its rules on a table of situations a player can see, and (once the gameplay and the shipped
// levels are in) the bot playing the campaign headless through the game's own buttons.
#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <sstream>

#include "app/autoplay_rules.h"
#include "common/game_fixture.h"
#include "common/sample_document.h"
#include "content/levels.h"
#include "core/GameConstants.h"
#include "core/StoreManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/test_level.h"
#include "platform/ads/simulated_admob.h"
#include "platform/headless/headless_dialogs.h"

using app::Move;
using app::Sight;

namespace {

app::ReadDocument read(const engine::DocumentData& d) {
  auto r = app::DocumentReader::read(*engine::drawDocument(d));
  if (!r) ADD_FAILURE() << "the sample " << d.kind << " did not read";
  return r.value_or(app::ReadDocument{});
}

app::ReadDocument card() { return read(testing_support::sampleDocument("id")); }
app::ReadDocument passport(const std::function<void(engine::DocumentData&)>& change = {}) {
  engine::DocumentData d = testing_support::sampleDocument("passport");
  if (change) change(d);
  return read(d);
}

// A vehicle at the desk with its ID card read and its driver's door open.
Sight vehicleInspected() {
  Sight s;
  s.vehicleAtDesk = true;
  s.idCard = card();
  s.doorOpened = true;
  return s;
}

// The same vehicle scanned: the decision buttons up under a Ban or an Approve stamp, with the passport the player
// saw (none: it would not show, however often the player looked).
Sight vehicleScanned(std::optional<app::ReadDocument> seen, bool ban) {
  Sight s = vehicleInspected();
  s.passport = std::move(seen);
  if (!s.passport) s.passportTries = app::kPassportTries;
  s.passButton = s.arrestButton = true;
  (ban ? s.banStamp : s.approveStamp) = true;
  return s;
}

struct Situation {
  const char* what;
  std::function<Sight()> sight;
  Move expected;
};

void PrintTo(const Situation& s, std::ostream* os) { *os << s.what; }

class AutoplayRules : public ::testing::TestWithParam<Situation> {};

TEST_P(AutoplayRules, DecideAsACarefulPlayer) {
  const Situation& c = GetParam();
  EXPECT_EQ(app::decide(c.sight()), c.expected) << c.what << ": got '" << app::moveName(app::decide(c.sight())) << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Situations, AutoplayRules,
    ::testing::Values(
        Situation{"nothing on screen", [] { return Sight{}; }, Move::Wait},
        Situation{"the next button", [] { return Sight{.nextButton = true}; }, Move::CallNext},
        Situation{"a green light at the gate is only watched", [] { return Sight{.greenLight = true}; }, Move::Wait},
        Situation{"scanner buttons before the verdict door",
                  [] { return Sight{.toDeskButton = true, .scannerArrestButton = true, .redLight = true}; },
                  Move::Wait},
        Situation{"red verdict door",
                  [] { return Sight{.toDeskButton = true, .scannerArrestButton = true, .redDoor = true}; },
                  Move::ArrestAtScanner},
        Situation{"green verdict door",
                  [] { return Sight{.toDeskButton = true, .scannerArrestButton = true, .greenDoor = true}; },
                  Move::SendToDesk},
        Situation{"the scanner verdict comes before a next button shown with it",
                  [] {
                    return Sight{
                        .nextButton = true, .toDeskButton = true, .scannerArrestButton = true, .greenDoor = true};
                  },
                  Move::SendToDesk},
        Situation{"a passenger at the desk", [] { return Sight{.scanButton = true, .idCard = card()}; },
                  Move::ScanDocument},
        Situation{"decision buttons before the stamp", [] { return Sight{.passButton = true, .arrestButton = true}; },
                  Move::Wait},
        Situation{"Ban stamp", [] { return Sight{.passButton = true, .arrestButton = true, .banStamp = true}; },
                  Move::Arrest},
        Situation{"Approve stamp", [] { return Sight{.passButton = true, .arrestButton = true, .approveStamp = true}; },
                  Move::Pass},
        Situation{"decided already: the buttons that stay up get no second click",
                  [] {
                    Sight s{.passButton = true, .arrestButton = true, .approveStamp = true};
                    s.decided = true;
                    return s;
                  },
                  Move::Wait},
        Situation{"decided already at the scanner",
                  [] {
                    Sight s{.toDeskButton = true, .scannerArrestButton = true, .redDoor = true};
                    s.decided = true;
                    return s;
                  },
                  Move::Wait},
        Situation{"a vehicle arrives: open the driver's door first",
                  [] {
                    Sight s;
                    s.vehicleAtDesk = true;
                    s.idCard = card();
                    return s;
                  },
                  Move::OpenDoor},
        Situation{"door open, scan button up, passport not seen: look at the driver",
                  [] {
                    Sight s = vehicleInspected();
                    s.scanButton = true;
                    s.inspectButton = true;
                    return s;
                  },
                  Move::ViewPassport},
        Situation{"passport seen: scan",
                  [] {
                    Sight s = vehicleInspected();
                    s.scanButton = true;
                    s.passport = passport();
                    return s;
                  },
                  Move::ScanDocument},
        Situation{"the passport will not show after every try: scan anyway",
                  [] {
                    Sight s = vehicleInspected();
                    s.scanButton = true;
                    s.passportTries = app::kPassportTries;
                    return s;
                  },
                  Move::ScanDocument},
        Situation{"matching passport and Approve", [] { return vehicleScanned(passport(), false); }, Move::Pass},
        Situation{"a different photo under an Approve stamp",
                  [] {
                    return vehicleScanned(passport([](engine::DocumentData& d) {
                                            d.photo.hair = {230, 200, 80, 255};
                                          }),
                                          false);
                  },
                  Move::Arrest},
        Situation{
            "a different number under an Approve stamp",
            [] { return vehicleScanned(passport([](engine::DocumentData& d) { d.number = "K4471-290"; }), false); },
            Move::Arrest},
        Situation{"matching passport but a Ban stamp", [] { return vehicleScanned(passport(), true); }, Move::Arrest},
        Situation{"no passport seen, Approve: the stamp decides", [] { return vehicleScanned(std::nullopt, false); },
                  Move::Pass}));

TEST(AutoplayRules, MistakesAreTheOppositeJudgement) {
  const std::pair<Move, Move> pairs[] = {{Move::Pass, Move::Arrest},
                                         {Move::Arrest, Move::Pass},
                                         {Move::SendToDesk, Move::ArrestAtScanner},
                                         {Move::ArrestAtScanner, Move::SendToDesk}};
  for (const auto& [m, o] : pairs) {
    EXPECT_TRUE(app::isJudgement(m)) << app::moveName(m);
    EXPECT_EQ(app::opposite(m), o) << app::moveName(m);
  }
  for (Move m : {Move::Wait, Move::CallNext, Move::OpenDoor, Move::ViewPassport, Move::ScanDocument}) {
    EXPECT_FALSE(app::isJudgement(m)) << app::moveName(m);
    EXPECT_EQ(app::opposite(m), m) << app::moveName(m);
  }
  EXPECT_FALSE(app::isTallied(Move::SendToDesk)) << "sending on to the desk decides nothing yet";
  EXPECT_TRUE(app::isTallied(Move::ArrestAtScanner));
}

TEST(AutoplayReport, LinesAndPacingCountOnlyTheCountedRuns) {
  using app::LevelPlay;
  using app::PlayResult;
  const std::vector<LevelPlay> plays = {
      {3, 1, PlayResult::Completed, 4, 1, 80.04, 520, "", 1},
      {3, 2, PlayResult::Failed, 3, 3, 41.0, 555, "", 2},
      {3, 3, PlayResult::Completed, 4, 0, 79.0, 755, "", 0},
      {3, 0, PlayResult::Completed, 4, 0, 70.0, 955, "", 1},  // a catch-up play is not a run
      {4, 1, PlayResult::Stuck, 0, 0, 120.0, 955, "nothing to act on for 120.0 s", 0},
  };
  EXPECT_EQ(app::reportLine(plays[0], false),
            "level 3: completed  decisions 4  wrong 1  time 80.0 s  coins 520  ads 1");
  EXPECT_EQ(app::reportLine(plays[1], true),
            "level 3 run 2: failed  decisions 3  wrong 3  time 41.0 s  coins 555  ads 2");
  EXPECT_EQ(app::reportLine(plays[3], true),
            "level 3 catch-up: completed  decisions 4  wrong 0  time 70.0 s  coins 955  ads 1");
  EXPECT_EQ(app::reportLine(plays[4], false),
            "level 4: stuck  decisions 0  wrong 0  time 120.0 s  coins 955  ads 0  (nothing to act on for 120.0 s)");
  EXPECT_EQ(app::pacingLine(3, plays),
            "pacing level 3: completed 2 of 3 runs (67%), mean 66.7 s, completed runs 79.5 s");
  EXPECT_EQ(app::pacingLine(4, plays), "pacing level 4: completed 0 of 1 runs (0%), mean 120.0 s");
}

struct AdLoadCase {
  const char* name;
  app::AdLoad load;
  app::PlayStyle style;
  const char* line;
};
void PrintTo(const AdLoadCase& c, std::ostream* os) { *os << c.name; }

class AdLoadLines : public ::testing::TestWithParam<AdLoadCase> {};

TEST_P(AdLoadLines, SayTheWayOfPlayingTheAdsShownAndAskedForPerHourOfPlayAndTheBannersShare) {
  EXPECT_EQ(app::adLoadLine(GetParam().load, GetParam().style), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdLoadLines,
    ::testing::Values(AdLoadCase{"OnePerLevel",
                                 {10, 10, 853.2, 0.996},
                                 app::PlayStyle::Next,
                                 "ads, always Next: 10 shown of 10 asked for in 853.2 s of play = 42.2 per hour; "
                                 "banner on screen 100% of the time"},
                      AdLoadCase{"HalfHeldBack",
                                 {10, 19, 880.5, 0.996},
                                 app::PlayStyle::Home,
                                 "ads, always Home: 10 shown of 19 asked for in 880.5 s of play = 40.9 per hour; "
                                 "banner on screen 100% of the time"},
                      AdLoadCase{"NoneInAnHour",
                                 {0, 0, 3600, 0},
                                 app::PlayStyle::Pause,
                                 "ads, pausing once a level: 0 shown of 0 asked for in 3600.0 s of play = 0.0 per "
                                 "hour; banner on screen 0% of the time"},
                      AdLoadCase{"NoTimePlayed",
                                 {0, 0, 0, 0},
                                 app::PlayStyle::Next,
                                 "ads, always Next: 0 shown of 0 asked for in 0.0 s of play = 0.0 per hour; banner "
                                 "on screen 0% of the time"},
                      AdLoadCase{"HalfBanner",
                                 {3, 4, 60, 0.5},
                                 app::PlayStyle::Next,
                                 "ads, always Next: 3 shown of 4 asked for in 60.0 s of play = 180.0 per hour; "
                                 "banner on screen 50% of the time"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AutoplayReport, TheEarningsLineSaysTheCoinsPerSecondOfPlay) {
  EXPECT_EQ(app::earningsLine(1700, 847.2), "coins: 1700 earned in 847.2 s of play = 2.01 per second");
  EXPECT_EQ(app::earningsLine(0, 0), "coins: 0 earned in 0.0 s of play = 0.00 per second");
}

TEST(AutoplayReport, EachWayOfPlayingHasANameAndADescription) {
  using app::PlayStyle;
  const std::tuple<PlayStyle, const char*, const char*> styles[] = {
      {PlayStyle::Next, "next", "always Next"},
      {PlayStyle::Home, "home", "always Home"},
      {PlayStyle::Pause, "pause", "pausing once a level"}};
  for (const auto& [style, name, description] : styles) {
    EXPECT_EQ(app::playStyleName(style), name);
    EXPECT_EQ(app::playStyleDescription(style), description);
  }
}

// The bot on a checkpoint built in code (tests/gameplay/test_level.h), where each test sets what the player can
// see. These need nothing shipped.
class AutoplayOnABuiltLevel : public testing_support::GameFixture {
 protected:
  void TearDown() override { content::overrideLevelTemplates({}); }

  app::LevelPlay playOnly(engine::TemplateRef level) {
    content::overrideLevelTemplates({std::move(level)});
    std::ostringstream out;
    app::Autoplay bot(session(), {.levels = 1});
    bot.playCampaign(out);
    report = out.str();
    EXPECT_EQ(bot.plays().size(), 1u) << report;
    return bot.plays().empty() ? app::LevelPlay{} : bot.plays().front();
  }

  std::string report;
};

// The level of `plan`, with the passport of the driver of agent k redrawn from the vehicle's ID card (as read
// off it) and then changed: what a level designer does to give a wanted driver away.
engine::TemplateRef withPassport(const gameplay_test::LevelPlan& plan, int k,
                                 std::function<void(engine::DocumentData&)> change) {
  const engine::TemplateRef level = gameplay_test::makeLevel(plan);
  const std::string car = gameplay_test::agentName(plan.agents[size_t(k)], k);
  return engine::makeTemplate(level->name, [level, car, change](engine::SceneObject& root) {
    level->build(root);
    engine::SceneObject* vehicle = root.find(car);
    ASSERT_TRUE(vehicle) << car;
    const auto card = app::DocumentReader::read(*vehicle->getComponent<game::CarController>()->IDCard);
    ASSERT_TRUE(card);
    engine::DocumentData d;
    d.kind = "passport";
    d.name = card->name;
    d.number = card->number;
    d.nationality = card->nationality;
    d.dateOfBirth = card->dateOfBirth;
    d.photo = card->photo;
    change(d);
    vehicle->find("Driver")->getComponent<game::DriverInfo>()->PassPort = engine::drawDocument(d);
  });
}

// A wanted vehicle whose document looks clean: only its driver's passport can give it away.
gameplay_test::AgentPlan cleanLookingWantedVehicle() {
  gameplay_test::AgentPlan a = gameplay_test::vehicle(true);
  a.isScanMe = true;
  return a;
}

TEST_F(AutoplayOnABuiltLevel, DecidesEveryWayThroughTheCheckpointRight) {
  using namespace gameplay_test;
  LevelPlan plan;
  plan.agents = {passenger(),
                 passenger(true),
                 scanned(false),
                 scanned(true),
                 vehicle(false),
                 vehicle(true),
                 cleanLookingWantedVehicle()};
  const app::LevelPlay play = playOnly(withPassport(plan, 6, [](engine::DocumentData& d) {
    d.photo.hair = {230, 210, 90, 255};
  }));
  EXPECT_EQ(play.result, app::PlayResult::Completed) << report;
  EXPECT_EQ(play.decisions, 7) << report;
  EXPECT_EQ(play.wrong, 0) << report;
}

struct Giveaway {
  const char* what;
  std::function<void(engine::DocumentData&)> change;
  int wrong;  // 0: the bot saw it and arrested; 1: it passed the wanted driver, as a player would
};
void PrintTo(const Giveaway& g, std::ostream* os) { *os << g.what; }

class AutoplayGiveaways : public AutoplayOnABuiltLevel, public ::testing::WithParamInterface<Giveaway> {};

// The desk judges by the hidden flag; the bot sees only the documents. A passport that agrees with the card leaves
// the bot nothing to go on, so it passes the wanted driver: proof that it does not read the flag.
TEST_P(AutoplayGiveaways, TheBotSeesOnlyWhatThePassportShows) {
  gameplay_test::LevelPlan plan;
  plan.agents = {cleanLookingWantedVehicle()};
  const app::LevelPlay play = playOnly(withPassport(plan, 0, GetParam().change));
  EXPECT_EQ(play.result, app::PlayResult::Completed) << report;
  EXPECT_EQ(play.decisions, 1) << report;
  EXPECT_EQ(play.wrong, GetParam().wrong) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Passports, AutoplayGiveaways,
    ::testing::Values(Giveaway{"nothing differs", [](engine::DocumentData&) {}, 1},
                      Giveaway{"another name", [](engine::DocumentData& d) { d.name = "JONAS WREDE"; }, 0},
                      Giveaway{"one digit of the number", [](engine::DocumentData& d) { d.number.back() = '9'; }, 0},
                      Giveaway{"another shirt in the photo",
                               [](engine::DocumentData& d) {
                                 d.photo.shirt = {20, 140, 60, 255};
                               },
                               0},
                      Giveaway{"a shade of skin too small to see",
                               [](engine::DocumentData& d) {
                                 d.photo.skin.g =
                                     std::uint8_t(d.photo.skin.g + app::DocumentReader::kNoticeableChannelStep - 1);
                               },
                               1}));

// A level whose desk offers the document scan at its own pace: the scan button slides in half a second after a
// passenger's card comes up, or is up at once when a vehicle pulls up. What the bot takes for a vehicle must be
// the vehicle standing at the desk, not the scan button's timing nor the cars queued further back.
class ScanButtonTiming : public engine::Behaviour {
 public:
  bool late = true;  // the passenger's button comes late; else the vehicle's comes early

  void onFrame() override {
    game::GameplayHandler* controller = game::GameplayHandler::Running();
    game::LevelManager* level = game::GameplayHandler::RunningLevel();
    if (!controller || !level || !level->table) return;
    engine::SceneObject& scan = controller->DocScanBtn->object();
    const game::PassengerHandler& desk = *level->table;
    if (late && desk.aIPatrol.get() != passenger_.get()) {
      passenger_ = desk.aIPatrol;
      if (passenger_) {
        scan.setActive(false);
        showAt_ = world().time() + 0.5;
      }
    }
    if (showAt_ >= 0 && world().time() >= showAt_) {
      scan.setActive(true);
      showAt_ = -1;
    }
    if (!late && desk.carController.get() != car_.get()) {
      car_ = desk.carController;
      if (car_) scan.setActive(true);
    }
  }

 private:
  engine::Ref<game::AIPatrol> passenger_;
  engine::Ref<game::CarController> car_;
  double showAt_ = -1;
};

struct DeskTimingCase {
  const char* name;
  bool late;
  std::vector<gameplay_test::AgentPlan> agents;
  int vehicles;
};
void PrintTo(const DeskTimingCase& c, std::ostream* os) { *os << c.name; }

class AutoplayAtTheDesk : public AutoplayOnABuiltLevel, public ::testing::WithParamInterface<DeskTimingCase> {};

TEST_P(AutoplayAtTheDesk, TheBotInspectsOnlyAVehicleStandingAtTheDesk) {
  const DeskTimingCase& c = GetParam();
  gameplay_test::LevelPlan plan;
  plan.agents = c.agents;
  // The wanted vehicle's passport gives it away only to a player who looks at it.
  const engine::TemplateRef built = withPassport(plan, int(plan.agents.size()) - 1, [](engine::DocumentData& d) {
    d.name = "JONAS WREDE";
  });
  const bool late = c.late;
  content::overrideLevelTemplates({engine::makeTemplate(built->name, [built, late](engine::SceneObject& root) {
    built->build(root);
    root.addComponent<ScanButtonTiming>().late = late;
  })});
  std::ostringstream out, trace;
  app::Autoplay bot(session(), {.levels = 1, .trace = &trace});
  EXPECT_TRUE(bot.playCampaign(out)) << out.str() << trace.str();
  ASSERT_EQ(bot.plays().size(), 1u) << out.str();
  EXPECT_EQ(bot.plays()[0].result, app::PlayResult::Completed) << out.str();
  EXPECT_EQ(bot.plays()[0].wrong, 0) << trace.str();
  const auto times = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = trace.str().find(what); at != std::string::npos; at = trace.str().find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(times("a vehicle to inspect"), size_t(c.vehicles)) << trace.str();
  EXPECT_EQ(times(": open door"), size_t(c.vehicles)) << "one door opened per vehicle, none for a passenger:\n"
                                                        << trace.str();
}

INSTANTIATE_TEST_SUITE_P(
    Timings, AutoplayAtTheDesk,
    ::testing::Values(
        // A passenger at the desk while a car waits in the queue, its scan button not yet up.
        DeskTimingCase{"LateScanButtonWithACarQueued",
                       true,
                       {gameplay_test::passenger(), gameplay_test::vehicle(), cleanLookingWantedVehicle()},
                       2},
        // A vehicle at the desk with the scan button already up: still inspected, so its passport is seen.
        DeskTimingCase{"EarlyScanButtonForAVehicle", false, {cleanLookingWantedVehicle()}, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// With no mistakes asked for, a wrong decision is a fault in a level or in the bot: the campaign fails and says
// which level. Here a wanted driver's passport agrees with the card, so the bot passes it as a player would.
TEST_F(AutoplayOnABuiltLevel, AWrongDecisionWithNoMistakesAskedForFailsTheCampaignNamingTheLevel) {
  gameplay_test::LevelPlan plan;
  plan.agents = {cleanLookingWantedVehicle()};
  content::overrideLevelTemplates({withPassport(plan, 0, [](engine::DocumentData&) {})});
  std::ostringstream out;
  app::Autoplay bot(session(), {.levels = 1});
  EXPECT_FALSE(bot.playCampaign(out)) << out.str();
  ASSERT_EQ(bot.plays().size(), 1u);
  EXPECT_EQ(bot.plays()[0].result, app::PlayResult::Completed);
  EXPECT_NE(out.str().find("level 1: 1 wrong decision with no mistakes asked for"), std::string::npos) << out.str();
}

TEST(AutoplayReport, TheLineForUnaskedMistakesNamesTheLevelAndTheCount) {
  app::LevelPlay p{4, 1, app::PlayResult::Completed, 6, 2, 80, 500, "", 1};
  EXPECT_EQ(app::unaskedMistakesLine(p),
            "level 4: 2 wrong decisions with no mistakes asked for: a fault in the level or in the bot (--trace shows "
            "its moves)");
  p.run = 0;
  p.wrong = 1;
  EXPECT_EQ(app::unaskedMistakesLine(p),
            "level 4 catch-up: 1 wrong decision with no mistakes asked for: a fault in the level or in the bot "
            "(--trace shows its moves)");
}

TEST_F(AutoplayOnABuiltLevel, AVehicleBehindAWallCannotBeInspectedAndTheBotSaysItIsStuck) {
  using namespace gameplay_test;
  LevelPlan plan;
  plan.agents = {vehicle(false)};
  plan.wall = true;  // between the player's view and the vehicle's stop
  const app::LevelPlay play = playOnly(makeLevel(plan));
  EXPECT_EQ(play.result, app::PlayResult::Stuck) << report;
  EXPECT_EQ(play.decisions, 0) << report;
  EXPECT_NE(play.note.find("nothing to act on"), std::string::npos) << play.note;
  EXPECT_NE(play.note.find("view passport"), std::string::npos) << "the last moves are named: " << play.note;
  EXPECT_NE(report.find("level 1: stuck"), std::string::npos) << report;
}

TEST_F(AutoplayOnABuiltLevel, APassengerTheGateSendsNowhereLeavesTheBotStuck) {
  gameplay_test::LevelPlan plan;
  plan.agents = {gameplay_test::AgentPlan{gameplay_test::Kind::Passenger, false, false, false}};
  const app::LevelPlay play = playOnly(gameplay_test::makeLevel(plan));
  EXPECT_EQ(play.result, app::PlayResult::Stuck) << report;
  EXPECT_NE(play.note.find("call next"), std::string::npos) << play.note;
}

// Next on a won level goes back to the main menu when the stored unlock count is past ten; the bot then starts
// the next level from the menu, through Play and the level's button.
TEST_F(AutoplayOnABuiltLevel, WhenNextLeadsHomeTheNextLevelStartsFromTheMainMenu) {
  gameplay_test::LevelPlan plan;
  plan.agents = {gameplay_test::passenger()};
  content::overrideLevelTemplates({gameplay_test::makeLevel(plan), gameplay_test::makeLevel(plan)});
  session().prefs().setInt(game::GameConstants::LevelsUnlockedPrefs, 11);
  std::ostringstream out, trace;
  app::Autoplay bot(session(), {.levels = 2, .trace = &trace});
  EXPECT_TRUE(bot.playCampaign(out)) << out.str() << trace.str();
  ASSERT_EQ(bot.plays().size(), 2u) << out.str();
  EXPECT_EQ(bot.plays()[1].level, 2);
  EXPECT_EQ(bot.plays()[1].result, app::PlayResult::Completed) << out.str();
  EXPECT_NE(trace.str().find("from the main menu: PlayBtn, then Level2"), std::string::npos) << trace.str();
  EXPECT_EQ(game::GameConstants::CurrentLevel, 1) << "the level selection's second button";
}

// With the networks told by hand (manual mode), the one interstitial loaded comes up over level 1's result screen
// and takes five seconds before its close button shows: the bot waits for it, presses it a moment later through
// the AdScreen, and only then presses Next. The ad is counted on level 1's line, and level 1's time ends at its
// result screen, not when the ad is gone.
class AutoplayWithAnAd : public AutoplayOnABuiltLevel {
 protected:
  void configure(app::SessionConfig& config) override { config.adMode = platform::AdMode::Manual; }
};

TEST_F(AutoplayWithAnAd, TheBotClosesTheLevelsEndAdWithItsCloseButtonBeforeGoingOn) {
  gameplay_test::LevelPlan plan;
  plan.agents = {gameplay_test::passenger()};
  content::overrideLevelTemplates({gameplay_test::makeLevel(plan), gameplay_test::makeLevel(plan)});
  // A player who has won a level before: the first level's end may bring an ad.
  session().prefs().setInt(game::GameConstants::LevelsUnlockedPrefs, 2);
  runFrames(1);  // the advertising manager's set-up asks for an interstitial
  ASSERT_EQ(session().admob().tell(platform::SimulatedAdmob::Event::InterstitialLoaded), "");
  std::ostringstream out, trace;
  app::Autoplay bot(session(), {.levels = 2, .trace = &trace});
  EXPECT_TRUE(bot.playCampaign(out)) << out.str() << trace.str();
  ASSERT_EQ(bot.plays().size(), 2u) << out.str();
  EXPECT_EQ(bot.plays()[0].ads, 1) << out.str();
  EXPECT_EQ(bot.plays()[1].ads, 0) << "no second interstitial ever loads: " << out.str();
  EXPECT_NE(out.str().find("level 1: completed  decisions 1  wrong 0"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  ads 1\n"), std::string::npos) << out.str();

  // In the trace: the close comes the bot's reaction after the five-second countdown that began with the result
  // screen, and level 2 starts after it.
  const std::string t = trace.str();
  const auto timeOf = [&](const std::string& what) {
    const size_t at = t.find(what);
    EXPECT_NE(at, std::string::npos) << what << " in\n" << t;
    return at == std::string::npos ? -1.0 : std::stod(t.substr(t.rfind('\n', at) + 1));
  };
  const double resultAt = timeOf("level 1 run 1 starts") + bot.plays()[0].seconds;
  const double closedAt = timeOf("closes the admob interstitial");
  EXPECT_NEAR(closedAt, resultAt + platform::SimulatedAdmob::kInterstitialSeconds + 1.0, 0.1) << t;
  EXPECT_GE(timeOf("level 2 run 1 starts"), closedAt) << t;
  EXPECT_FALSE(session().ads().fullScreen());
  const app::AdLoad load = bot.adLoad();
  EXPECT_EQ(load.shown, 1u);
  EXPECT_NEAR(load.seconds, world().time() - 1.0 / 60, 1e-6);
  EXPECT_EQ(load.bannerShare, 0) << "in manual mode no banner loads";
}

// The bot on the shipped campaign. These need the gameplay and the shipped levels (assets/levels); without the
// levels they are skipped, saying so.
class AutoplayCampaign : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    if (content::levelTemplates().size() < size_t(game::GameConstants::TotalLevelsInGame))
      GTEST_SKIP() << "needs the ten shipped levels (assets/levels); found " << content::levelTemplates().size();
    GameFixture::SetUp();
  }

  // Plays and returns the report; `plays` holds what was played.
  std::string play(app::AutoplayOptions options, bool expectSuccess = true) {
    std::ostringstream out;
    app::Autoplay bot(session(), options);
    EXPECT_EQ(bot.playCampaign(out), expectSuccess) << out.str();
    plays = bot.plays();
    return out.str();
  }

  int reward(int level) { return game::StoreManager::storeManager->GetRewardOfLevel(level); }

  std::vector<app::LevelPlay> plays;
};

TEST_F(AutoplayCampaign, CompletesLevelOneWithNoWrongDecision) {
  const std::string report = play({.levels = 1});
  ASSERT_EQ(plays.size(), 1u) << report;
  EXPECT_EQ(plays[0].level, 1);
  EXPECT_EQ(plays[0].result, app::PlayResult::Completed) << report;
  EXPECT_EQ(plays[0].wrong, 0) << report;
  EXPECT_GT(plays[0].decisions, 0);
  EXPECT_GT(plays[0].seconds, 0);
  EXPECT_EQ(plays[0].coins, game::GameConstants::FirstTimeEntryCoins + reward(0));
}

// A campaign that starts further on (the benchmarks play level 10 alone) plays only the levels from there, and
// hears of every frame it runs.
TEST_F(AutoplayCampaign, StartsAtTheFirstLevelAskedForAndReportsEveryFrame) {
  session().prefs().setInt(game::GameConstants::LevelsUnlockedPrefs, 3);
  const auto before = session().world().frame();
  std::uint64_t heard = 0;
  const std::string report = play({.levels = 3, .firstLevel = 3, .afterFrame = [&] { ++heard; }});
  ASSERT_EQ(plays.size(), 1u) << report;
  EXPECT_EQ(plays[0].level, 3);
  EXPECT_EQ(plays[0].result, app::PlayResult::Completed) << report;
  EXPECT_EQ(heard, session().world().frame() - before);
  EXPECT_GT(heard, 60u * 30) << "the level's half a minute and more";
}

TEST_F(AutoplayCampaign, CompletesAllTenLevelsInOrderThroughTheResultScreens) {
  const std::string report = play({});
  ASSERT_EQ(plays.size(), 10u) << report;
  int coins = game::GameConstants::FirstTimeEntryCoins;
  for (int i = 0; i < 10; ++i) {
    coins += reward(i);
    EXPECT_EQ(plays[size_t(i)].level, i + 1) << report;
    EXPECT_EQ(plays[size_t(i)].result, app::PlayResult::Completed) << report;
    EXPECT_EQ(plays[size_t(i)].wrong, 0) << report;
    EXPECT_EQ(plays[size_t(i)].coins, coins) << "each level paid once: " << report;
    // With --ads auto each level's end shows an ad (an Admob interstitial, or the Vidrix video when it did not
    // fill), which the bot had to close before Next. The first level's end comes after its win is stored (the
    // reward and the unlock land before the result screen asks), and the levels are more than a minute apart.
    EXPECT_EQ(plays[size_t(i)].ads, 1) << report;
  }
}

// Playing is the better way to earn: every level, played flawlessly, pays at least twice as many coins a second
// as rewarded videos watched back to back in the shop, so that even a player half as quick as the bot earns more
// at the desk. Later levels pay faster than the first ones. (Game time; docs/economy.md has the figures.)
TEST_F(AutoplayCampaign, PlayingEarnsMoreASecondThanWatchingVideos) {
  const std::string report = play({});
  ASSERT_EQ(plays.size(), 10u) << report;
  std::vector<double> rates;
  for (int i = 0; i < 10; ++i) rates.push_back(reward(i) / plays[size_t(i)].seconds);

  // The videos, from the main menu of a new game: the shop's rewarded button pressed whenever no ad is up.
  restartFresh();
  runToMainMenu();
  engine::World& w = world();
  ASSERT_TRUE(w.find("ShopBtn")->getComponent<engine::Button>()->click());
  runFrames(1);
  const int before = session().prefs().getInt(game::StoreManager::TotalCoinsKey, 0);
  const double start = w.time();
  while (w.time() < start + 600) {
    if (!session().dialogs().open().empty()) session().dialogs().pressTopmost("Ok");  // "Ad not available"
    if (!session().ads().fullScreen()) w.find("RewardedBtn")->getComponent<engine::Button>()->click();
    runSeconds(0.5);
  }
  const double videoRate = (session().prefs().getInt(game::StoreManager::TotalCoinsKey, 0) - before) / 600.0;
  EXPECT_GT(videoRate, 0.5) << "the videos do pay";
  EXPECT_LE(videoRate, 1.0) << "a video pays one coin a second of it at most";
  for (int i = 0; i < 10; ++i)
    EXPECT_GE(rates[size_t(i)], 2 * videoRate) << "level " << i + 1 << ": " << rates[size_t(i)] << " coins/s";
  const double firstHalf = std::accumulate(rates.begin(), rates.begin() + 5, 0.0) / 5;
  const double secondHalf = std::accumulate(rates.begin() + 5, rates.end(), 0.0) / 5;
  EXPECT_GT(secondHalf, firstHalf) << "a player who keeps playing earns faster";
  EXPECT_GT(rates[9], rates[0]);
}

// The three ways of playing meet the pacing: no full-screen ad before the first level is won, and a minute of
// play from one ad's close to the next ad, however often the game asks (Home asks twice a level, a pause once
// more). Every ask still reaches the advertising manager.
TEST_F(AutoplayCampaign, EveryWayOfPlayingMeetsAtMostOneFullScreenAdAMinute) {
  for (const app::PlayStyle style : {app::PlayStyle::Next, app::PlayStyle::Home, app::PlayStyle::Pause}) {
    SCOPED_TRACE(std::string(app::playStyleName(style)));
    restartFresh();
    std::ostringstream out, trace;
    app::Autoplay bot(session(), {.levels = 4, .style = style, .trace = &trace});
    ASSERT_TRUE(bot.playCampaign(out)) << out.str();
    ASSERT_EQ(bot.plays().size(), 4u) << out.str();
    // Nothing before the first win: the Pause way's pause in level 1 is held back, so level 1 meets at most the
    // ad of its end.
    EXPECT_LE(bot.plays()[0].ads, 1) << "nothing before the first win: " << out.str();
    // The bot closes each ad a second after its close button comes up; from one close to the next ad's showing
    // there is at least a minute, so closes lie more than a minute apart.
    std::vector<double> closes;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);)
      if (line.find(": closes the ") != std::string::npos) closes.push_back(std::stod(line));
    const app::AdLoad load = bot.adLoad();
    // The last level's ad may still be up when the campaign ends.
    EXPECT_LE(closes.size(), load.shown) << trace.str();
    EXPECT_GE(closes.size() + 1, load.shown) << trace.str();
    for (size_t i = 1; i < closes.size(); ++i) EXPECT_GT(closes[i] - closes[i - 1], 60.0) << trace.str();
    // Level ends, plus a return to the menu after each level but the last, or a pause in each level.
    const size_t asked = style == app::PlayStyle::Next ? 4 : style == app::PlayStyle::Home ? 4 + 3 : 4 + 4;
    EXPECT_EQ(load.asked, asked) << out.str();
    EXPECT_GE(load.shown, 2u) << "ads still come: " << out.str();
    if (style != app::PlayStyle::Next) {
      EXPECT_LT(load.shown, asked) << "the extra asks (a pause before the first win, or within a minute of the last "
                                      "ad) are held back: "
                                   << out.str();
    }
  }
}

TEST_F(AutoplayCampaign, MistakesAreSeededAndALostLevelIsWonAgainWithoutThem) {
  const app::AutoplayOptions options{.levels = 2, .runs = 3, .mistakes = 0.5, .seed = 7};
  const std::string first = play(options);
  const std::vector<app::LevelPlay> firstPlays = plays;
  size_t wrong = 0;
  for (const auto& p : firstPlays) {
    if (p.run == 0) {
      EXPECT_EQ(p.wrong, 0) << "a catch-up play makes no mistakes: " << first;
      EXPECT_EQ(p.result, app::PlayResult::Completed) << first;
    }
    wrong += size_t(p.wrong);
  }
  EXPECT_GT(wrong, 0u) << "half the judgements turned round must cost something: " << first;
  EXPECT_NE(first.find("pacing level 1: completed"), std::string::npos) << first;
  EXPECT_NE(first.find("pacing level 2: completed"), std::string::npos) << first;

  restartFresh();  // a new player again: the seed alone decides the mistakes
  std::ostringstream again;
  app::Autoplay bot(session(), options);
  bot.playCampaign(again);
  ASSERT_EQ(bot.plays().size(), firstPlays.size()) << first << "\nagain:\n" << again.str();
  for (size_t i = 0; i < firstPlays.size(); ++i) {
    EXPECT_EQ(bot.plays()[i].result, firstPlays[i].result) << i;
    EXPECT_EQ(bot.plays()[i].wrong, firstPlays[i].wrong) << i;
    EXPECT_EQ(bot.plays()[i].seconds, firstPlays[i].seconds) << i;
  }
}

}  // namespace
