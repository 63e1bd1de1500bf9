// The checkpoint desk. It owns the player's decision buttons, the laptop screen showing the ID card of the agent
// at the desk, the two verdict stamps, the list of the level's agents and the level's tally. It advances the
// queue, notices agents arriving through its desk volume, binds the decision buttons to the arriving passenger or
// vehicle, judges each decision against the agent's wanted flag and raises the level controller's result flags.
//
// A decision counts once per agent: the pass and arrest handlers stay on their buttons (they are only ever
// added), but a handler whose agent has already been decided does nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
class Button;
class Image;
class MeshRenderer;
}  // namespace engine

namespace game {

class AIPatrol;
class CarController;

class PassengerHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> PassBtn;
  engine::Ref<engine::Button> ArrestBtn;
  engine::Ref<engine::Button> NextBtn;
  engine::Ref<engine::Button> TableBtn;       // body scanner: send the scanned passenger on to the desk
  engine::Ref<engine::Button> ScanArrestBtn;  // body scanner: arrest the scanned passenger
  engine::Ref<engine::Image> Passport;
  std::vector<engine::Ref<engine::SceneObject>> Ai;  // every agent, in the order the queue advance visits them
  int32_t WantedCross = 0;                           // wrong decisions of this level
  bool isWantedCross = false;                        // a wrong decision failed the level
  bool isCar = false;                                // the agent that last reached the desk is a vehicle
  int32_t TotalPeople = 0;                           // decisions that complete the level
  int32_t CrossPeople = 0;                           // decisions made so far
  engine::Ref<engine::MeshRenderer> laptopRand;
  engine::Ref<engine::SceneObject> Ban;
  engine::Ref<engine::SceneObject> Approve;
  engine::Ref<CarController> carController;  // the vehicle that last reached the desk
  engine::Ref<AIPatrol> aIPatrol;            // the passenger that last reached the desk
  // The level's result (complete or failed) has been raised: a level reports its result once, however many
  // decisions follow.
  bool resultReported = false;
  // One line per wrong decision, in the order they were judged, saying what gave the agent away (or that nothing
  // did): the result screens' debrief. Kept from the player until the level ends.
  std::vector<std::string> Debrief;

  // Click handlers: NextBtn (the queue advance), TableBtn (send the scanned passenger on to the desk),
  // ScanArrestBtn (arrest the scanned passenger), and the decisions bound per agent to ArrestBtn and PassBtn.
  // Each decision acts once per agent: on an agent already decided it does nothing.
  void QueueAdvance();
  void SendToTable();
  void ScanArrest();
  void ArrestAI(const engine::Ref<AIPatrol>& ai);
  void PassAI(const engine::Ref<AIPatrol>& ai);
  void ArrestCar(const engine::Ref<CarController>& ai);
  void PassCar(const engine::Ref<CarController>& ai);

  void ButtonUpdateAI(AIPatrol& ai);
  void ButtonUpdateCar(CarController& ai);
  void DocScaning();
  void docForPeople(AIPatrol& ai);
  void docForCars(CarController& ai);

  engine::Sequence PeopleCross();
  engine::Sequence LevelFailed();
  engine::Sequence ShowJail(engine::Ref<AIPatrol> ai);
  engine::Sequence ObjHandler(engine::Ref<engine::SceneObject> obj, bool isOn);
  engine::Sequence WaitForDoorClose(engine::Ref<CarController> ai, bool isArrest);

  void onFirstFrame() override;
  void onVolumeEnter(engine::Collider& other) override;

 private:
  template <class Agent>
  using Decision = void (PassengerHandler::*)(const engine::Ref<Agent>&);
  // Adds the arrest and pass handlers bound to `ai` to ArrestBtn and PassBtn.
  template <class Agent>
  void BindDecisions(Agent& ai, Decision<Agent> arrest, Decision<Agent> pass);
  // A vehicle's arrest or pass: the doors close, and the decision takes effect a second later.
  void DecideCar(const engine::Ref<CarController>& ai, bool isArrest);
  // A wrong decision: the count goes up, and reaching `failAt` fails the level (once). `debrief` is the line the
  // result screen shows for it.
  void CountWrongDecision(int failAt, std::string debrief);
  // The heads-up display's answer to a decision just taken.
  static void Answer(bool isArrest);
  // What every decision at the desk puts back: the laptop's idle picture, no stamp, no decision buttons.
  void ClearDesk();
};

}  // namespace game
