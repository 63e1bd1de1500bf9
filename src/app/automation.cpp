#include "app/automation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "app/automation_ads.h"
#include "app/session.h"
#include "app/session_recorder.h"
#include "app/view_aim.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/StoreManager.h"
#include "engine/audio/audio.h"
#include "engine/collision/collision_system.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "gameplay/CarHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/log_text.h"
#include "platform/user_report.h"
#include "screens/DialougPopupHandler.h"

namespace app {

using nlohmann::json;

namespace {

json fail(const std::string& why) { return {{"ok", false}, {"error", why}}; }

bool actsOnTheGame(const std::string& op) {
  return op == "click" || op == "set" || op == "look" || op == "network" || op == "dialog" || op == "ad";
}

// Whether a request nests containers deeper than `limit`, found without recursion: writing such a request out
// again (dump recurses) could overflow the stack, and no request that acts on the game nests at all (their fields
// are strings, numbers and booleans), so one that does is refused by its handler without effect.
bool nestsDeeperThan(const json& r, size_t limit) {
  std::vector<std::pair<const json*, size_t>> pending{{&r, 0}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    if (depth >= limit) return true;
    for (const json& child : *v) pending.push_back({&child, depth + 1});
  }
  return false;
}

// Thrown inside a handler to answer with ok:false; caught in handle().
struct BadRequest {
  std::string why;
};

// The result refers into the request, which must outlive it. A field that is present but null
// passes here and fails the caller's type check instead.
const json& field(const json& r, const char* name) {
  if (!r.contains(name)) throw BadRequest{std::string("missing field '") + name + "'"};
  return r.at(name);
}

double number(const json& r, const char* name) {
  const json& v = field(r, name);
  if (!v.is_number()) throw BadRequest{std::string("'") + name + "' must be a number"};
  const double d = v.get<double>();
  // Range checks in the callers rely on this: every ordering comparison with NaN is false, so a
  // NaN would pass both `s < 0` and the upper limit in opWait.
  if (!std::isfinite(d)) throw BadRequest{std::string("'") + name + "' must be finite"};
  return d;
}

std::string text(const json& r, const char* name) {
  const json& v = field(r, name);
  if (!v.is_string()) throw BadRequest{std::string("'") + name + "' must be a string"};
  return v.get<std::string>();
}

// Objects matching "NAME" or a path "A/B/NAME" (each segment the name of the next one's parent), in tree order.
std::vector<engine::SceneObject*> matching(engine::World& w, const std::string& target) {
  // "A/B/NAME" becomes {"A", "B", "NAME"}, and a target without a slash becomes a single part. The
  // last part is the object's own name, the ones before it its ancestors.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = target.find('/', start);
    parts.push_back(target.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::vector<engine::SceneObject*> out;
  for (engine::SceneObject* o : w.findAll(parts.back(), false)) {
    const engine::SceneObject* at = o;
    bool ok = true;
    // Climbs one parent per segment, nearest first: with three parts the body sees i = 1, then 0,
    // and with one part it never runs. Testing before the decrement keeps the unsigned index from
    // wrapping. The first segment need not be a root, so "B/NAME" also matches below A.
    for (size_t i = parts.size() - 1; i-- > 0;) {
      at = at->parent();
      if (!at || at->name() != parts[i]) {
        ok = false;
        break;
      }
    }
    if (ok) out.push_back(o);
  }
  return out;
}

// The one active object for a target that has a component T; throws a BadRequest saying what was wrong.
template <class T>
T& uniqueActive(engine::World& w, const std::string& target, const char* kind) {
  // The checks run from the broadest to the narrowest, so the error names the first thing that is
  // wrong: no such object, none active, several active, or no T on the one left.
  const auto all = matching(w, target);
  if (all.empty()) throw BadRequest{"no object named '" + target + "'"};
  std::vector<engine::SceneObject*> active;
  for (auto* o : all)
    if (o->activeInHierarchy() && !o->isDestroyed()) active.push_back(o);
  if (active.empty()) throw BadRequest{"'" + target + "' is not active"};
  // Ambiguity is judged before the component is looked up, so two active objects of one name are
  // refused even if only one of them has a T.
  if (active.size() > 1)
    throw BadRequest{std::to_string(active.size()) + " active objects named '" + target +
                     "'; use a path such as 'Parent/" + active[0]->name() + "'"};
  T* c = active[0]->getComponent<T>();
  if (!c) throw BadRequest{"'" + target + "' has no " + kind};
  return *c;
}

json vec(engine::Vec3 v) { return json::array({v.x, v.y, v.z}); }

// Describes the object and, by recursion, everything below it, inactive objects included with
// "active" false. Slider, toggle, drop-down and progress indicator share the "value" key; if an
// object had several of them, the last one tested would win.
json describe(const engine::SceneObject& o) {
  json node = {
      {"name", o.name()}, {"tag", o.tag()}, {"active", o.activeInHierarchy()}, {"position", vec(o.position())}};
  if (auto* l = o.getComponent<engine::Label>()) node["text"] = l->text();
  if (auto* s = o.getComponent<engine::Slider>()) node["value"] = s->value();
  if (auto* t = o.getComponent<engine::Toggle>()) node["value"] = t->isOn();
  if (auto* d = o.getComponent<engine::Dropdown>()) node["value"] = d->value();
  if (auto* p = o.getComponent<engine::ProgressIndicator>()) node["value"] = p->value();
  if (auto* b = o.getComponent<engine::Button>()) node["interactable"] = b->interactable();
  json children = json::array();
  for (const auto& ch : o.children()) children.push_back(describe(*ch));
  node["children"] = std::move(children);
  return node;
}

// --- play: the running level, and the player's view

// The running level's counters for `state`; null outside play (no gameplay screen, or no level spawned).
json levelState() {
  game::GameplayHandler* controller = game::GameplayHandler::Running();
  game::LevelManager* level = controller ? controller->CurrentSpawnedLevel() : nullptr;
  if (!level) return nullptr;
  // A level without a desk is still reported, with its passenger counters at 0, so a driver can
  // tell it from no level at all, which gives null.
  const game::PassengerHandler* desk = level->table.get();
  return {{"index", game::GameConstants::CurrentLevel},
          {"objNo", level->objNo},
          {"CrossPeople", desk ? desk->CrossPeople : 0},
          {"WantedCross", desk ? desk->WantedCross : 0},
          {"TotalPeople", desk ? desk->TotalPeople : 0},
          {"isWantedCross", desk ? desk->isWantedCross : false},
          {"Stars", controller->Stars}};
}

// {"op":"look","target":"NAME"}: turns the level's PlayerView to the named active object, so that the view ray
// cast in the next physics step hits it (unless something solid stands in between, which `hit` then names).
json opLook(const json& r) {
  const std::string target = text(r, "target");
  game::GameplayHandler* controller = game::GameplayHandler::Running();
  if (!controller || !controller->SpawnedLevel) throw BadRequest{"no level is being played"};
  engine::SceneObject& levelRoot = *controller->SpawnedLevel;
  auto* view = levelRoot.getComponentInChildren<game::PlayerView>();
  if (!view) throw BadRequest{"the level has no PlayerView"};
  std::vector<engine::SceneObject*> active;
  // Searches the whole world, not just the level, so a name also used by an active object outside
  // the level is ambiguous and needs a path.
  for (engine::SceneObject* o : matching(levelRoot.world(), target))
    if (o->activeInHierarchy() && !o->isDestroyed()) active.push_back(o);
  if (active.empty()) throw BadRequest{"no active object named '" + target + "'"};
  if (active.size() > 1)
    throw BadRequest{std::to_string(active.size()) + " active objects named '" + target +
                     "'; use a path such as 'Parent/" + active[0]->name() + "'"};
  // Must come before the raycast below, which takes its direction from the view as just turned. An
  // out-of-range aim is not an error: the reply says so in inRange, next to the yaw and pitch
  // reached.
  const bool inRange = view->LookAtPoint(aimPoint(*active[0]));
  engine::Vec3 eye = view->object().position();
  // A CarHandler on the view's object supplies the height the ray starts from; x and z stay those
  // of the object.
  if (const auto* ray = view->object().getComponent<game::CarHandler>()) eye.y = ray->y;
  // Cast at once, without running a frame, so `hit` describes the scene as it stands now. It is
  // null when the ray meets nothing.
  const auto hit = levelRoot.world().system<engine::CollisionSystem>().raycast(eye, view->object().forward());
  return {{"ok", true},
          {"yaw", view->yaw()},
          {"pitch", view->pitch()},
          {"inRange", inRange},
          {"hit", hit ? json(hit->reportedObject().name()) : json(nullptr)}};
}

}  // namespace

// Keeps a reference, so the session must outlive this object.
Automation::Automation(Session& session) : session_(session) {}

std::string Automation::handleLine(const std::string& line) {
  json reply;
  try {
    // handle deals with its own exceptions, so the handlers below are for the parse. parse_error
    // derives from json::exception and has to be caught first to get its own wording.
    reply = handle(json::parse(line));
  } catch (const json::parse_error& e) {
    reply = fail(std::string("malformed JSON: ") + e.what());
  } catch (const json::exception& e) {
    // A well-formed number too large for a double (1e400) is out_of_range (406), not a parse_error.
    reply = fail(std::string("unreadable JSON: ") + e.what());
  }
  // Replace, never throw: a parse error's text quotes the bytes it stopped at, which may not be UTF-8.
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

// handleLine does not measure its input; whoever reads the lines compares them with
// kMaxRequestBytes and sends this reply instead. Being static, it needs no session.
std::string Automation::tooLongReply() {
  return fail("the request is longer than " + std::to_string(kMaxRequestBytes) + " bytes").dump();
}

json Automation::handle(const json& r) {
  try {
    if (!r.is_object()) return fail("a request must be a JSON object");
    if (!r.contains("op") || !r["op"].is_string()) return fail("missing field 'op' (a string)");
    const std::string op = r["op"];
    // The requests that act on the game go into the session's recording as they are, so that a replay makes them
    // at the same frame; key presses are heard where they reach the engine's input, frames by their count.
    if (SessionRecorder* recorder = session_.recorder(); recorder && actsOnTheGame(op) && !nestsDeeperThan(r, 8))
      recorder->noteRequest(r.dump(-1, ' ', false, json::error_handler_t::replace));
    if (op == "step") return opStep(r);
    if (op == "wait") return opWait(r);
    if (op == "waitfor") return opWaitFor(r);
    if (op == "click") return opClick(r);
    if (op == "key") return opKey(r);
    if (op == "state") return opState();
    if (op == "active") return opActive(r);
    if (op == "prefs") return opPrefs();
    if (op == "set") return opSet(r);
    if (op == "tree") return opTree();
    if (op == "network") return opNetwork(r);
    if (op == "dialog") return opDialog(r);
    if (op == "sequences") return opSequences();
    if (op == "quit") return opQuit();
    if (op == "screenshot") return opScreenshot(r);
    if (op == "look") return opLook(r);
    if (op == "ad") return adRequest(session_, r);
    if (op == "report") return opReport(r);
    return fail("unknown op '" + op + "'");
  } catch (const BadRequest& e) {
    return fail(e.why);
  } catch (const json::exception& e) {
    return fail(std::string("bad request: ") + e.what());
  } catch (const std::exception& e) {
    // Thrown by the game while it ran the request (a click's handler, a frame). The driver hears why and the
    // session goes on, as it would after a bad request; the log keeps it for whoever reads it later.
    return internalFailure(e.what());
  } catch (...) {
    return internalFailure("an exception that is not a std::exception");
  }
}

json Automation::internalFailure(const std::string& what) {
  const std::string why = "the game failed while handling the request: " + what;
  session_.world().log().error("Automation: " + platform::escapedForLog(why, 1000));
  return fail(why);
}

// All frames run through here so that a pending Escape release is never missed. If stepFrame
// throws, the flag stays set and the next frame that completes queues the release.
void Automation::runFrame() {
  engine::World& w = session_.world();
  w.stepFrame();
  if (releaseEscapeAfterFrame_) {
    // A press is down for one frame and up the next.
    w.input().queueKey(engine::Key::Escape, false);
    releaseEscapeAfterFrame_ = false;
  }
}

json Automation::frameReply() const {
  const engine::World& w = session_.world();
  return {{"ok", true}, {"frame", w.frame()}, {"time", w.time()}};
}

json Automation::step(long frames) {
  // A quit asked for by the game ends the run early and the reply is still ok:true, so a driver
  // learns how far it got from "frame". Zero frames just reads the clock.
  for (long i = 0; i < frames && !session_.world().quitRequested(); ++i) runFrame();
  return frameReply();
}

json Automation::opStep(const json& r) {
  const double n = number(r, "frames");
  // 2.0 counts as whole and is accepted; 2.5 and -1 are refused.
  if (n < 0 || n != std::floor(n)) throw BadRequest{"'frames' must be a whole number >= 0"};
  // Compared as a double, before the conversion to long in the last line, because converting a
  // value that long cannot hold is undefined.
  if (n > double(kMaxFramesPerRequest))
    throw BadRequest{"'frames' is more than " + std::to_string(kMaxFramesPerRequest) + " in one request"};
  return step(long(n));
}

json Automation::opWait(const json& r) {
  const double s = number(r, "seconds");
  if (s < 0) throw BadRequest{"'seconds' must be >= 0"};
  // At 60 frames a second, 3600 s gives 216000 frames, exactly kMaxFramesPerRequest, and is still
  // allowed.
  if (s * 60 > double(kMaxFramesPerRequest)) throw BadRequest{"'seconds' is more than an hour of game time"};
  engine::World& w = session_.world();
  const double until = w.time() + s;
  // The 1e-9 absorbs rounding in the clock: if thirty frames add up to a hair under 0.5, a wait of
  // 0.5 s must not run a thirty-first. The frame count bounds the loop independently of the clock.
  for (long i = 0; w.time() + 1e-9 < until && i < kMaxFramesPerRequest && !w.quitRequested(); ++i) runFrame();
  return frameReply();
}

json Automation::opWaitFor(const json& r) {
  const std::string name = text(r, "active");
  const double timeout = r.contains("timeout") ? number(r, "timeout") : 10.0;
  if (timeout < 0 || timeout * 60 > double(kMaxFramesPerRequest))
    throw BadRequest{"'timeout' must be between 0 and an hour of game time"};
  engine::World& w = session_.world();
  const double until = w.time() + timeout;
  // One active match is enough here, where a click would refuse several.
  auto isActive = [&] {
    for (auto* o : matching(w, name))
      if (o->activeInHierarchy()) return true;
    return false;
  };
  // The object is looked for before the deadline is tested, so one that becomes active on the last
  // frame counts as found, and a timeout of 0 checks once without running a frame.
  while (!isActive()) {
    if (w.time() + 1e-9 >= until || w.quitRequested()) {
      // Built from frameReply rather than thrown as a BadRequest, so that the driver still gets
      // the frame and time at which the wait ended. A quit during the wait gives this same reply.
      json reply = frameReply();
      reply["ok"] = false;
      reply["error"] = "timed out after " + std::to_string(timeout) + " s waiting for '" + name + "' to be active";
      return reply;
    }
    runFrame();
  }
  return frameReply();
}

// Runs the button's handler within the request, without a frame. Whatever the handler leaves to
// later frames shows only after a step or wait.
json Automation::opClick(const json& r) {
  const std::string target = text(r, "target");
  auto& button = uniqueActive<engine::Button>(session_.world(), target, "button");
  if (!button.interactable()) throw BadRequest{"'" + target + "' is not interactable"};
  if (!button.click()) throw BadRequest{"'" + target + "' did not take the click (button disabled)"};
  return {{"ok", true}};
}

// Only queues the key change, so the game sees nothing until a frame runs. A missing action means
// "press".
json Automation::opKey(const json& r) {
  const std::string key = text(r, "key");
  if (key != "escape") throw BadRequest{"unknown key '" + key + "' (known: escape)"};
  const std::string action = r.contains("action") ? text(r, "action") : "press";
  engine::Input& in = session_.world().input();
  if (action == "press") {
    in.queueKey(engine::Key::Escape, true);
    // The release is left to runFrame: queued now, it would reach the input together with the
    // press, with no frame between them.
    releaseEscapeAfterFrame_ = true;
  } else if (action == "down") {
    // Stays down over any number of frames until an "up", unless an earlier press still has its
    // release pending, which then ends this one too.
    in.queueKey(engine::Key::Escape, true);
  } else if (action == "up") {
    in.queueKey(engine::Key::Escape, false);
  } else {
    throw BadRequest{"unknown action '" + action + "' (press, down or up)"};
  }
  return {{"ok", true}};
}

// Gathers what a driver can observe into one reply. It runs no frame, but it is not a pure read:
// sounds, log lines and links are drained, so each entry is reported by one state request only and
// must be kept by the driver if needed later.
json Automation::opState() {
  using game::GameConstants;
  using game::GameManager;
  engine::World& w = session_.world();
  json s = frameReply();
  const auto gm = GameManager::gameManager.get();
  // json(nullptr), not a null const char*: the ternary's type would be const char*, which json refuses to read.
  s["state"] = gm ? json(GameManager::StateName(gm->CurrentState)) : json(nullptr);
  s["previousState"] = gm ? json(GameManager::StateName(gm->PreviousState)) : json(nullptr);
  s["isLoading"] = gm ? gm->isLoading : false;
  s["isInGameplay"] = GameConstants::isInGameplay;
  // Read from the stored preferences, not from a running object, so it works on any screen; 0 when
  // nothing has been stored.
  s["coins"] = session_.prefs().getInt(game::StoreManager::TotalCoinsKey, 0);
  s["globals"] = {{"CurrentLevel", GameConstants::CurrentLevel},
                  {"TotalLevelsUnlocked", GameConstants::TotalLevelsUnlocked},
                  {"CurrentSelectedCharacter", GameConstants::CurrentSelectedCharacter},
                  {"PostProcessingStatus", GameConstants::PostProcessingStatus}};
  json buttons = json::array();
  // Lists only buttons that are enabled and interactable. Names can repeat, and a repeated one
  // needs a path in a click.
  for (engine::Button* b : w.findAllOfType<engine::Button>(true))
    if (b->isActiveAndEnabled() && b->interactable()) buttons.push_back(b->object().name());
  s["buttons"] = std::move(buttons);
  // Keyed by object name, so of several active labels with one name only the first found is kept;
  // the tree request shows them all.
  json labels = json::object();
  for (engine::Label* l : w.findAllOfType<engine::Label>(true))
    if (l->isActiveAndEnabled() && !labels.contains(l->object().name())) labels[l->object().name()] = l->text();
  s["labels"] = std::move(labels);
  json sounds = json::array();
  for (const auto& start : session_.audio().drainStarted()) sounds.push_back(start.clip);
  s["sounds"] = std::move(sounds);
  json log = json::array();
  for (const auto& line : w.log().drain())
    log.push_back({{"level", std::string(engine::logLevelName(line.level))}, {"text", line.text}});
  s["log"] = std::move(log);
  // The log keeps a bounded number of lines between two states; a driver must hear that some never reached it.
  s["logDropped"] = w.log().dropped() - logDroppedReported_;
  // Updated only after the difference is taken: with 5 dropped at the last state and 12 now, this
  // reply says 7 and the next starts from 12.
  logDroppedReported_ = w.log().dropped();
  json dialogs = json::array();
  for (const auto& d : session_.dialogs().open())
    dialogs.push_back({{"title", d.title}, {"message", d.message}, {"buttons", d.buttons}});
  s["dialogs"] = std::move(dialogs);
  // The game's own message popups, oldest first (scene order is the order they were opened in), from the moment
  // one opens until it closes a second after its OkBtn.
  json popups = json::array();
  for (game::DialougPopupHandler* p : w.findAllOfType<game::DialougPopupHandler>(true))
    if (!p->object().isDestroyed())
      popups.push_back({{"heading", p->HeadingText->text()}, {"message", p->MessageText->text()}});
  s["popups"] = std::move(popups);
  s["links"] = session_.application().drainLinks();
  s["level"] = levelState();
  addAdState(session_, s);
  return s;
}

json Automation::opActive(const json& r) {
  const json& names = field(r, "names");
  if (!names.is_array()) throw BadRequest{"'names' must be an array of strings"};
  json out = json::object();
  for (const auto& n : names) {
    if (!n.is_string()) throw BadRequest{"'names' must be an array of strings"};
    // A name that matches nothing gives false, not an error, so a driver can ask about objects
    // that do not exist yet.
    bool any = false;
    for (auto* o : matching(session_.world(), n.get<std::string>()))
      if (o->activeInHierarchy()) any = true;
    // The key is the text as asked, path included; a name listed twice gives one entry.
    out[n.get<std::string>()] = any;
  }
  return {{"ok", true}, {"active", std::move(out)}};
}

json Automation::opPrefs() {
  json prefs = json::object();
  // Each value is wrapped with its type, so that an integer 1 and a float 1.0 stay distinguishable
  // to the driver.
  for (const auto& e : session_.prefs().entries()) {
    if (std::holds_alternative<int32_t>(e.value))
      prefs[e.key] = {{"int", std::get<int32_t>(e.value)}};
    else
      prefs[e.key] = {{"float", std::get<float>(e.value)}};
  }
  return {{"ok", true}, {"prefs", std::move(prefs)}};
}

// The loop finds the first active match that is a slider, toggle or drop-down, and that decides
// which type of value is accepted. uniqueActive then searches again and refuses if other active
// objects share the name, even ones that are no widget.
json Automation::opSet(const json& r) {
  const std::string target = text(r, "target");
  const json& v = field(r, "value");
  engine::World& w = session_.world();
  const auto all = matching(w, target);
  // Find which widget the target is, then set it as a user would.
  for (auto* o : all) {
    if (!o->activeInHierarchy()) continue;
    if (o->getComponent<engine::Slider>()) {
      auto& s = uniqueActive<engine::Slider>(w, target, "slider");
      if (!v.is_number()) throw BadRequest{"a slider takes a number"};
      // Brought into float range first (a double past it does not convert); the slider clamps to its own.
      constexpr double kFloatMax = std::numeric_limits<float>::max();
      s.setValue(float(std::clamp(v.get<double>(), -kFloatMax, kFloatMax)));
      // Read back from the widget rather than echoed, so the driver sees the value after the
      // slider's own clamping.
      return {{"ok", true}, {"value", s.value()}};
    }
    if (o->getComponent<engine::Toggle>()) {
      auto& t = uniqueActive<engine::Toggle>(w, target, "toggle");
      if (!v.is_boolean()) throw BadRequest{"a toggle takes true or false"};
      t.setIsOn(v.get<bool>());
      return {{"ok", true}, {"value", t.isOn()}};
    }
    if (o->getComponent<engine::Dropdown>()) {
      auto& d = uniqueActive<engine::Dropdown>(w, target, "drop-down");
      // The number must be written as an integer: 2 is accepted, 2.0 is not.
      if (!v.is_number_integer()) throw BadRequest{"a drop-down takes an option index"};
      // Checked at full width before narrowing, so that 4294967298 is not taken for option 2. The parser keeps
      // every integer at or above 0 as unsigned, so a signed one is negative.
      if (!v.is_number_unsigned() || v.get<uint64_t>() >= d.options.size())
        throw BadRequest{"option " + v.dump() + " is out of range (0.." + std::to_string(int(d.options.size()) - 1) +
                         ")"};
      d.setValue(int(v.get<uint64_t>()));
      return {{"ok", true}, {"value", d.value()}};
    }
  }
  // Called for its exceptions alone. If it returns, exactly one active object matched, and the
  // line after it reports that this object is no settable widget.
  uniqueActive<engine::Component>(w, target, "widget");  // says what is wrong: absent, inactive or several
  throw BadRequest{"'" + target + "' is not a slider, toggle or drop-down"};
}

json Automation::opTree() {
  json roots = json::array();
  for (const auto& r : session_.world().roots()) roots.push_back(describe(*r));
  return {{"ok", true}, {"tree", std::move(roots)}};
}

json Automation::opNetwork(const json& r) {
  const json& v = field(r, "reachable");
  if (!v.is_boolean()) throw BadRequest{"'reachable' must be true or false"};
  // Stays in force for later requests until another network request changes it.
  session_.application().setNetworkReachable(v.get<bool>());
  return {{"ok", true}};
}

json Automation::opDialog(const json& r) {
  auto& dialogs = session_.dialogs();
  if (dialogs.open().empty()) throw BadRequest{"no dialog is open"};
  if (r.contains("dismiss")) {
    // `"dismiss": false` is refused instead of falling through to the button branch, where the
    // error would be about a missing button.
    if (!r["dismiss"].is_boolean() || !r["dismiss"].get<bool>()) throw BadRequest{"'dismiss' must be true"};
    dialogs.dismissTopmost();
    return {{"ok", true}};
  }
  const std::string button = text(r, "button");
  // Only the topmost dialog can be answered, so dialogs beneath it have to wait their turn.
  if (!dialogs.pressTopmost(button)) throw BadRequest{"the topmost dialog has no button '" + button + "'"};
  return {{"ok", true}};
}

json Automation::opSequences() {
  json list = json::array();
  for (const auto& info : session_.world().scheduler().live())
    list.push_back({{"object", info.objectName}, {"behaviour", info.owner->kindName()}, {"name", info.name}});
  return {{"ok", true}, {"sequences", std::move(list)}};
}

json Automation::opScreenshot(const json& r) {
  const std::string path = text(r, "path");
  if (path.empty()) throw BadRequest{"'path' must not be empty"};
  // Checked on each request, since the provider is optional and can be set at any time after
  // construction.
  if (!screenshot_) throw BadRequest{"no renderer"};
  // An empty string means the file was written; any other text is the reason for failure and
  // becomes the error.
  const std::string problem = screenshot_(path);
  if (!problem.empty()) throw BadRequest{problem};
  return {{"ok", true}, {"path", path}};
}

json Automation::opReport(const json& r) {
  const std::string summary = text(r, "summary");
  platform::UserReports& reports = session_.userReports();
  if (!reports.hasClient())
    throw BadRequest{"no user-report client is configured (the ads test panel's BugReportSetup configures one)"};
  const std::filesystem::path file = reports.send(summary);
  if (file.empty()) throw BadRequest{"the report was not written (the log says why)"};
  return {{"ok", true}, {"file", file.filename().string()}};
}

json Automation::opQuit() {
  // Only raises a flag, so this reply can still be sent before the runner sees quitRequested() and
  // stops. It is separate from the world's own quit request, which ends the frame loops above.
  quit_ = true;
  return {{"ok", true}};
}

}  // namespace app
