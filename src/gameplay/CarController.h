// One vehicle: drives its queue route a point per queue advance in straight lines (position set directly, one
// step of AIMovementSpeed per frame), waits at the desk while the player inspects it, then opens the barrier and
// drives to the arrest bay or onward, and leaves the scene at the end of the route or 3 s after setting off.
#pragma once

#include <string>

#include <vector>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {
class Animator;
}

namespace game {

class CarController : public engine::Behaviour {
 public:
  using Points = std::vector<engine::Ref<engine::SceneObject>>;

  float AIMovementSpeed = 0.1f;  // world units per frame
  bool isInQue = true;
  Points points;        // the queue route, ending at the desk
  Points ArrestPoints;  // desk to the arrest bay
  Points PlanePoints;   // desk onward
  int32_t destPoint = 0;
  int32_t destArrestPoint = 0;
  int32_t destPlanePoint = 0;
  engine::Ref<engine::SceneObject> agentDestination;
  engine::Ref<engine::Animator> RailRoadAnim;  // the barrier, state "Open"
  std::vector<engine::Ref<engine::Animator>> DoorsAnim;
  bool isScanMe = false;
  bool isWanted = false;
  bool isRailOpen = false;
  engine::TextureRef IDCard;
  std::string Holder;            // the name on the ID card, as the result screen's debrief names the driver
  std::string PassportGiveaway;  // what of the driver's passport differs from the ID card ("photo", "name and number")
  engine::Ref<engine::SceneObject> jail;

  // Set by the desk at the first decision click for this vehicle (see PassengerHandler).
  bool decided = false;

  void GotoNextPoint();
  void GotoNextArrestPoint();
  void GotoNextPlanePoint();
  // Straight-line distance to agentDestination below 0.5.
  bool Arrived() const;
  void MoveOneStep();

  engine::Sequence waitForNextPoint();
  engine::Sequence waitForNextArrestPoint();
  engine::Sequence waitForNextPlanePoint();
  engine::Sequence killMe();

  void onFirstFrame() override;

 private:
  // Plays "Open" on the barrier the first time the vehicle sets off; true when it did (the drive then waits 1 s).
  bool OpenBarrierOnce();
  // One arrival check of a drive: on to the route's next point, or off the scene at the second-to-last one
  // (true). The arrest drive logs "Offme True" / "Offme False" on every step.
  bool StepRoute(bool toArrest);
  // The steps of waitForNextArrestPoint and waitForNextPlanePoint, which differ only in their route.
  engine::Sequence Drive(bool toArrest);
};

}  // namespace game
