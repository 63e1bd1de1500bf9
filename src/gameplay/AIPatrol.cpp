#include "gameplay/AIPatrol.h"

#include "core/MenuHandler.h"
#include "engine/anim/animator.h"
#include "engine/collision/collider_component.h"
#include "engine/nav/nav_agent_component.h"
#include "engine/ui/widgets.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayGuide.h"
#include "gameplay/SceneHelpers.h"

namespace game {

namespace {

constexpr float kArrivalDistance = 0.5f;
// "Until the next frame": every walking step polls once per frame.
constexpr double kPollSeconds = 0.0001;

void play(const engine::Ref<engine::Animator>& anim, const char* state) {
  if (anim) anim->play(state);
}

}  // namespace

void AIPatrol::onEnabled() {
  isScanning = isScanMe;
  agent = object().getComponent<engine::NavAgentComponent>();
  isInQue = true;
  if (!agent) {
    world().log().error("Passenger '" + object().name() + "' has no navigation agent: it cannot walk");
    return;
  }
  agent->setAutoBraking(false);
  agent->setAutoRepath(false);
  if (engine::Ref<engine::SceneObject> first = NextRoutePoint(points, destPoint, *this, "points"))
    agent->setDestination(first->position());
  startSequence("waitForNextPoint", waitForNextPoint());
}

bool AIPatrol::HasArrived() const {
  return agent && !agent->pathPending() && agent->remainingDistance() < kArrivalDistance;
}

namespace {
void walkTo(const engine::Ref<engine::NavAgentComponent>& agent, const engine::Ref<engine::SceneObject>& point) {
  if (agent && point) agent->setDestination(point->position());
}
void release(const engine::Ref<engine::NavAgentComponent>& agent) {
  if (agent) agent->setStopped(false);
}
}  // namespace

void AIPatrol::GotoNextPoint() {
  release(agent);
  play(Anim, "walk");
  walkTo(agent, NextRoutePoint(points, destPoint, *this, "points"));
}

void AIPatrol::GotoNextPlanePoint() {
  walkTo(agent, NextRoutePoint(PlanePoints, destPlanePoint, *this, "PlanePoints"));
}

void AIPatrol::GotoNextArrestPoint() {
  walkTo(agent, NextRoutePoint(ArrestPoints, destArrestPoint, *this, "ArrestPoints"));
}

void AIPatrol::GotoNextScanPoint() {
  // Both flags set: the body scanner wins.
  if (isScanMe) {
    isScanMe = false;
    walkTo(agent, ScanPoint);
  } else if (isTable) {
    isTable = false;
    walkTo(agent, TablePoint);
  }
  startSequence("waitForNextPoint", waitForNextPoint());
}

void AIPatrol::GotoTable() {
  release(agent);
  play(Anim, "walk");
  isTable = true;
  isScanMe = false;
  SetShown(RedDoor, false);
  SetShown(GreenDoor, false);
  SetShown(BlueDoor, true);
  GotoNextScanPoint();
}

engine::Sequence AIPatrol::waitForNextPoint() {
  if (HasArrived()) {
    agent->setStopped(true);
    play(Anim, "idle");
    co_return;
  }
  const engine::Ref<AIPatrol> self(this);  // the desk may run this step for us
  co_await engine::waitSeconds(kPollSeconds);
  // The next step runs on the passenger itself, so it ends when the passenger is taken out of play.
  if (self && object().activeInHierarchy()) startSequence("waitForNextPoint", waitForNextPoint());
}

void AIPatrol::onVolumeEnter(engine::Collider& other) {
  if (isTrigger) return;
  isTrigger = true;
  world().log().error("Trigger Enter");
  if (other.compareTag("Scanner")) startSequence("waitForNextScanPoint", waitForNextScanPoint());
  if (other.compareTag("Human Scan")) {
    if (MenuHandler::menuHandler) MenuHandler::menuHandler->AI = object();
    ScanAnim = other.object().getComponentInChildren<engine::Animator>();
    play(ScanAnim, "Scanning");
    startSequence("Scanning", Scanning());
    startSequence("SetPlayer", SetPlayer(other.object()));
  }
}

engine::Sequence AIPatrol::waitForNextScanPoint() {
  if (isScanMe || isTable) {
    world().log().info("Scaaning AI");
    co_await engine::waitSeconds(1);
    if (isScanMe) {
      SetShown(RedLight, true);
    } else if (isTable) {
      SetShown(GreenLight, true);
      if (LevelManager* level = GameplayHandler::RunningLevel()) level->objNo = 2;
    }
    co_await engine::waitSeconds(2);
    SetShown(GreenLight, false);
    SetShown(RedLight, false);
    isTrigger = false;
    release(agent);
    play(Anim, "walk");
  }
  // Not yet at the queue point inside the gate: the passenger stops there and goes on with later advances.
  if (HasArrived()) GotoNextScanPoint();
}

engine::Sequence AIPatrol::Scanning() {
  co_await engine::waitSeconds(2);
  if (MenuHandler::menuHandler) {
    SetShown(MenuHandler::menuHandler->TableBtn, true);
    SetShown(MenuHandler::menuHandler->ClearBtn, true);
  }
  GameplayHandler* controller = GameplayHandler::Running();
  LevelManager* level = GameplayHandler::RunningLevel();
  // The verdict door: what the player must see to decide at the scanner.
  if (isWanted) {
    if (controller && level) controller->ShowObjectiveText(level->Objective(0));
    if (level) level->objNo = 1;
    SetShown(RedDoor, true);
    SetShown(GreenDoor, false);
  } else {
    if (controller && level) controller->ShowObjectiveText(level->Objective(1));
    if (level) level->objNo = 2;
    SetShown(RedDoor, false);
    SetShown(GreenDoor, true);
  }
  SetShown(BlueDoor, false);
  // The player turns to the verdict: it may lie outside the view they left.
  const engine::Ref<engine::SceneObject>& verdict = isWanted ? RedDoor : GreenDoor;
  if (controller && controller->Guide && verdict) controller->Guide->OnScannerVerdict(*verdict);
}

engine::Sequence AIPatrol::SetPlayer(engine::Ref<engine::SceneObject> scanner) {
  co_await engine::waitSeconds(1.5);
  if (!scanner) co_return;
  // Facing the way the scanner faces, standing where it stood: briefly a child of the scanner with no turn of
  // its own, then back under its own parent with the world pose kept.
  engine::SceneObject* parent = object().parent();
  object().setParent(scanner.get(), true);
  object().setLocalEulerAngles({0, 0, 0});
  object().setParent(parent, true);
}

engine::Sequence AIPatrol::ScanningDone() {
  const engine::Ref<AIPatrol> self(this);  // run by the desk
  play(ScanAnim, "Door Opening");
  co_await engine::waitSeconds(1.1);
  if (self && object().activeInHierarchy()) GotoTable();
}

engine::Sequence AIPatrol::waitForNextArrestPoint() {
  const engine::Ref<AIPatrol> self(this);  // run by the desk
  if (ScanAnim) {
    // Taken back out through the body scanner's door.
    SetShown(RedDoor, false);
    SetShown(GreenDoor, false);
    SetShown(BlueDoor, true);
    ScanAnim->play("Door Opening");
  }
  co_await engine::waitSeconds(1.1);
  if (self) object().setActive(false);
}

engine::Sequence AIPatrol::waitForNextPlanePoint() {
  release(agent);
  play(Anim, "walk");
  if (HasArrived()) {
    // The last point of the route is never walked to: the passenger boards on reaching the one before it.
    if (int64_t(destPlanePoint) + 1 == int64_t(PlanePoints.size())) {
      object().setActive(false);
      co_return;
    }
    GotoNextPlanePoint();
  }
  const engine::Ref<AIPatrol> self(this);  // the first step runs on the desk
  co_await engine::waitSeconds(kPollSeconds);
  if (self && object().activeInHierarchy()) startSequence("waitForNextPlanePoint", waitForNextPlanePoint());
}

}  // namespace game
