/*
 * Turns a level already built as scene objects into a playable one, by adding the game's
 * components to those objects and filling in their fields. Settings come from the level
 * definition, object references from the BuiltLevel. One pass in attach runs from the root through
 * the way points, the desk with its agents and the player's view, then goes back to the level
 * manager to fill it in. The class doing this has no fields, so one shared instance serves every
 * caller.
 */
#include "content/level_behaviours.h"

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/look_drag.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/CarHandler.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayerView.h"
#include "gameplay/WayPoints.h"

namespace content {

namespace {

using engine::Ref;
using engine::SceneObject;

class GameplayBehaviours final : public LevelBehaviours {
 public:
  void attach(const BuiltLevel& b) const override {
    const LevelDef& def = b.level->def;
    // The root first: tree order is hook order, and the level definition is what the rest reaches for.
    auto& level = b.root->addComponent<game::LevelManager>();
    for (const auto& point : b.wayPoints) point->addComponent<game::WayPoints>();

    auto& desk = b.desk->addComponent<game::PassengerHandler>();
    desk.PassBtn = b.PassBtn;
    desk.ArrestBtn = b.ArrestBtn;
    desk.NextBtn = b.NextBtn;
    desk.TableBtn = b.TableBtn;
    desk.ScanArrestBtn = b.ScanArrestBtn;
    desk.Passport = b.Passport;
    // Taken from the definition, not counted from the agents added below.
    desk.TotalPeople = def.TotalPeople;
    desk.laptopRand = b.laptopScreen;
    desk.Ban = b.Ban;
    desk.Approve = b.Approve;
    // Passengers and vehicles go into the same list, in the order of b.agents; isVehicle alone
    // decides which components an agent gets.
    for (const BuiltAgent& agent : b.agents) {
      desk.Ai.push_back(agent.object);
      if (agent.def->isVehicle())
        attachVehicle(agent, b);
      else
        attachPassenger(agent, b);
    }

    auto& view = b.view->addComponent<game::PlayerView>();
    view.minYaw = def.view.minYaw;
    view.maxYaw = def.view.maxYaw;
    view.minPitch = def.view.minPitch;
    view.maxPitch = def.view.maxPitch;
    auto& ray = b.view->addComponent<game::CarHandler>();
    ray.y = def.view.position.y;
    // The same screen object the desk was given above, so the desk and the view ray share one
    // laptop.
    ray.laptopRand = b.laptopScreen;
    // The desktop draws the level from the player's eye, so what is at the centre of the screen is what the view
    // ray hits; a drag on the 3D view turns the eye within the level's look range.
    b.view->addComponent<engine::Camera>();
    auto& drag = b.view->addComponent<engine::LookDrag>();
    // The callback outlives this call, so it holds a Ref and tests it on each drag instead of
    // keeping the local reference.
    const Ref<game::PlayerView> eye(view);
    drag.turn = [eye](float yawDegrees, float pitchUpDegrees) {
      if (eye) eye->Turn(yawDegrees, pitchUpDegrees);
    };

    level.PrimaryObjectives = def.PrimaryObjectives;
    level.SecondaryObjectives = def.SecondaryObjectives;
    level.VehicleObjectives = def.VehicleObjectives;
    level.ContainsCutScene = def.ContainsCutScene;
    level.CutSceneDelay = def.CutSceneDelay;
    for (const BuiltLevel::Action& action : b.cutSceneActions) {
      // Copied out of the action because the listener runs long after the loop; the target is
      // tested again when the cut scene ends.
      Ref<SceneObject> target = action.target;
      const bool show = action.show;
      level.OnCutSceneEndEvent.Add([target, show] {
        if (target) target->setActive(show);
      });
    }
    level.PlayerSpawnPoint = b.view;
    // The manager was added before the desk existed, so this link can only be made now.
    level.table = desk;
    level.LevelUI = b.levelUi;
  }

 private:
  static void attachPassenger(const BuiltAgent& agent, const BuiltLevel& b) {
    const AgentDef& def = *agent.def;
    auto& ai = agent.object->addComponent<game::AIPatrol>();
    ai.points = agent.points;
    ai.ScanPoint = agent.ScanPoint;
    ai.ArrestPoints = agent.ArrestPoints;
    ai.TablePoint = agent.TablePoint;
    ai.PlanePoints = agent.PlanePoints;
    ai.Anim = agent.animator;
    ai.isScanMe = def.isScanMe;
    ai.isTable = def.isTable;
    ai.isWanted = def.isWanted;
    ai.IDCard = agent.IDCard;
    ai.Holder = def.IDCard.name;
    // Doors and lights belong to the level and are shared by all its passengers; the points, ID
    // card and jail are the agent's own.
    ai.BlueDoor = b.BlueDoor;
    ai.GreenDoor = b.GreenDoor;
    ai.RedDoor = b.RedDoor;
    ai.GreenLight = b.GreenLight;
    ai.RedLight = b.RedLight;
    ai.jail = agent.jail;
  }

  static void attachVehicle(const BuiltAgent& agent, const BuiltLevel& b) {
    const AgentDef& def = *agent.def;
    auto& car = agent.object->addComponent<game::CarController>();
    car.AIMovementSpeed = def.AIMovementSpeed;
    car.points = agent.points;
    car.ArrestPoints = agent.ArrestPoints;
    car.PlanePoints = agent.PlanePoints;
    car.RailRoadAnim = b.barrier;
    car.DoorsAnim = agent.doors;
    car.isScanMe = def.isScanMe;
    car.isWanted = def.isWanted;
    car.IDCard = agent.IDCard;
    car.Holder = def.IDCard.name;
    // Worked out from the two documents in the definition, so changing a field of either one
    // changes this text with it.
    car.PassportGiveaway = listed(def.IDCard.differencesFrom(def.driver.PassPort));
    car.jail = agent.jail;
    // Needs a driver object on every vehicle. The driver's isWanted is read from its own entry in
    // the definition, separately from the car's flag above.
    auto& driver = agent.driver->addComponent<game::DriverInfo>();
    driver.PassPort = agent.passport;
    driver.isWanted = def.driver.isWanted;
  }
};

}  // namespace

std::shared_ptr<const LevelBehaviours> gameplayBehaviours() {
  // Made on the first call and kept for the whole process; being const and without state, it can
  // be attached to any number of levels.
  static const auto kBehaviours = std::make_shared<const GameplayBehaviours>();
  return kBehaviours;
}

}  // namespace content
