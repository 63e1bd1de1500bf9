#include "gameplay/CarHandler.h"

#include "core/MenuHandler.h"
#include "engine/anim/animator.h"
#include "engine/collision/collision_system.h"
#include "engine/ui/button.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/SceneHelpers.h"

namespace game {

void CarHandler::onFirstFrame() {
  if (GameplayHandler* controller = GameplayHandler::Running()) controller->laptopRand = laptopRand;
}

void CarHandler::onPhysicsStep() {
  // A level being replaced still steps until the end of its frame; its view must not overrule the new level's.
  if (object().isDestroyed()) return;
  MenuHandler* router = MenuHandler::menuHandler.get();
  GameplayHandler* controller = GameplayHandler::Running();
  engine::Vec3 origin = object().position();
  origin.y = y;
  const engine::Vec3 direction = object().forward();
  // The collision system draws every ray (to the hit, or far along a miss) for the debug overlay.
  const std::optional<engine::RaycastHit> hit = world().system<engine::CollisionSystem>().raycast(origin, direction);
  bool showButton = false;
  if (hit) {
    engine::SceneObject& seen = hit->reportedObject();
    engine::Log& log = world().log();
    log.info("Did Hit");
    log.info(seen.name() + " Did Hit");
    if (router) router->PlayerWatching = seen.tag();
    if (seen.compareTag("Door")) {
      log.info("Enable");
      if (router) router->CarAnim = seen.getComponent<engine::Animator>();
      showButton = true;
    } else if (seen.compareTag("Driver")) {
      log.info("Driver");
      const auto* driver = seen.getComponent<DriverInfo>();
      if (controller && driver) controller->PassPortTexture = driver->PassPort;
      showButton = true;
    } else {
      log.info("Off button");
      if (router) router->CarAnim.reset();
    }
  } else {
    world().log().info("Did not Hit");
    if (router) router->CarAnim.reset();
  }
  if (controller) SetShown(controller->CarControllerBtn, showButton);
}

}  // namespace game
