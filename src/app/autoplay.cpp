#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/headless_runner.h"
#include "app/session.h"
#include "app/session_recorder.h"
#include "ads/AdsManager.h"
#include "app/view_aim.h"
#include "core/StoreManager.h"
#include "engine/collision/collider_component.h"
#include "engine/collision/overlap.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"
#include "platform/ads/ad_screen.h"
#include "platform/headless/headless_dialogs.h"

namespace app {

namespace {

using engine::Ref;
using engine::SceneObject;

// Game seconds the bot waits for the picture to change before it calls itself stuck: far longer than any walk,
// scan or screen of a working level, short enough that a broken one is reported quickly.
constexpr double kPatience = 120;
// A level still running after this much game time is reported as stuck, whatever it shows.
constexpr double kLevelTimeLimit = 30 * 60;
// Waits for screens: the main menu at start-up, a level behind its loading cover, a result screen's buttons.
constexpr double kScreenWait = 30;
// After turning the view: frames for the view ray's next physics step (every 0.02 s), then for the button.
constexpr int kFramesForAPhysicsStep = 2;
constexpr double kInspectWait = 0.1;
// The same move on an unchanged picture this many times means the button does nothing.
constexpr int kRepeatLimit = 30;
constexpr size_t kRecentMoves = 8;
// Game seconds from an ad's close button coming up to the bot pressing it: a player finds the small cross in a
// corner and reaches for it.
constexpr double kCloseReaction = 1.0;

// The first object of that name in the subtree, active or not (what the bot will watch come and go).
SceneObject* findNamed(SceneObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (const auto& child : root.children())
    if (SceneObject* found = findNamed(*child, name)) return found;
  return nullptr;
}

void collectTagged(SceneObject& root, std::string_view tag, std::vector<SceneObject*>& out) {
  if (!root.activeInHierarchy() || root.isDestroyed()) return;
  if (root.compareTag(tag)) out.push_back(&root);
  for (const auto& child : root.children()) collectTagged(*child, tag, out);
}

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy() && !o->isDestroyed(); }
bool shown(const Ref<engine::Button>& b) { return b && b->acceptsInput() && !b->object().isDestroyed(); }


SceneObject* nearest(const std::vector<SceneObject*>& objects, engine::Vec3 to) {
  SceneObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (SceneObject* o : objects)
    if (const float d = engine::distance(o->position(), to); d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  return best;
}

std::string describe(const ReadDocument& d) {
  return std::string(d.kind == DocumentKind::IdCard ? "ID card" : "passport") + " on the laptop: " + d.name + ", " +
         d.number + ", " + d.nationality + ", " + d.dateOfBirth;
}

std::string formatSeconds(double s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", s);
  return buffer;
}

}  // namespace

std::string_view playResultName(PlayResult r) {
  switch (r) {
    case PlayResult::Completed:
      return "completed";
    case PlayResult::Failed:
      return "failed";
    case PlayResult::Stuck:
      return "stuck";
  }
  return "?";
}

std::string reportLine(const LevelPlay& p, bool withRun) {
  std::string line = "level " + std::to_string(p.level);
  if (withRun) line += p.run > 0 ? " run " + std::to_string(p.run) : std::string(" catch-up");
  line += ": " + std::string(playResultName(p.result)) + "  decisions " + std::to_string(p.decisions) + "  wrong " +
          std::to_string(p.wrong) + "  time " + formatSeconds(p.seconds) + " s  coins " + std::to_string(p.coins) +
          "  ads " + std::to_string(p.ads);
  if (!p.note.empty()) line += "  (" + p.note + ")";
  return line;
}

namespace {
struct StyleNames {
  PlayStyle style;
  std::string_view name, description;
};
constexpr StyleNames kStyles[] = {{PlayStyle::Next, "next", "always Next"},
                                  {PlayStyle::Home, "home", "always Home"},
                                  {PlayStyle::Pause, "pause", "pausing once a level"}};
const StyleNames& namesOf(PlayStyle s) {
  for (const StyleNames& n : kStyles)
    if (n.style == s) return n;
  return kStyles[0];
}
}  // namespace

std::string_view playStyleName(PlayStyle s) { return namesOf(s).name; }
std::string_view playStyleDescription(PlayStyle s) { return namesOf(s).description; }

std::string adLoadLine(const AdLoad& load, PlayStyle style) {
  const double perHour = load.seconds > 0 ? double(load.shown) * 3600.0 / load.seconds : 0;
  return "ads, " + std::string(playStyleDescription(style)) + ": " + std::to_string(load.shown) + " shown of " +
         std::to_string(load.asked) + " asked for in " + formatSeconds(load.seconds) + " s of play = " +
         formatSeconds(perHour) + " per hour; banner on screen " +
         std::to_string(int(std::lround(100 * std::clamp(load.bannerShare, 0.0, 1.0)))) + "% of the time";
}

std::string earningsLine(int coins, double seconds) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.2f", seconds > 0 ? double(coins) / seconds : 0.0);
  return "coins: " + std::to_string(coins) + " earned in " + formatSeconds(seconds) + " s of play = " + rate +
         " per second";
}

