// What a careful player does next at the checkpoint, given only what is on the screen: the buttons shown, the
// scanner gate's lights, the body scanner's verdict door, the stamp on a scanned document, and the ID card and
// passport read off the laptop. The autoplay bot (autoplay.h) gathers a Sight every time the picture changes and
// carries out the Move this returns; it never looks at the flags the desk judges by.
//
// The rules, in the order they are tried:
//   1. The body scanner's buttons are up: a red door means arrest there, a green one send on to the desk; with
//      no verdict door showing yet, wait.
//   2. The decision buttons are up: a Ban stamp means arrest; so does a driver's passport that disagrees with the
//      ID card the vehicle arrived with; an Approve stamp otherwise means pass; with no stamp yet, wait.
//   3. A vehicle stands at the desk and its driver's passport has not been seen: open the driver's door, then
//      look at the driver and show the passport (a few tries, then go on without it).
//   4. The scan button is up: scan the document.
//   5. The next button is up: call the next agent.
//   6. Otherwise wait for the picture to change.
// An agent already decided gets no second decision, however long its buttons stay on screen.
#pragma once

#include <optional>
#include <string_view>

#include "app/document_reader.h"

namespace app {

struct Sight {
  // Buttons on screen (active and interactable).
  bool nextButton = false;
  bool toDeskButton = false;         // body scanner: send on to the desk
  bool scannerArrestButton = false;  // body scanner: arrest
  bool scanButton = false;
  bool passButton = false;
  bool arrestButton = false;
  bool inspectButton = false;  // the vehicle action button, up while the view rests on a door or a driver
  // Scene pieces in view.
  bool redLight = false, greenLight = false;  // the scanner gate
  bool redDoor = false, greenDoor = false;    // the body scanner's verdict
  bool banStamp = false, approveStamp = false;

  // The agent at the desk, as far as the player has made it out.
  bool vehicleAtDesk = false;              // a vehicle stood at the desk as its ID card came up: one to inspect
  std::optional<ReadDocument> idCard{};    // the card shown when the agent arrived
  std::optional<ReadDocument> passport{};  // the driver's passport, once shown
  bool doorOpened = false;                 // the player has opened (or tried to open) the driver's door
  int passportTries = 0;                   // times the player looked at the driver and pressed the action button
  bool decided = false;                    // pass or arrest already chosen for this agent
};

enum class Move {
  Wait,
  CallNext,         // NextBtn
  SendToDesk,       // TableBtn
  ArrestAtScanner,  // ScanArrestBtn
  OpenDoor,         // look at the driver's door, CarControllerBtn
  ViewPassport,     // look at the driver, CarControllerBtn
  ScanDocument,     // DocScanBtn
  Pass,             // PassBtn
  Arrest,           // ArrestBtn
};

std::string_view moveName(Move m);

// Looks at the driver this many times for the passport before going on with the stamp alone.
constexpr int kPassportTries = 3;

Move decide(const Sight& sight);

// A judgement is a move that decides where an agent goes; the others only move play along.
bool isJudgement(Move m);
// The opposite judgement (Pass and Arrest, SendToDesk and ArrestAtScanner); any other move is returned as is. The
// bot's deliberate mistakes are these.
Move opposite(Move m);
// True for the judgements the desk tallies (SendToDesk only sends a passenger on to be decided at the desk).
bool isTallied(Move m);

}  // namespace app
