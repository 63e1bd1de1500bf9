#include "gameplay/PlayGuide.h"

#include <algorithm>
#include <cmath>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/det_math.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"
#include "gameplay/SceneHelpers.h"

namespace game {

namespace {

bool on(const engine::Ref<engine::Button>& b) { return b && b->acceptsInput(); }
bool on(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// The door a player opens to see the driver: the one nearest the driver (any door when there is no driver).
engine::SceneObject* driverDoor(const CarController& car) {
  const DriverInfo* driver = car.object().getComponentInChildren<DriverInfo>(true);
  engine::SceneObject* best = nullptr;
  float bestDistance = 1e30f;
  for (const auto& door : car.DoorsAnim) {
    if (!door) continue;
    const float d = driver ? engine::distance(door->object().position(), driver->object().position()) : 0;
    if (d < bestDistance) {
      best = &door->object();
      bestDistance = d;
    }
  }
  return best;
}

// A car at the desk that the player has not decided yet, else null.
CarController* carToDecide(const PassengerHandler& desk) {
  CarController* car = desk.carController.get();
  return desk.isCar && car && car->object().activeInHierarchy() && !car->decided ? car : nullptr;
}

}  // namespace

PlayerView* PlayGuide::View() {
  GameplayHandler* controller = GameplayHandler::Running();
  const engine::SceneObject* level = controller ? controller->SpawnedLevel.get() : nullptr;
  if (!level || level->isDestroyed()) return nullptr;
  if (!view_ || view_->object().root().isDestroyed() || &view_->object().root() != level)
    view_ = level->getComponentInChildren<PlayerView>(true);
  return view_.get();
}

void PlayGuide::OnLevelStart() {
  dragHintDone_ = false;
  arrowSide_ = 0;
  answerSince_ = -1;
  tallyShown_ = -1;
  SetShown(Answer, false);
  SetShown(ArrowLeft, false);
  SetShown(ArrowRight, false);
  SetShown(DragHint, false);
  // The introduction's texts are written with the level's start, the one moment they change.
  const LevelManager* level = GameplayHandler::RunningLevel();
  const int total = level && level->table ? level->table->TotalPeople : 0;
  if (IntroTitle) IntroTitle->setText("Level " + std::to_string(GameConstants::CurrentLevel + 1));
  if (IntroGoal) IntroGoal->setText(level ? level->PrimaryObjectives : std::string());
  if (IntroRules)
    IntroRules->setText(std::to_string(total) + (total == 1 ? " decision" : " decisions") +
                        " to make. Three wrong ones at the desk, or two wrong arrests at the scanner, fail the level.");
  // Up under the loading cover already, so that it is the first thing the player sees of the level.
  SetShown(Intro, level != nullptr);
  for (auto& b : pulsing_) {
    if (b) b->object().setLocalScale(engine::Vec3::one());
    b.reset();
  }
  view_.reset();
}

void PlayGuide::StartLevel() { SetShown(Intro, false); }

void PlayGuide::OnCarAtDesk(CarController& car) {
  PlayerView* view = View();
  if (!view) return;
  engine::SceneObject* door = driverDoor(car);
  view->GlideTo(door ? engine::Ref<engine::SceneObject>(door) : engine::Ref<engine::SceneObject>(car.object()));
}

void PlayGuide::OnScannerVerdict(engine::SceneObject& scanner) {
  if (PlayerView* view = View()) view->GlideTo(scanner);
}

void PlayGuide::OnPassengerAtDesk() {
  if (PlayerView* view = View()) view->GlideHome();
}

void PlayGuide::OnStamp(engine::SceneObject& stamp) {
  // Down from above the paper onto it, fast at the end, as a stamp lands.
  auto& tweens = world().system<engine::TweenSystem>();
  stamp.setLocalScale({1.9f, 1.9f, 1.9f});
  tweens.scaleTo(stamp, engine::Vec3::one(), 0.18, engine::Ease::QuadIn);
  Play(StampSound);
}

void PlayGuide::OnDecision(bool isArrest) {
  Play(isArrest ? ArrestSound : PassSound);
  if (AnswerText) AnswerText->setText(isArrest ? "ARRESTED" : "PASSED");
  if (AnswerBadge) AnswerBadge->color = isArrest ? engine::UiColor::rgb(0xc23b32) : engine::UiColor::rgb(0x2e9e5b);
  if (Answer) {
    Answer->setActive(true);
    Answer->setLocalScale({1.6f, 1.6f, 1.0f});
    world().system<engine::TweenSystem>().scaleTo(*Answer, engine::Vec3::one(), 0.2, engine::Ease::BackOut);
  }
  answerSince_ = world().time();
  if (PlayerView* view = View()) view->GlideHome();
}

void PlayGuide::Play(const engine::Ref<engine::AudioSource>& sound) {
  if (!sound || !sound->object().activeInHierarchy()) return;
  // As loud as the other effects (the settings' sound volume sits on the click's source).
  if (SoundManager::soundManager && SoundManager::soundManager->ButtonAudioSource)
    sound->setVolume(SoundManager::soundManager->ButtonAudioSource->volume());
  sound->play();
}

void PlayGuide::onFrame() {
  UpdateHighlight();
  UpdateArrows();
  UpdateDragHint();
  UpdateAnswer();
  UpdateTally();
}

PlayGuide::Highlight PlayGuide::HighlightedButtons() const {
  Highlight out;
  GameplayHandler* controller = GameplayHandler::Running();
  const LevelManager* level = GameplayHandler::RunningLevel();
  if (!controller || !level || !level->table || on(Intro)) return out;
  const PassengerHandler& desk = *level->table;
  auto add = [&](const engine::Ref<engine::Button>& b) {
    if (on(b)) out.add(b.get());
  };
  // The body scanner's verdict: the door's colour names the button, as the objective says.
  if (on(desk.TableBtn) || on(desk.ScanArrestBtn)) {
    const MenuHandler* router = MenuHandler::menuHandler.get();
    const AIPatrol* scanned = router && router->AI ? router->AI->getComponent<AIPatrol>() : nullptr;
    const bool red = scanned && on(scanned->RedDoor);
    add(red ? desk.ScanArrestBtn : desk.TableBtn);
    return out;
  }
  if (on(desk.PassBtn) && on(desk.ArrestBtn)) {
    add(desk.ArrestBtn);
    add(desk.PassBtn);
    return out;
  }
  if (CarController* car = carToDecide(desk)) {
    // Inspect until the driver's passport is up, then the scan.
    const bool passportSeen = controller->ShownPassportCar.get() == car;
    if (!passportSeen && on(controller->CarControllerBtn)) add(controller->CarControllerBtn);
    else if (passportSeen || level->objNo >= 2) add(controller->DocScanBtn);
    return out;
  }
  if (on(controller->DocScanBtn)) {
    add(controller->DocScanBtn);
    return out;
  }
  add(desk.NextBtn);
  return out;
}

void PlayGuide::UpdateHighlight() {
  const Highlight now = HighlightedButtons();
  for (auto& b : pulsing_)
    if (b && !now.has(b.get())) b->object().setLocalScale(engine::Vec3::one());
  for (size_t i = 0; i < pulsing_.size(); ++i) pulsing_[i] = i < now.count ? now.buttons[i] : nullptr;
  // A gentle beat, about one a second: enough to draw the eye, never so large that a button hides its neighbour.
  const float beat = float(0.5 + 0.5 * engine::det::sin(world().time() * 2 * 3.14159265 * 1.1));
  const float scale = 1.0f + 0.07f * beat;
  for (size_t i = 0; i < now.count; ++i) now.buttons[i]->object().setLocalScale({scale, scale, 1.0f});
}

void PlayGuide::UpdateArrows() {
  arrowSide_ = 0;
  PlayerView* view = View();
  if (view && !on(Intro)) {
    const engine::Ref<engine::SceneObject>& target = view->glideTarget();
    engine::SceneObject* aim = target && target->activeInHierarchy() ? target.get() : nullptr;
    // The player took over: point at whoever still waits for them (a car at the desk, a verdict in the body
    // scanner).
    if (!aim && !view->gliding()) {
      if (const LevelManager* level = GameplayHandler::RunningLevel(); level && level->table) {
        if (CarController* car = carToDecide(*level->table)) aim = driverDoor(*car);
        const MenuHandler* router = MenuHandler::menuHandler.get();
        const AIPatrol* scanned = router && router->AI ? router->AI->getComponent<AIPatrol>() : nullptr;
        if (!aim && scanned && on(level->table->TableBtn))
          aim = on(scanned->RedDoor) ? scanned->RedDoor.get() : on(scanned->GreenDoor) ? scanned->GreenDoor.get() : nullptr;
      }
    }
    if (aim) {
      const engine::Vec2 angles = view->AnglesTowards(AimPoint(*aim));
      float off = angles.x - view->yaw();
      while (off > 180) off -= 360;
      while (off < -180) off += 360;
      if (std::abs(off) > kOffViewDegrees) arrowSide_ = off < 0 ? -1 : 1;
    }
  }
  SetShown(ArrowLeft, arrowSide_ < 0);
  SetShown(ArrowRight, arrowSide_ > 0);
}

bool PlayGuide::DragHintShown() const { return on(DragHint); }

void PlayGuide::UpdateDragHint() {
  GameplayHandler* controller = GameplayHandler::Running();
  const LevelManager* level = GameplayHandler::RunningLevel();
  PlayerView* view = View();
  bool show = false;
  if (controller && level && level->table && view && !dragHintDone_) {
    CarController* car = carToDecide(*level->table);
    const bool passportSeen = car && controller->ShownPassportCar.get() == car;
    if (view->turnedByPlayer() || passportSeen) dragHintDone_ = true;
    // The door is open (the first inspection is done) and the driver is the next thing to look at.
    show = !dragHintDone_ && car && level->objNo >= 2 && !view->gliding();
  }
  SetShown(DragHint, show);
  if (show && DragHintHand) {
    auto* layout = DragHintHand->getComponent<engine::RectLayout>();
    if (layout) {
      const float x = float(90 * engine::det::sin(world().time() * 2 * 3.14159265 * 0.6));
      const engine::Vec2 centre = layout->anchoredPosition();
      layout->setAnchoredPosition({x, centre.y});
    }
  }
}

void PlayGuide::UpdateAnswer() {
  if (answerSince_ < 0) return;
  if (world().time() - answerSince_ >= kAnswerSeconds) {
    SetShown(Answer, false);
    answerSince_ = -1;
  }
}

void PlayGuide::UpdateTally() {
  const LevelManager* level = GameplayHandler::RunningLevel();
  const PassengerHandler* desk = level ? level->table.get() : nullptr;
  SetShown(Tally, desk != nullptr);
  if (!desk || !TallyText) return;
  const int made = std::min(desk->CrossPeople, desk->TotalPeople);
  if (made != tallyShown_) {
    // The count moves with a bump, so that a decision is seen to land on the tally. The tally changes a second
    // after a vehicle's decision, in no move of the player's, so the bump is eased here rather than by a tween
    // (starting one allocates its curve).
    if (tallyShown_ >= 0) tallySince_ = world().time();
    tallyShown_ = made;
    // Short enough for a string's inline room: play allocates nothing per frame.
    TallyText->setText(std::to_string(made) + " / " + std::to_string(desk->TotalPeople));
  }
  if (tallySince_ >= 0 && Tally) {
    constexpr double kBumpSeconds = 0.35;
    const double t = std::min(1.0, (world().time() - tallySince_) / kBumpSeconds);
    const float scale = 1.0f + 0.3f * float((1 - t) * (1 - t));
    Tally->setLocalScale({scale, scale, 1.0f});
    if (t >= 1) tallySince_ = -1;
  }
}

}  // namespace game
