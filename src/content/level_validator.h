// The level validator: what a level's data means for play, checked before the game ever spawns it.
//
// It works on the very scene the game would run: the level is built (without the game's behaviours) in a world
// of its own, its navigation mesh is the real Recast mesh built from its floor and obstacles, walks are the
// mesh's own paths, volumes and colliders are the engine's shapes and overlap tests, and the view is checked with
// the engine's ray cast. What it checks (docs/levels.md lists every message):
//  - references: every route point, jail, jail occupant and cut-scene target names something that exists;
//  - agents: a passenger has isScanMe or isTable (or it would stand at the gate for ever); routes are long enough
//    for the rules they are walked by; every document value prints in large letters (a player reads it on a
//    phone); an innocent vehicle's passport matches its ID card exactly and a wanted
//    vehicle with a clean-looking document carries a passport that gives it away;
//  - the level's numbers: TotalPeople the agents can reach, the SecondaryObjectives entries that the agents'
//    ways reach (straight to the desk 2, 3; through the scanner innocent 1, 2, 3, wanted 0 to 3; vehicle 0, 1, 2,
//    from VehicleObjectives when the level has them); a sign the cut-scene takes down stays 2 s past the cover;
//  - the queue plan: a Next click moves every queued agent one point, so an agent decides on the click numbered
//    one less than its queue route's length; clicks 1 to TotalPeople must each bring exactly one agent, and no
//    two queued agents may stand on one spot;
//  - the walks: route points on the navigation mesh and joined by it; queue walks clear of every volume until the
//    last one, which enters the scanner gate and reaches its point within 3 s; ScanPoint inside the body
//    scanner's volume, TablePoint inside the desk's, and the walks there entering only that one; vehicles
//    entering the desk's volume on their last queue leg only;
//  - the view: from the player's eye, within the look range, the view ray reaches a door and the driver of every
//    vehicle standing at the desk;
//  - the jail scenes: each cell and its guard's room clear of every solid piece and of the checkpoint's apparatus.
#pragma once

#include <vector>

#include "content/level_format.h"
#include "core/LoadingHandler.h"

namespace content {

// Appends every fault of `level` (JSON paths into the level document) to `faults`.
void validateLevel(const LevelDef& level, std::vector<PathFault>& faults);

// The loading cover over a level's start, and when a sign that the opening cut-scene takes down may go at the
// earliest: 2 s after the cover lifts, time to read a short line.
constexpr double kLoadingCoverSeconds = game::LoadingHandler::kCoverSeconds;
constexpr float kSignReadableFrom = float(kLoadingCoverSeconds) + 2.0f;
// How long the gate waits before it sends a passenger on: a passenger must have reached its gate point by then.
constexpr float kGateSeconds = 3.0f;
// Arrival: within this distance of the point, with no path pending.
constexpr float kArrivalDistance = 0.5f;

}  // namespace content