std::string unaskedMistakesLine(const LevelPlay& p) {
  return "level " + std::to_string(p.level) + (p.run == 0 ? " catch-up" : "") + ": " + std::to_string(p.wrong) +
         " wrong decision" + (p.wrong == 1 ? "" : "s") +
         " with no mistakes asked for: a fault in the level or in the bot (--trace shows its moves)";
}

std::string pacingLine(int level, const std::vector<LevelPlay>& plays) {
  int runs = 0, completed = 0;
  double total = 0, completedTotal = 0;
  for (const LevelPlay& p : plays) {
    if (p.level != level || p.run == 0) continue;
    ++runs;
    total += p.seconds;
    if (p.result == PlayResult::Completed) {
      ++completed;
      completedTotal += p.seconds;
    }
  }
  std::string line = "pacing level " + std::to_string(level) + ": completed " + std::to_string(completed) + " of " +
                     std::to_string(runs) + " runs (" +
                     std::to_string(runs ? int(std::lround(100.0 * completed / runs)) : 0) + "%)";
  if (runs) line += ", mean " + formatSeconds(total / runs) + " s";
  if (completed) line += ", completed runs " + formatSeconds(completedTotal / completed) + " s";
  return line;
}

// What the bot can see, found once per level instance and then only watched: the buttons, the gate's lights,
// the verdict doors, the stamps, the laptop screen, the screens over the level. Objects are found by the names
// the game gives them, in the running level first, then on the gameplay screen.
class Autoplay::Eyes {
 public:
  explicit Eyes(Session& session) : session_(session) {}

  // The level instance in play, with what the bot watches found afresh when it is a new one; null while no level
  // is in play.
  SceneObject* watchLevel() {
    game::GameplayHandler* handler = game::GameplayHandler::Running();
    SceneObject* level = handler ? handler->SpawnedLevel.get() : nullptr;
    if (!level || level->isDestroyed()) return nullptr;
    if (level != level_.get()) find(*handler, *level);
    // The view ray hands the laptop's screen to the level controller on its first frame.
    if (!laptop_) laptop_ = handler->laptopRand;
    return level;
  }

  // The picture as far as the bot's rules care, as bits; any change of it is something to look at.
  std::uint64_t picture() {
    screens();
    std::uint64_t bits = 0;
    for (size_t i = 0; i < kPieces.size(); ++i) bits |= std::uint64_t(isShown(i)) << i;
    size_t i = kPieces.size();
    for (bool on : {covered(), bool(result_), shown(menu_), dialogOpen_}) bits |= std::uint64_t(on) << i++;
    return bits;
  }

  // The laptop screen's picture and its version: a document coming up or going is a change of the picture too.
  std::pair<const engine::Texture*, std::uint64_t> laptop() const {
    if (!laptop_) return {nullptr, 0};
    const engine::TextureRef t = laptop_->material().texture(engine::Material::kEmissionMap);
    return {t.get(), t ? t->version() : 0};
  }

  // The buttons and scene pieces on screen; what the player has made out of the agent is the bot's to add.
  Sight sight() const {
    Sight s;
    for (size_t i = 0; i < kPieces.size(); ++i) s.*kPieces[i].field = isShown(i);
    return s;
  }

  // The button of that name on the open screen (a root) of that name, if both are there.
  Ref<engine::Button> screenButton(std::string_view screen, std::string_view name) const {
    for (const auto& root : session_.world().roots()) {
      if (root->name() != screen || !root->activeInHierarchy() || root->isDestroyed()) continue;
      if (SceneObject* o = findNamed(*root, name)) return o->getComponent<engine::Button>();
    }
    return nullptr;
  }

  // The objective text on screen, or null while none is shown.
  const engine::Label* objective() const {
    return objective_ && objective_->isActiveAndEnabled() ? objective_.get() : nullptr;
  }

  // The level introduction's Start, while the card is up.
  Ref<engine::Button> introStart() const { return shown(introStart_) ? introStart_ : nullptr; }

  // The button behind a Sight field (nextButton, passButton, ...).
  const Ref<engine::Button>& button(bool Sight::*field) const {
    static const Ref<engine::Button> kNone;
    for (size_t i = 0; i < kPieces.size(); ++i)
      if (kPieces[i].field == field) return buttons_[i];
    return kNone;
  }

