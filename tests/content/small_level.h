// A small level that passes every check: two passengers (one through the body scanner, one wanted straight to
// the desk) and an innocent car, on a floor of its own. The broken-copy tests each change one thing of it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "content/level_loader.h"

namespace testing_support {

// Builds a fresh document on each call, so a test can change its copy without touching another's.
// Names tie the parts together: points, gate routes, jails and occupants refer to each other by
// key, so a rename must be made at both ends, and TotalPeople matches the three agents. Positions
// are tied too: Q1 to Gate runs from z 9.5 to 6.9, through the gate volume at z 7.2 to 7.8, and
// the desk's second volume is centred on DeskLane (0 - 4.5, 1.2 + 0.3).
inline nlohmann::json smallLevel() {
  // A slip in this literal shows only at run time: parse throws on malformed JSON, so the calling
  // test fails there instead of getting a partial level.
  return nlohmann::json::parse(R"json(
{
  "format": 1,
  "PrimaryObjectives": "Check two passengers and a car.",
  "SecondaryObjectives": ["Red door: arrest. Vehicle: look at a door.", "Green door: send to the desk.",
                          "Scan the document.", "Tick: pass. Cross: arrest."],
  "TotalPeople": 3,
  "ContainsCutScene": true,
  "CutSceneDelay": 5,
  "OnCutSceneEndEvent": [{"hide": "Banner"}],
  "pieces": {
    "Floor": {"model": "plane", "position": [3, 0, 6], "size": [12, 0, 16], "walkable": true},
    "Banner": {"model": "sign", "position": [0.8, 2.2, 4.2], "size": [3, 0.8, 0.08], "text": "OPEN"},
    "Wall": {"model": "box", "position": [3, 1.5, -2.1], "size": [12, 3, 0.2], "solid": true}
  },
  "points": {
    "Q2": [5, 0, 11], "Q1": [5, 0, 9.5], "Gate": [5, 0, 6.9], "Scan": [2.2, 0, 6.2], "Table": [0.4, 0, 2.7],
    "Exit1": [3.2, 0, 2.6], "Exit2": [8, 0, 2.4], "C1": [-4.5, 0, 7.5], "DeskLane": [-4.5, 0, 1.5],
    "Out1": [-4.5, 0, -10], "Out2": [-4.5, 0, -20], "Bay1": [-4.5, 0, -4], "Bay2": [-8, 0, -5]
  },
  "gate": {"position": [5, 0, 7.5], "yaw": 180, "volume": {"centre": [0, 1.1, 0], "size": [1.4, 2.2, 0.6]}},
  "bodyScanner": {"position": [2.2, 0, 6.2], "yaw": 180, "volume": {"centre": [0, 1.1, 0], "size": [1, 2.2, 1]}},
  "desk": {"position": [0, 0, 1.2],
           "volumes": [{"centre": [0.4, 1, 1.4], "size": [1.6, 2, 1.2]}, {"centre": [-4.5, 1, 0.3], "size": [1.2, 2, 1.2]}]},
  "barrier": {"position": [-3.1, 0, -1.4], "yaw": 180},
  "view": {"position": [0, 1.6, -0.3], "pitch": -12, "yawRange": [-110, 90], "pitchRange": [-45, 25]},
  "agents": [
    {"name": "Passenger1", "kind": "passenger", "isScanMe": true, "points": ["Q1", "Gate"], "ScanPoint": "Scan",
     "TablePoint": "Table", "PlanePoints": ["Exit1", "Exit2"],
     "IDCard": {"name": "ANNA VOLK", "number": "AB-10234", "nationality": "VALDORIA", "dateOfBirth": "02/03/1981"}},
    {"name": "Car1", "kind": "vehicle", "points": ["C1", "C1", "DeskLane"], "PlanePoints": ["Out1", "Out2"],
     "ArrestPoints": ["Bay1", "Bay2"], "jail": "JailCar1",
     "IDCard": {"name": "TOMAS REIN", "number": "CD-55120", "nationality": "KESTRIA", "dateOfBirth": "11/07/1975",
                "photo": {"skin": "#c68d63", "hair": "#1a1a1a", "shirt": "#b33a3a"}},
     "driver": {"PassPort": {"name": "TOMAS REIN", "number": "CD-55120", "nationality": "KESTRIA",
                             "dateOfBirth": "11/07/1975", "photo": {"skin": "#c68d63", "hair": "#1a1a1a", "shirt": "#b33a3a"}}}},
    {"name": "Passenger2", "kind": "passenger", "isTable": true, "isWanted": true, "points": ["Q2", "Q2", "Q1", "Gate"],
     "TablePoint": "Table", "PlanePoints": ["Exit1", "Exit2"], "jail": "JailPassenger2",
     "IDCard": {"name": "LENA HALE", "number": "EF-90871", "nationality": "ORMANI", "dateOfBirth": "23/12/1990"}}
  ],
  "jails": {
    "JailCar1": {"position": [-2.6, 0, 6], "yaw": 157, "occupant": "Car1"},
    "JailPassenger2": {"position": [-2.6, 0, 6], "yaw": 157, "occupant": "Passenger2"}
  }
}
)json");
}

// Loads a level document as the file "level01.json" with no layout to extend.
inline content::LevelFile loadSmall(const std::string& text) {
  // Taking raw text lets a test pass input that is not valid JSON, which the overload below cannot
  // express.
  return content::loadLevelText("level01.json", text, [](const std::string& name, std::string& error) {
    // The reason goes out through the reference and carries the requested name, for example "does
    // not exist (base.json)".
    error = "does not exist (" + name + ")";
    // The empty optional means no text was found; an empty string would instead be a present,
    // zero-length document.
    return std::optional<std::string>();
  });
}
// Goes through text so that an edited document takes the same parsing path as a file. Dumping
// sorts object keys and a parsed object holds each key once, so a test of key order or repeated
// keys needs the text overload.
inline content::LevelFile loadSmall(const nlohmann::json& doc) { return loadSmall(doc.dump()); }

}  // namespace testing_support
