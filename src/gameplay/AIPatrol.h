// One passenger on foot: walks its queue route a point per queue advance, passes the scanner gate (red light:
// into the body scanner; green: straight to the desk), shows the body scanner's verdict on its doors, walks to
// the desk, and after the player's decision walks to the aircraft or vanishes into custody. It carries the flags
// the desk judges but judges nothing itself.
#pragma once

#include <string>

#include <vector>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {
class Animator;
class NavAgentComponent;
}  // namespace engine

namespace game {

class AIPatrol : public engine::Behaviour {
 public:
  using Points = std::vector<engine::Ref<engine::SceneObject>>;

  engine::Ref<engine::NavAgentComponent> agent;
  bool isInQue = true;
  Points points;  // the queue route, ending near the scanner gate
  engine::Ref<engine::SceneObject> ScanPoint;
  Points ArrestPoints;
  engine::Ref<engine::SceneObject> TablePoint;
  Points PlanePoints;
  int32_t destPoint = 0;
  int32_t destArrestPoint = 0;
  int32_t destPlanePoint = 0;
  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::Animator> ScanAnim;  // the body scanner's, taken when the passenger enters it
  bool isScanMe = false;
  bool isScanning = false;
  bool isTable = false;
  bool isWanted = false;
  bool isTrigger = false;  // volume latch
  engine::TextureRef IDCard;
  std::string Holder;  // the name on the ID card, as the result screen's debrief names the passenger
  engine::Ref<engine::SceneObject> BlueDoor;
  engine::Ref<engine::SceneObject> GreenDoor;
  engine::Ref<engine::SceneObject> RedDoor;
  engine::Ref<engine::SceneObject> GreenLight;
  engine::Ref<engine::SceneObject> RedLight;
  engine::Ref<engine::SceneObject> jail;

  // Set by the desk once a decision about this passenger has been taken, so that the handlers still bound to
  // the buttons for it do nothing on later clicks.
  bool decided = false;

  void GotoNextPoint();
  void GotoNextScanPoint();
  void GotoTable();
  void GotoNextPlanePoint();
  void GotoNextArrestPoint();
  // Within 0.5 of the destination with no path pending.
  bool HasArrived() const;

  engine::Sequence waitForNextPoint();
  engine::Sequence waitForNextScanPoint();
  engine::Sequence Scanning();
  engine::Sequence SetPlayer(engine::Ref<engine::SceneObject> scanner);
  engine::Sequence ScanningDone();
  engine::Sequence waitForNextArrestPoint();
  engine::Sequence waitForNextPlanePoint();

  void onEnabled() override;
  void onVolumeEnter(engine::Collider& other) override;
};

}  // namespace game