  // The vehicle standing at the desk, as the player sees a car pulled up there: an agent (tagged "AI") with a
  // driver in it whose collider lies in one of the desk's volumes. Null when none does (a passenger at the desk,
  // with cars still queued further back).
  SceneObject* vehicleAtDesk() const {
    if (!desk_ || !level_) return nullptr;
    std::vector<engine::WorldShape> volumes;
    for (const engine::Collider* c : collidersOn(*desk_))
      if (c->isTrigger()) volumes.push_back(placed(*c));
    std::vector<SceneObject*> agents;
    collectTagged(*level_, "AI", agents);
    for (SceneObject* agent : agents) {
      std::vector<SceneObject*> drivers;
      collectTagged(*agent, "Driver", drivers);
      if (drivers.empty()) continue;
      for (const engine::Collider* c : collidersOn(*agent)) {
        const engine::WorldShape shape = placed(*c);
        for (const engine::WorldShape& volume : volumes)
          if (engine::overlaps(shape, volume)) return agent;
      }
    }
    return nullptr;
  }

  bool covered() const { return shown(cover_); }
  bool mainMenu() { return screens(), shown(menu_) && !covered(); }
  // The level complete or level failed screen, once open.
  SceneObject* result() { return screens(), result_.get(); }
  bool resultIsComplete() const { return resultIsComplete_; }
  bool dialogOpen() { return screens(), dialogOpen_; }

  Ref<engine::MeshRenderer> laptop_;
  Ref<game::PlayerView> view_;
  Ref<SceneObject> level_;

 private:
  // The colliders on `o` itself that take part.
  static std::vector<const engine::Collider*> collidersOn(const SceneObject& o) {
    std::vector<const engine::Collider*> out;
    for (const auto& component : o.components())
      if (const auto* c = dynamic_cast<const engine::Collider*>(component.get()); c && c->isActiveAndEnabled())
        out.push_back(c);
    return out;
  }
  static engine::WorldShape placed(const engine::Collider& c) {
    const SceneObject& o = c.object();
    return engine::placeShape(c.shape(), {o.position(), o.rotation(), o.lossyScale()});
  }

  void find(game::GameplayHandler& handler, SceneObject& level) {
    level_ = level;
    screen_ = handler.object().root();
    SceneObject* screen = screen_.get();
    auto object = [&](std::string_view name) -> Ref<SceneObject> {
      if (SceneObject* o = findNamed(level, name)) return o;
      return screen ? findNamed(*screen, name) : nullptr;
    };
    for (size_t i = 0; i < kPieces.size(); ++i) {
      objects_[i] = object(kPieces[i].name);
      buttons_[i] = kPieces[i].button && objects_[i] ? objects_[i]->getComponent<engine::Button>() : nullptr;
    }
    const Ref<SceneObject> start = object("IntroStartBtn");
    introStart_ = start ? start->getComponent<engine::Button>() : nullptr;
    const Ref<SceneObject> objective = object("objectiveText");
    objective_ = objective ? objective->getComponent<engine::Label>() : nullptr;
    // The desk's laptop, whose screen shows the documents.
    const game::LevelManager* definition = handler.CurrentSpawnedLevel();
    laptop_ = definition && definition->table ? definition->table->laptopRand : handler.laptopRand;
    desk_ = definition && definition->table ? Ref<SceneObject>(definition->table->object()) : nullptr;
    view_ = level.getComponentInChildren<game::PlayerView>(true);
  }

  // The screens over the level, looked for again only when the scene tree has changed: the loading cover, the
  // main menu, a result screen (a screen with Restart and Home but no Resume; the level complete screen also has
  // Next), and whether a native dialog is up.
  void screens() {
    auto& dialogs = session_.dialogs();
    if (dialogs.shownCount() != dialogsShown_ || dialogOpen_) {
      dialogsShown_ = dialogs.shownCount();
      dialogOpen_ = !dialogs.open().empty();
    }
    engine::World& w = session_.world();
    if (w.hierarchyVersion() == hierarchy_) return;
    hierarchy_ = w.hierarchyVersion();
    cover_.reset();
    menu_.reset();
    result_.reset();
    for (const auto& root : w.roots()) {
      SceneObject& r = *root;
      if (!r.activeInHierarchy() || r.isDestroyed() || &r == level_.get() || &r == screen_.get()) continue;
      if (r.name() == "Loading-Screen") cover_ = r;
      if (r.name() == "MainMenuCanvas") menu_ = r;
      if (findNamed(r, "RestartBtn") && findNamed(r, "HomeBtn") && !findNamed(r, "ResumeBtn")) {
        result_ = r;
        resultIsComplete_ = findNamed(r, "NextBtn") != nullptr;
      }
    }
  }

  bool isShown(size_t i) const { return kPieces[i].button ? shown(buttons_[i]) : shown(objects_[i]); }

