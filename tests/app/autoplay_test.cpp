// The autoplay bot: its rules on a table of situations a player can see, and (once the gameplay and the shipped
// levels are in) the bot playing the campaign headless through the game's own buttons.
#include <gtest/gtest.h>

#include <functional>

#include "app/autoplay_rules.h"
#include "common/sample_document.h"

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
        Situation{"matching passport and Approve",
                  [] {
                    Sight s = vehicleInspected();
                    s.passport = passport();
                    s.passButton = s.arrestButton = s.approveStamp = true;
                    return s;
                  },
                  Move::Pass},
        Situation{"a different photo under an Approve stamp",
                  [] {
                    Sight s = vehicleInspected();
                    s.passport = passport([](engine::DocumentData& d) { d.photo.hair = {230, 200, 80, 255}; });
                    s.passButton = s.arrestButton = s.approveStamp = true;
                    return s;
                  },
                  Move::Arrest},
        Situation{"a different number under an Approve stamp",
                  [] {
                    Sight s = vehicleInspected();
                    s.passport = passport([](engine::DocumentData& d) { d.number = "K4471-290"; });
                    s.passButton = s.arrestButton = s.approveStamp = true;
                    return s;
                  },
                  Move::Arrest},
        Situation{"matching passport but a Ban stamp",
                  [] {
                    Sight s = vehicleInspected();
                    s.passport = passport();
                    s.passButton = s.arrestButton = s.banStamp = true;
                    return s;
                  },
                  Move::Arrest},
        Situation{"no passport seen, Approve: the stamp decides",
                  [] {
                    Sight s = vehicleInspected();
                    s.passportTries = app::kPassportTries;
                    s.passButton = s.arrestButton = s.approveStamp = true;
                    return s;
                  },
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

}  // namespace
