/*
 * Maps one Sight to one Move through a chain of early returns, so the first matching rule wins.
 * Nothing is remembered between calls: the caller must keep decided, doorOpened and passportTries
 * current in the Sight, or the same move comes back again. The other functions name, classify or
 * flip a move.
 */
#include "app/autoplay_rules.h"

namespace app {

std::string_view moveName(Move m) {
  switch (m) {
    case Move::Wait:
      return "wait";
    case Move::CallNext:
      return "call next";
    case Move::SendToDesk:
      return "send to desk";
    case Move::ArrestAtScanner:
      return "arrest at scanner";
    case Move::OpenDoor:
      return "open door";
    case Move::ViewPassport:
      return "view passport";
    case Move::ScanDocument:
      return "scan document";
    case Move::Pass:
      return "pass";
    case Move::Arrest:
      return "arrest";
  }
  return "?";
}

namespace {

// False while either document is unread, so a passport not yet seen never causes an arrest.
bool passportDisagrees(const Sight& s) {
  return s.idCard && s.passport && !differences(*s.idCard, *s.passport).empty();
}

}  // namespace

Move decide(const Sight& s) {
  if (s.toDeskButton && s.scannerArrestButton) {
    if (s.decided) return Move::Wait;
    if (s.redDoor) return Move::ArrestAtScanner;
    if (s.greenDoor) return Move::SendToDesk;
    return Move::Wait;
  }
  if (s.passButton && s.arrestButton) {
    // Returns here instead of falling through, so a next button showing alongside these buttons is
    // not pressed yet.
    if (s.decided) return Move::Wait;
    if (s.banStamp || passportDisagrees(s)) return Move::Arrest;
    if (s.approveStamp) return Move::Pass;
    return Move::Wait;
  }
  if (s.vehicleAtDesk && !s.decided && !s.passport) {
    if (!s.doorOpened) return Move::OpenDoor;
    // Tries 0, 1 and 2 look again; at 3 control falls through to the scan and next buttons.
    if (s.passportTries < kPassportTries) return Move::ViewPassport;
  }
  if (s.scanButton && !s.decided) return Move::ScanDocument;
  if (s.nextButton) return Move::CallNext;
  return Move::Wait;
}

bool isJudgement(Move m) {
  return m == Move::Pass || m == Move::Arrest || m == Move::SendToDesk || m == Move::ArrestAtScanner;
}

Move opposite(Move m) {
  switch (m) {
    case Move::Pass:
      return Move::Arrest;
    case Move::Arrest:
      return Move::Pass;
    case Move::SendToDesk:
      return Move::ArrestAtScanner;
    case Move::ArrestAtScanner:
      return Move::SendToDesk;
    default:
      return m;
  }
}

bool isTallied(Move m) { return m == Move::Pass || m == Move::Arrest || m == Move::ArrestAtScanner; }

}  // namespace app