  // What the bot watches, by the names the game gives them.
  struct Piece {
    bool Sight::*field;
    std::string_view name;
    bool button;
  };
  static constexpr std::array<Piece, 13> kPieces{{
      {&Sight::nextButton, "NextBtn", true},
      {&Sight::toDeskButton, "TableBtn", true},
      {&Sight::scannerArrestButton, "ScanArrestBtn", true},
      {&Sight::scanButton, "DocScanBtn", true},
      {&Sight::passButton, "PassBtn", true},
      {&Sight::arrestButton, "ArrestBtn", true},
      {&Sight::inspectButton, "CarControllerBtn", true},
      {&Sight::redLight, "RedLight", false},
      {&Sight::greenLight, "GreenLight", false},
      {&Sight::redDoor, "RedDoor", false},
      {&Sight::greenDoor, "GreenDoor", false},
      {&Sight::banStamp, "Ban", false},
      {&Sight::approveStamp, "Approve", false},
  }};

  Session& session_;
  std::array<Ref<SceneObject>, kPieces.size()> objects_;
  std::array<Ref<engine::Button>, kPieces.size()> buttons_;
  Ref<engine::Label> objective_;
  Ref<engine::Button> introStart_;
  Ref<SceneObject> screen_;
  Ref<SceneObject> desk_;  // the object with the desk's volumes
  Ref<SceneObject> cover_, menu_, result_;
  bool resultIsComplete_ = false;
  std::uint64_t hierarchy_ = std::numeric_limits<std::uint64_t>::max();
  std::size_t dialogsShown_ = 0;
  bool dialogOpen_ = false;
};

// What the player has made out about the agent at the desk so far.
struct Autoplay::Agent {
  std::optional<ReadDocument> idCard;
  std::optional<ReadDocument> passport;
  Ref<SceneObject> vehicle;  // the vehicle that stood at the desk when its card came up; null for a passenger
  bool doorOpened = false;
  int passportTries = 0;
  bool decided = false;
};

Autoplay::Autoplay(Session& session, AutoplayOptions options)
    : session_(session),
      options_(options),
      eyes_(std::make_unique<Eyes>(session)),
      random_(options.seed ^ 0x9e3779b97f4a7c15ull),
      adsCounted_(session.ads().fullScreenShownCount()),
      askedAtStart_(game::AdsManager::Instance ? game::AdsManager::Instance->requestedCount : 0),
      startTime_(session.world().time()) {}

Autoplay::~Autoplay() = default;

void Autoplay::stepFrame() {
  session_.world().stepFrame();
  if (options_.afterFrame) options_.afterFrame();
  ++frames_;
  if (session_.ads().bannerOnScreen()) ++bannerFrames_;
}

AdLoad Autoplay::adLoad() const {
  const std::size_t asked = game::AdsManager::Instance ? game::AdsManager::Instance->requestedCount : 0;
  return {session_.ads().fullScreenShownCount(), asked - std::min(asked, askedAtStart_),
          session_.world().time() - startTime_, frames_ ? double(bannerFrames_) / double(frames_) : 0.0};
}

int Autoplay::coinsEarned() const {
  if (coinsAtStart_ < 0) return 0;
  return session_.prefs().getInt(game::StoreManager::TotalCoinsKey, 0) - coinsAtStart_;
}

int Autoplay::adsSinceLastPlay() {
  const std::size_t now = session_.ads().fullScreenShownCount();
  const int since = int(now - std::min(now, adsCounted_));
  adsCounted_ = now;
  return since;
}

// Clicks as a player's tap does: only a button on screen that takes input. The session's recording hears it first.
bool Autoplay::click(const Ref<engine::Button>& b) {
  if (!shown(b)) return false;
  if (SessionRecorder* recorder = session_.recorder()) recorder->noteClick(*b);
  return b->click();
}

bool Autoplay::closeAd(platform::AdScreen& screen) {
  if (SessionRecorder* recorder = session_.recorder()) recorder->noteAdClose();
  return screen.close();
}

bool Autoplay::adInTheWay() {
  platform::AdScreen* screen = session_.world().findService<platform::AdScreen>();
  const std::optional<platform::FullScreenAd> ad = screen ? screen->fullScreen() : std::nullopt;
  if (!ad || !ad->closable) {
    closeSeenAt_ = -1;
    return ad.has_value();
  }
  const double now = session_.world().time();
  if (closeSeenAt_ < 0) closeSeenAt_ = now;
  if (now - closeSeenAt_ + 1e-9 >= kCloseReaction && closeAd(*screen)) {
    note("closes the " + ad->network + " " + ad->kind + " (" + ad->placement + ")");
    closeSeenAt_ = -1;
  }
  return true;  // the tap on the cross is this frame's tap
}

bool Autoplay::runUntil(double seconds, const std::function<bool()>& done, bool acts) {
  engine::World& w = session_.world();
  const double until = w.time() + seconds;
  while (true) {
    const bool adUp = adInTheWay();  // and closes it once it can
    if ((!adUp || !acts) && done()) return true;
    if (w.time() + 1e-9 >= until || w.quitRequested()) return false;
    stepFrame();
  }
}

