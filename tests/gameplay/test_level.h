// A small checkpoint built in code for the gameplay tests: a passenger lane with the scanner gate and the body
// scanner, a vehicle lane with its barrier, one desk serving both, and the player's view at the desk. Each test
// lists the agents it needs; agent k reaches the checkpoint on the (k + 1)-th press of NextBtn, passengers at the
// gate, vehicles at the desk.
//
// Plan (metres, y up; the player sits at the desk looking down the vehicle lane, +x):
//
//     z                       passengers x = -4                vehicles x = 4
//    +9.. aircraft route, zigzagging between x -4 and -12         onward route ...
//     +7                                                         barrier
//     +4  desk volume x -6..6:  TablePoint (-4, 4)    view (0, 1.6, 4.5) ->   vehicle desk stop (4, 4)
//      0  body scanner (-8, 0)
//     -2  scanner gate (-4, -2)
//     -4  queue Q0, then Q1 at -6.5, ...                         queue V0 at -4, V1 at -10, ...
#pragma once

#include <string>
#include <vector>

#include "engine/core/template.h"

namespace gameplay_test {

enum class Kind { Passenger, Vehicle };

struct AgentPlan {
  Kind kind = Kind::Passenger;
  bool isWanted = false;
  bool isScanMe = false;  // passengers: through the body scanner; vehicles: a clean-looking document
  bool isTable = true;    // passengers: straight to the desk from the gate (isScanMe wins when both are set)
  bool jail = true;       // an arrest shows a jail scene
  int planePoints = 3;    // the aircraft route (passengers) or the onward route (vehicles)
};

inline AgentPlan passenger(bool isWanted = false) { return {Kind::Passenger, isWanted, false, true}; }
inline AgentPlan scanned(bool isWanted = false) { return {Kind::Passenger, isWanted, true, false}; }
inline AgentPlan vehicle(bool isWanted = false) { return {Kind::Vehicle, isWanted, false, false}; }

struct LevelPlan {
  std::string name = "TestLevel";
  std::vector<AgentPlan> agents;
  int totalPeople = -1;  // -1: one decision per agent
  std::vector<std::string> objectives = {"Objective 0", "Objective 1", "Objective 2", "Objective 3"};
  std::vector<std::string> vehicleObjectives = {};  // empty: vehicles read `objectives`
  bool containsCutScene = false;
  float cutSceneDelay = 0;
  bool wall = false;           // an untagged wall between the view and the vehicle's stop at the desk
  bool sloppyButtons = false;  // the template leaves every desk button shown (the controller must tidy up)
  bool withViewRay = true;     // the player's view and the view ray
};

// Agent k is named "Passenger<k>" or "Car<k>", and so is the holder of its ID card; its jail scene "Jail<k>". A
// vehicle with a clean-looking document (isScanMe) has a driver whose passport differs from its ID card in the
// photo. A vehicle has doors "DoorLeft" and
// "DoorRight" (tag "Door") and a driver "Driver" (tag "Driver") as children.
std::string agentName(const AgentPlan& agent, int index);
engine::TemplateRef makeLevel(const LevelPlan& plan);

}  // namespace gameplay_test
