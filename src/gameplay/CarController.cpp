#include "gameplay/CarController.h"

#include "engine/anim/animator.h"
#include "gameplay/SceneHelpers.h"

namespace game {

namespace {

constexpr float kArrivalDistance = 0.5f;
constexpr double kPollSeconds = 0.0001;  // until the next frame
constexpr double kBarrierSeconds = 1;
constexpr double kRemoveAfterSeconds = 3;

bool isLastOf(const CarController::Points& route, int32_t index) { return int64_t(index) + 1 == int64_t(route.size()); }

bool stillDriving(const engine::Ref<CarController>& car) { return car && car->object().activeInHierarchy(); }

}  // namespace

void CarController::onFirstFrame() {
  if (!points.empty()) agentDestination = NextRoutePoint(points, destPoint, *this, "points");
  startSequence("waitForNextPoint", waitForNextPoint());
}

bool CarController::Arrived() const {
  // With nowhere to go the vehicle counts as standing where it should.
  if (!agentDestination) return true;
  return engine::distance(object().position(), agentDestination->position()) < kArrivalDistance;
}

void CarController::MoveOneStep() {
  // One step per frame, not scaled by the frame time: the speed in units per second is sixty steps.
  if (!agentDestination) return;
  const engine::Vec3 at = object().position();
  const engine::Vec3 to = agentDestination->position();
  const float gap = engine::distance(at, to);
  object().setPosition(gap <= AIMovementSpeed ? to : at + (to - at) * (AIMovementSpeed / gap));
}

void CarController::GotoNextPoint() {
  if (!points.empty()) agentDestination = NextRoutePoint(points, destPoint, *this, "points");
}

void CarController::GotoNextArrestPoint() {
  if (!ArrestPoints.empty()) agentDestination = NextRoutePoint(ArrestPoints, destArrestPoint, *this, "ArrestPoints");
}

void CarController::GotoNextPlanePoint() {
  if (!PlanePoints.empty()) agentDestination = NextRoutePoint(PlanePoints, destPlanePoint, *this, "PlanePoints");
}

engine::Sequence CarController::waitForNextPoint() {
  if (Arrived()) co_return;
  const engine::Ref<CarController> self(this);  // the desk may run this step for us
  co_await engine::waitSeconds(kPollSeconds);
  if (!stillDriving(self)) co_return;
  MoveOneStep();
  startSequence("waitForNextPoint", waitForNextPoint());
}

bool CarController::OpenBarrierOnce() {
  if (isRailOpen) return false;
  isRailOpen = true;
  if (RailRoadAnim) RailRoadAnim->play("Open");
  return true;
}

bool CarController::StepRoute(bool toArrest) {
  const Points& route = toArrest ? ArrestPoints : PlanePoints;
  const int32_t index = toArrest ? destArrestPoint : destPlanePoint;
  bool finished = false;
  if (Arrived()) {
    // The last point of a route is never driven to: the vehicle leaves on reaching the one before it.
    if (isLastOf(route, index))
      finished = true;
    else if (toArrest)
      GotoNextArrestPoint();
    else
      GotoNextPlanePoint();
  }
  if (toArrest) world().log().error(finished ? "Offme True" : "Offme False");
  if (finished) object().setActive(false);
  return finished;
}

engine::Sequence CarController::waitForNextArrestPoint() { return Drive(true); }
engine::Sequence CarController::waitForNextPlanePoint() { return Drive(false); }

engine::Sequence CarController::Drive(bool toArrest) {
  const engine::Ref<CarController> self(this);  // the first step runs on the desk
  if (OpenBarrierOnce()) {
    co_await engine::waitSeconds(kBarrierSeconds);
    if (!stillDriving(self)) co_return;
  }
  if (StepRoute(toArrest)) co_return;
  co_await engine::waitSeconds(kPollSeconds);
  if (!stillDriving(self)) co_return;
  MoveOneStep();
  startSequence(toArrest ? "waitForNextArrestPoint" : "waitForNextPlanePoint", Drive(toArrest));
}

engine::Sequence CarController::killMe() {
  const engine::Ref<CarController> self(this);  // run by the desk
  co_await engine::waitSeconds(kRemoveAfterSeconds);
  if (!self) co_return;
  // The drive's later steps run on the vehicle itself: they end here, wherever the vehicle has got to.
  stopAllSequences();
  object().setActive(false);
}

}  // namespace game