// Watching, not acting: a change under an ad counts (the result screen that comes with the level's end ad ends the
// level's time when it comes, not when the ad is gone).
bool Autoplay::waitForChange(double seconds) {
  const std::uint64_t before = eyes_->picture();
  const auto laptop = eyes_->laptop();
  const auto changed = [&] { return eyes_->picture() != before || eyes_->laptop() != laptop; };
  return runUntil(seconds, changed, false);
}

// SplitMix64: small, fast, and the same sequence on every machine and standard library.
bool Autoplay::chanceOfMistake(double p) {
  if (p <= 0) return false;
  random_ += 0x9e3779b97f4a7c15ull;
  std::uint64_t z = random_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return double(z >> 11) * 0x1.0p-53 < p;
}

void Autoplay::remember(Move m, bool mistake) {
  if (recent_.size() == kRecentMoves) recent_.erase(recent_.begin());
  recent_.emplace_back(session_.world().time(), m);
  note(std::string(moveName(m)) + (mistake ? " (a deliberate mistake)" : ""));
}

void Autoplay::note(const std::string& what) {
  if (!options_.trace) return;
  *options_.trace << formatSeconds(session_.world().time()) << " s: " << what << '\n';
}

std::string Autoplay::recentMoves() const {
  std::string out;
  for (const auto& [time, move] : recent_) {
    if (!out.empty()) out += ", ";
    out += std::string(moveName(move)) + " at " + formatSeconds(time) + " s";
  }
  return out.empty() ? "none" : out;
}

bool Autoplay::reachMainMenu() {
  const auto ready = [&] { return eyes_->mainMenu(); };
  return runUntil(kScreenWait, ready);
}

// As a player starts a level: Play on the main menu, then the level's button on level selection. A locked level's
// button takes no click; that is an error the campaign reports.
std::string Autoplay::startLevel(int index) {
  const std::string level = "Level" + std::to_string(index + 1);
  note("from the main menu: PlayBtn, then " + level);
  const auto pressPlay = [&] { return eyes_->mainMenu() && click(eyes_->screenButton("MainMenuCanvas", "PlayBtn")); };
  if (!runUntil(kScreenWait, pressPlay)) return "the main menu's PlayBtn took no click";
  const auto selection = [&] { return bool(eyes_->screenButton("LevelSelection", level)); };
  if (!runUntil(kScreenWait, selection)) return "level selection with its " + level + " did not show";
  // Level selection unlocks its buttons on its first frame.
  stepFrame();
  if (!click(eyes_->screenButton("LevelSelection", level))) return level + " on level selection is locked";
  return {};
}

// Waits for a new level instance to be in play with its loading cover gone. Next on the level complete screen
// goes back to the main menu instead of on when the stored unlock count says so (after the last level, or with a
// count past ten); the bot then starts the level from the menu, as a player would. Returns what went wrong, or
// nothing.
std::string Autoplay::waitForLevel(int index) {
  const Ref<SceneObject> finished = eyes_->level_;
  const auto inPlay = [&] {
    SceneObject* level = eyes_->watchLevel();
    return level && level != finished.get() && !eyes_->covered();
  };
  const auto inPlayOrMenu = [&] { return inPlay() || (!eyes_->watchLevel() && eyes_->mainMenu()); };
  if (!runUntil(kScreenWait, inPlayOrMenu))
    return "the level did not start within " + formatSeconds(kScreenWait) + " s";
  if (inPlay()) return {};
  if (std::string error = startLevel(index); !error.empty()) return error;
  if (!runUntil(kScreenWait, inPlay)) return "the level did not start within " + formatSeconds(kScreenWait) + " s";
  return {};
}

bool Autoplay::leaveResult(const char* name) {
  SceneObject* screen = eyes_->result();
  SceneObject* found = screen ? findNamed(*screen, name) : nullptr;
  const Ref<engine::Button> button = found ? found->getComponent<engine::Button>() : nullptr;
  const auto clicked = [&] { return click(button); };
  return runUntil(kScreenWait, clicked);
}

bool Autoplay::leaveResultTowards(bool nextLevel) {
  if (options_.style == PlayStyle::Home) return leaveResult("HomeBtn");
  return leaveResult(nextLevel ? "NextBtn" : "RestartBtn");
}

bool Autoplay::pauseAndResume() {
  note("pauses");
  if (!click(eyes_->screenButton("GameplayCanvas", "PauseBtn"))) return false;
  stepFrame();
  // The pause may bring an interstitial: it is closed first, as a player must, and only then is Resume reachable.
  const auto resume = [&] { return click(eyes_->screenButton("PauseMenu", "ResumeBtn")); };
  if (!runUntil(kScreenWait, resume)) return false;
  note("resumes");
  const auto closed = [&] { return !eyes_->screenButton("PauseMenu", "ResumeBtn"); };
  return runUntil(kScreenWait, closed);
}

