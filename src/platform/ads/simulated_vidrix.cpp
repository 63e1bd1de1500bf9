// The simulated Vidrix client (see simulated_vidrix.h and vidrix.h for the rules it keeps).
#include "platform/ads/simulated_vidrix.h"

#include <algorithm>

#include "engine/core/log.h"
#include "platform/log_text.h"

namespace platform {

namespace {

// Makes text put into tell()'s refusal reasons readable: the escaping runs first, then the quotes
// go round the result.
std::string quoted(const std::string& text) { return "\"" + escapedForLog(text) + "\""; }

}  // namespace

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. The constructor copies each entry into a slot of its own.
const std::vector<SimulatedVidrix::Placement>& SimulatedVidrix::placements() {
  static const std::vector<Placement> kPlacements{{"video", "video", 10}, {"rewardedVideo", "rewarded", 20}};
  return kPlacements;
}

// Each slot gets separate owners for its load, its start report and its end, so cancelling one
// leaves the others queued. Slots are added only here; pointers into slots_ therefore stay valid
// afterwards.
SimulatedVidrix::SimulatedVidrix(AdSimulation& simulation) : sim_(simulation), networkOwner_(simulation.newOwner()) {
  for (const Placement& p : placements()) {
    Slot slot;
    slot.placement = p;
    slot.loadOwner = sim_.newOwner();
    slot.timer = sim_.newOwner();
    slot.startOwner = sim_.newOwner();
    slots_.push_back(std::move(slot));
  }
}

// Queued callbacks capture `this`, so they are cancelled under every owner before the object goes;
// an ad still on screen is closed without a finish report.
SimulatedVidrix::~SimulatedVidrix() {
  sim_.cancel(networkOwner_);
  for (Slot& s : slots_) {
    sim_.cancel(s.loadOwner);
    sim_.cancel(s.timer);
    sim_.cancel(s.startOwner);
    if (s.screen) sim_.closeFullScreen(s.screen);
  }
}

// Only the address is kept: a listener must be removed before it is destroyed.
void SimulatedVidrix::addListener(VidrixListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void SimulatedVidrix::removeListener(VidrixListener& listener) { std::erase(listeners_, &listener); }

template <class Call>
void SimulatedVidrix::notify(Call call) {
  // Iterating over a copy keeps the loop valid when a callback adds or removes listeners. One
  // added during the round is not called until the next report.
  const std::vector<VidrixListener*> snapshot = listeners_;
  for (VidrixListener* l : snapshot)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
}

SimulatedVidrix::Slot* SimulatedVidrix::find(const std::string& placementId) {
  for (Slot& s : slots_)
    if (s.placement.id == placementId) return &s;
  return nullptr;
}

const SimulatedVidrix::Slot* SimulatedVidrix::find(const std::string& placementId) const {
  return const_cast<SimulatedVidrix*>(this)->find(placementId);
}

void SimulatedVidrix::initialize(const std::string& gameId, bool testMode) {
  if (initialized_) {
    sim_.log().warning("Vidrix: initialize() was called again; the first call stands");
    return;
  }
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  // An empty id still counts as initialised: the slots stay Idle, a later initialize() is ignored,
  // and show() reports "not ready".
  if (gameId.empty()) {
    reportError("initialize() without a game id: no video will load");
    return;
  }
  for (Slot& s : slots_) startLoad(s);
}

void SimulatedVidrix::startLoad(Slot& slot) {
  slot.state = State::Loading;
  sim_.recordLoad({"vidrix", slot.placement.kind, personalised_});
  // In manual mode the slot stays in Loading until tell() brings a Ready event.
  if (!sim_.automatic()) return;
  const std::string id = slot.placement.id;
  if (sim_.fills(testMode_)) {
    sim_.post(slot.loadOwner, kLoadSeconds, [this, id] { becomeReady(*find(id)); });
  } else {
    // An unfilled load is retried 2 + 30 = 32 seconds after it started. The slot stays in Loading
    // meanwhile, and the retry records a new load and rolls for fill again.
    sim_.post(slot.loadOwner, kLoadSeconds + kRetrySeconds, [this, id] { startLoad(*find(id)); });
  }
}

void SimulatedVidrix::becomeReady(Slot& slot) {
  // The state changes before listeners hear, so a listener may call show() from inside its ready
  // callback.
  slot.state = State::Ready;
  slot.readyComing = false;
  const std::string id = slot.placement.id;
  notify([&id](VidrixListener& l) { l.onVidrixReady(id); });
}

bool SimulatedVidrix::isReady(const std::string& placementId) const {
  const Slot* s = find(placementId);
  return s && s->state == State::Ready;
}

void SimulatedVidrix::show(const std::string& placementId) {
  Slot* s = find(placementId);
  if (!initialized_) return reportError("show(" + placementId + ") before initialize()");
  if (!s) return reportError("there is no placement " + placementId);
  if (s->state != State::Ready) return reportError("placement " + placementId + " is not ready");
  s->state = State::Showing;
  s->ending = false;
  const std::string id = s->placement.id;
  const bool rewarded = s->placement.kind == "rewarded";
  // The close button comes after 5 of the 10 seconds for "video", but only after all 20 for
  // "rewardedVideo".
  s->screen = sim_.openFullScreen({"vidrix", s->placement.kind, id, testMode_, 0}, s->placement.seconds,
                                  rewarded ? s->placement.seconds : kSkippableAfterSeconds,
                                  [this, id] { closeByPlayer(*find(id)); });
  // In auto mode the start report is queued right below, so a Start event from tell() is refused;
  // in manual mode that event is what produces the report.
  s->started = sim_.automatic();
  if (!sim_.automatic()) return;
  sim_.post(s->startOwner, 0, [this, id] { notify([&id](VidrixListener& l) { l.onVidrixStart(id); }); });
  sim_.post(s->timer, s->placement.seconds, [this, id] { endShow(*find(id), VidrixShowResult::Finished); });
}

void SimulatedVidrix::closeByPlayer(Slot& slot) {
  if (slot.state != State::Showing || slot.ending) return;
  // The small tolerance absorbs floating-point rounding, so a rewarded video closed right at 20
  // seconds counts as Finished. A plain one closed at 6 of its 10 seconds is Skipped.
  const VidrixShowResult result = sim_.shownFor(slot.screen) + 1e-9 >= slot.placement.seconds
                                      ? VidrixShowResult::Finished
                                      : VidrixShowResult::Skipped;
  // Off the screen at once; the listener hears of it in the coming frame.
  sim_.closeFullScreen(slot.screen);
  slot.screen = 0;
  slot.ending = true;
  // Drops the automatic Finished report, so that the video ends once, with the result worked out
  // above.
  sim_.cancel(slot.timer);
  const std::string id = slot.placement.id;
  sim_.post(slot.timer, 0, [this, id, result] { endShow(*find(id), result); });
}

void SimulatedVidrix::endShow(Slot& slot, VidrixShowResult result) {
  // The screen is already 0 when the player closed the ad; it is still open when the video ran out
  // or tell() ended it.
  if (slot.screen) sim_.closeFullScreen(slot.screen);
  slot.screen = 0;
  slot.started = slot.ending = false;
  sim_.cancel(slot.timer);
  const std::string id = slot.placement.id;
  // The next video starts loading before the listener hears: a listener that shows it again finds it not ready
  // rather than finding the old one.
  startLoad(slot);
  notify([&id, result](VidrixListener& l) { l.onVidrixFinish(id, result); });
}

void SimulatedVidrix::reportError(const std::string& message) {
  const std::string text = "Vidrix: " + message;
  // Queued rather than called, so show() and initialize() return before a listener hears of the
  // error. The text is captured by value because `message` is gone by then.
  sim_.post(networkOwner_, 0, [this, text] { notify([&text](VidrixListener& l) { l.onVidrixError(text); }); });
}

std::optional<SimulatedVidrix::Event> SimulatedVidrix::parseEvent(std::string_view name) {
  if (name == "ready") return Event::Ready;
  if (name == "start") return Event::Start;
  if (name == "finish") return Event::Finish;
  if (name == "error") return Event::Error;
  return std::nullopt;
}

std::optional<VidrixShowResult> SimulatedVidrix::parseResult(std::string_view name) {
  if (name == "failed") return VidrixShowResult::Failed;
  if (name == "skipped") return VidrixShowResult::Skipped;
  if (name == "finished") return VidrixShowResult::Finished;
  return std::nullopt;
}

// `result` matters only for Finish and `message` only for Error. Error is handled before the
// placement lookup, so it ignores `placementId`.
std::string SimulatedVidrix::tell(Event event, const std::string& placementId, VidrixShowResult result,
                                  const std::string& message) {
  if (!initialized_) return "the Vidrix client has not been initialised";
  if (event == Event::Error) {
    sim_.post(networkOwner_, 0,
              [this, message] { notify([&message](VidrixListener& l) { l.onVidrixError(message); }); });
    return "";
  }
  Slot* s = find(placementId);
  if (!s) return "there is no placement " + quoted(placementId);
  const std::string id = s->placement.id;
  switch (event) {
    case Event::Ready:
      // readyComing refuses a second Ready told before the first is delivered, while the state is
      // still Loading.
      if (s->state != State::Loading || s->readyComing) return "placement " + quoted(id) + " is not loading";
      s->readyComing = true;
      // Removes an automatic ready report or retry still queued, which would otherwise act on the
      // slot after this one.
      sim_.cancel(s->loadOwner);
      sim_.post(s->loadOwner, 0, [this, id] { becomeReady(*find(id)); });
      return "";
    case Event::Start:
      if (s->state != State::Showing || s->started || s->ending)
        return "placement " + quoted(id) + " is not on screen waiting to start";
      s->started = true;
      sim_.post(s->startOwner, 0, [this, id] { notify([&id](VidrixListener& l) { l.onVidrixStart(id); }); });
      return "";
    case Event::Finish:
      if (s->state != State::Showing || s->ending) return "placement " + quoted(id) + " is not on screen";
      // From here until endShow() runs, the close button and further Start or Finish events are
      // turned away.
      s->ending = true;
      // A start told just before is still reported first; the automatic end does not come any more.
      sim_.cancel(s->timer);
      sim_.post(s->timer, 0, [this, id, result] { endShow(*find(id), result); });
      return "";
    // Already answered above; listed so that the switch names every event.
    case Event::Error:
      break;
  }
  return "unknown event";
}

}  // namespace platform