bool Autoplay::lookAndInspect(const Ref<SceneObject>& vehicle, bool atDoor) {
  game::PlayerView* view = eyes_->view_.get();
  if (!vehicle || !vehicle->activeInHierarchy() || !view) return false;
  std::vector<SceneObject*> drivers;
  collectTagged(*vehicle, "Driver", drivers);
  const Ref<SceneObject> driver = nearest(drivers, view->object().position());
  if (!driver) return false;
  // A vehicle reaches the desk while it still rolls to its stop: wait until it stands, as a player would.
  engine::Vec3 last = driver->position();
  const auto standing = [&] {
    if (!driver || !driver->activeInHierarchy()) return true;
    const engine::Vec3 now = driver->position();
    const bool still = now == last;
    last = now;
    return still;
  };
  stepFrame();
  if (!runUntil(kScreenWait, standing) || !driver || !driver->activeInHierarchy()) return false;
  SceneObject* target = driver.get();
  if (atDoor) {
    std::vector<SceneObject*> doors;
    collectTagged(*vehicle, "Door", doors);
    target = nearest(doors, driver->position());
  }
  if (!target) return false;
  const engine::Vec3 aim = aimPoint(*target);
  if (SessionRecorder* recorder = session_.recorder()) recorder->noteLook(*view, aim);
  view->LookAtPoint(aim);
  for (int i = 0; i < kFramesForAPhysicsStep; ++i) stepFrame();
  const auto buttonUp = [&] { return shown(eyes_->button(&Sight::inspectButton)); };
  return runUntil(kInspectWait, buttonUp) && click(eyes_->button(&Sight::inspectButton));
}

void Autoplay::perform(Move m, Agent& agent, LevelPlay& play) {
  const auto decision = [&](const Ref<engine::Button>& button) {
    if (!click(button)) return;
    agent.decided = true;
    ++play.decisions;
  };
  switch (m) {
    case Move::Wait:
      break;
    case Move::CallNext:
      if (click(eyes_->button(&Sight::nextButton))) agent = Agent{};
      break;
    case Move::SendToDesk:
      click(eyes_->button(&Sight::toDeskButton));
      break;
    case Move::ArrestAtScanner:
      decision(eyes_->button(&Sight::scannerArrestButton));
      break;
    case Move::OpenDoor:
      agent.doorOpened = true;
      lookAndInspect(agent.vehicle, true);
      break;
    case Move::ViewPassport:
      ++agent.passportTries;
      lookAndInspect(agent.vehicle, false);
      break;
    case Move::ScanDocument:
      click(eyes_->button(&Sight::scanButton));
      break;
    case Move::Pass:
      decision(eyes_->button(&Sight::passButton));
      break;
    case Move::Arrest:
      decision(eyes_->button(&Sight::arrestButton));
      break;
  }
  // A tap takes a frame: nothing is pressed twice within one.
  stepFrame();
}

LevelPlay Autoplay::playLevel(int index, int run, double mistakes) {
  engine::World& w = session_.world();
  LevelPlay play;
  play.level = index + 1;
  play.run = run;
  const double start = w.time();
  note("level " + std::to_string(play.level) + (run ? " run " + std::to_string(run) : " catch-up") + " starts");
  Agent agent;
  std::pair<const engine::Texture*, std::uint64_t> readPicture{nullptr, 0};
  Move lastMove = Move::Wait;
  std::uint64_t lastPicture = 0;
  int repeats = 0;
  bool paused = false;  // the pause of this level (PlayStyle::Pause) is done
  std::string objectiveSeen;
  const auto stuck = [&](std::string why) {
    play.result = PlayResult::Stuck;
    play.note = std::move(why) + "; last moves: " + recentMoves();
  };
  while (true) {
    eyes_->watchLevel();
    if (eyes_->result()) {
      play.result = eyes_->resultIsComplete() ? PlayResult::Completed : PlayResult::Failed;
      break;
    }
    if (w.time() - start > kLevelTimeLimit) {
      stuck("still playing after " + formatSeconds(kLevelTimeLimit) + " s");
      break;
    }
    if (eyes_->dialogOpen()) {
      // A dialog over the game (a consent or a message): a player answers it with its first button to go on.
      auto open = session_.dialogs().open();
      SessionRecorder* recorder = session_.recorder();
      if (!open.empty() && !open.back().buttons.empty()) {
        // As the automation interface's dialog request says it, so that a replay presses it the same way.
        if (recorder)
          recorder->noteRequest(
              nlohmann::json{{"op", "dialog"}, {"button", open.back().buttons.front()}}.dump(
                  -1, ' ', false, nlohmann::json::error_handler_t::replace));
        session_.dialogs().pressTopmost(open.back().buttons.front());
      } else {
        if (recorder) recorder->noteRequest(R"({"dismiss":true,"op":"dialog"})");
        session_.dialogs().dismissTopmost();
      }
      stepFrame();
      continue;
    }
    if (adInTheWay()) {
      stepFrame();
      continue;
    }
    // The level's introduction comes up as the loading cover lifts: the player reads it and taps Start.
    if (const Ref<engine::Button> introStart = eyes_->covered() ? nullptr : eyes_->introStart()) {
      if (click(introStart)) note("reads the level's introduction and taps Start");
      stepFrame();
      continue;
    }
    if (options_.trace) {
      const engine::Label* objective = eyes_->objective();
      const std::string text = objective ? objective->plainText() : std::string();
      if (text != objectiveSeen && !text.empty()) note("objective: " + text);
      objectiveSeen = text;
    }
    // The laptop: a new ID card is a new agent at the desk; a passport is the driver's, shown by the bot.
    if (const auto laptop = eyes_->laptop(); laptop != readPicture) {
      readPicture = laptop;
      if (auto document = laptop.first ? DocumentReader::read(*laptop.first) : std::nullopt) {
        note(describe(*document));
        if (document->kind == DocumentKind::IdCard) {
          agent = Agent{};
          agent.idCard = std::move(document);
          // Whose card it is, from what stands at the desk: cars queued further back are not at the desk.
          agent.vehicle = eyes_->vehicleAtDesk();
          if (agent.vehicle) note("a vehicle to inspect");
        } else {
          if (agent.idCard) {
            const auto differs = differences(*agent.idCard, *document);
            std::string list;
            for (std::string_view d : differs) list += (list.empty() ? "" : ", ") + std::string(d);
            note(differs.empty() ? "the passport agrees with the ID card" : "the passport differs in " + list);
          }
          agent.passport = std::move(document);
        }
      }
    }
    Move m = Move::Wait;
    bool mistake = false;
    if (!eyes_->covered()) {
      Sight s = eyes_->sight();
      s.vehicleAtDesk = bool(agent.vehicle);
      s.idCard = agent.idCard;
      s.passport = agent.passport;
      s.doorOpened = agent.doorOpened;
      s.passportTries = agent.passportTries;
      s.decided = agent.decided;
      m = decide(s);
      if (isJudgement(m) && chanceOfMistake(mistakes)) {
        m = opposite(m);
        mistake = true;
      }
    }
    if (m == Move::Wait) {
      if (!waitForChange(kPatience)) {
        stuck("nothing to act on for " + formatSeconds(kPatience) + " s");
        break;
      }
      continue;
    }
    const std::uint64_t picture = eyes_->picture();
    repeats = (m == lastMove && picture == lastPicture) ? repeats + 1 : 0;
    if (repeats >= kRepeatLimit) {
      stuck("'" + std::string(moveName(m)) + "' changes nothing");
      break;
    }
    lastMove = m;
    lastPicture = picture;
    remember(m, mistake);
    perform(m, agent, play);
    if (options_.style == PlayStyle::Pause && !paused && play.decisions > 0) {
      paused = true;
      if (!pauseAndResume()) {
        stuck("the pause screen's Resume could not be reached");
        break;
      }
    }
  }
  play.seconds = w.time() - start;
  // The level's own count, for the report only: the bot decided without it.
  if (game::GameplayHandler* handler = game::GameplayHandler::Running())
    if (game::LevelManager* level = handler->CurrentSpawnedLevel())
      if (game::PassengerHandler* desk = level->table.get()) play.wrong = desk->WantedCross;
  play.coins = session_.prefs().getInt(game::StoreManager::TotalCoinsKey, 0);
  play.ads = adsSinceLastPlay();
  return play;
}

bool Autoplay::playCampaign(std::ostream& out) {
  const bool withRuns = options_.runs > 1;
  const auto report = [&](const LevelPlay& p) {
    plays_.push_back(p);
    out << reportLine(p, withRuns) << '\n';
    out.flush();
  };
  const auto fail = [&](int level, const std::string& why) {
    LevelPlay p;
    p.level = level + 1;
    p.note = why;
    p.coins = session_.prefs().getInt(game::StoreManager::TotalCoinsKey, 0);
    p.ads = adsSinceLastPlay();
    report(p);
    return false;
  };
  const int first = std::clamp(options_.firstLevel, 1, std::max(options_.levels, 1)) - 1;
  if (!reachMainMenu()) return fail(first, "the main menu did not show within " + formatSeconds(kScreenWait) + " s");
  coinsAtStart_ = session_.prefs().getInt(game::StoreManager::TotalCoinsKey, 0);
  if (std::string error = startLevel(first); !error.empty()) return fail(first, error);
  bool ok = true;
  for (int level = first; level < options_.levels && ok; ++level) {
    LevelPlay last;
    // Counted runs, then, if the last of them was lost to deliberate mistakes, one play without them: the next
    // level opens only through a won level's Next button.
    for (int run = 1; run <= options_.runs + 1; ++run) {
      const bool catchUp = run > options_.runs;
      if (catchUp && (last.result == PlayResult::Completed || options_.mistakes <= 0)) break;
      if (run > 1 && !leaveResultTowards(false))
        return fail(level, options_.style == PlayStyle::Home ? "the result screen's Home did not work"
                                                             : "the result screen's Restart did not work");
      if (std::string error = waitForLevel(level); !error.empty()) return fail(level, error);
      last = playLevel(level, catchUp ? 0 : run, catchUp ? 0 : options_.mistakes);
      report(last);
      if (last.result == PlayResult::Stuck) return false;
    }
    ok = last.result == PlayResult::Completed;
    if (ok && level + 1 < options_.levels && !leaveResultTowards(true))
      return fail(level + 1, options_.style == PlayStyle::Home ? "the level complete screen's Home did not work"
                                                               : "the level complete screen's Next did not work");
  }
  if (withRuns)
    for (int level = 1; level <= options_.levels; ++level)
      if (std::any_of(plays_.begin(), plays_.end(), [&](const LevelPlay& p) { return p.level == level; }))
        out << pacingLine(level, plays_) << '\n';
  // A play with no deliberate mistakes (all of them with --mistakes 0, and every catch-up play) that still went
  // wrong is a fault in a level or in the bot: the campaign fails, saying where.
  for (const LevelPlay& p : plays_) {
    if (p.wrong == 0 || (options_.mistakes > 0 && p.run != 0)) continue;
    out << unaskedMistakesLine(p) << '\n';
    ok = false;
  }
  return ok;
}

namespace {

// One campaign on a fresh game (in options.dataDir, else a temporary directory): its report on `out`; true when it
// succeeded. A game that cannot be set up sets `exitCode` (the reason is on stderr) and plays nothing.
bool playOneCampaign(const Options& options, PlayStyle style, std::ostream& out, double& played, int& exitCode) {
  // A fresh, temporary data directory unless one is named: the campaign would otherwise unlock every level and
  // pay coins into the player's own game.
  Options settings = options;
  std::filesystem::path temporary;
  if (settings.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "checkpoint-autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::cerr << "checkpoint: cannot create a temporary data directory under "
                << std::filesystem::temp_directory_path() << "\n";
      exitCode = 1;
      return false;
    }
    temporary = pattern;
    settings.dataDir = pattern;
  }
  auto config = sessionConfig(settings, exitCode);
  const auto removeTemporary = [&] {
    std::error_code ignored;
    if (!temporary.empty()) std::filesystem::remove_all(temporary, ignored);
  };
  if (!config) {
    removeTemporary();
    return false;
  }
  config->logToStderr = false;  // the game's own lines run to hundreds per second of play

  AutoplayOptions bot;
  bot.levels = options.levels;
  bot.style = style;
  bot.runs = options.runs;
  bot.mistakes = options.mistakes;
  bot.seed = options.seed;
  if (options.trace) bot.trace = &std::cerr;

  bool ok = false;
  {
    Session session(*config);
    if (recordingStarted(session)) {
      session.start();
      Autoplay autoplay(session, bot);
      ok = autoplay.playCampaign(out);
      const AdLoad load = autoplay.adLoad();
      out << earningsLine(autoplay.coinsEarned(), load.seconds) << '\n';
      out << adLoadLine(load, style) << '\n';
      played += session.world().time();
      session.quit();
    } else {
      exitCode = 1;
    }
  }
  removeTemporary();
  return ok;
}

}  // namespace

int runAutoplay(const Options& options, std::ostream& out) {
  std::vector<PlayStyle> styles;
  for (const StyleNames& s : kStyles)
    if (options.style == "all" || options.style == s.name) styles.push_back(s.style);
  if (styles.empty()) styles.push_back(PlayStyle::Next);

  const auto wallStart = std::chrono::steady_clock::now();
  bool ok = true;
  double played = 0;
  for (PlayStyle style : styles) {
    if (styles.size() > 1) out << "style " << playStyleName(style) << ": " << playStyleDescription(style) << '\n';
    int exitCode = 0;
    const bool campaignOk = playOneCampaign(options, style, out, played, exitCode);
    if (exitCode != 0) return exitCode;
    ok = campaignOk && ok;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  char last[96];
  std::snprintf(last, sizeof last, "simulated %.1f s of game time in %.2f s", played, wall);
  out << last << '\n';
  return ok ? 0 : 1;
}

}  // namespace app
