// The level file format as C++: what one level holds once its file and the shared checkpoint layout it extends
// have been read (docs/levels.md describes every field, its units and defaults). readLevel turns a JSON document
// into a LevelDef and reports every fault it finds with the JSON path and what was expected; it never throws and
// never reads out of range, so a damaged or hostile file ends as a list of faults, not a crash.
//
// What readLevel checks is the shape of the data: types, ranges, known and required fields, names that must be
// unique. What the data means for play (routes on the floor, volumes that agents reach, the queue plan, objective
// texts) is the validator's (level_validator.h), which needs the whole level.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/documents.h"
#include "engine/render/texture.h"

namespace content {

// One fault of a level: the file it is in, a JSON pointer into that file ("/agents/2/isWanted", "/" for the
// whole document; empty for a fault of the file itself, such as one that cannot be read) and what was expected
// there.
struct LevelFault {
  std::string file;
  std::string path;
  std::string message;
  friend bool operator==(const LevelFault&, const LevelFault&) = default;
};
// "level03.json: /agents/2/isWanted: expected a boolean, got the string \"yes\"": one line, as the validator
// prints it. The file name and the pointer are shown as they are when plain, and as JSON strings when they hold
// anything that would break or disturb the line (a key may hold a newline or an escape sequence).
std::string describe(const LevelFault& fault);
// A file name, folder or pointer as a fault line shows it (see describe).
std::string displayedName(const std::string& name);

// Outside text quoted in a message (keys, values, names): a JSON string of at most kQuotedChars characters, cut
// between characters with "...". A name (at most 64 characters) always shows whole.
constexpr size_t kQuotedChars = 64;
std::string quoteText(std::string_view text);
// What a value is, for "expected X, got Y": "the string \"yes\"", "the number 2.5", "an array", "null".
std::string describeValue(const nlohmann::json& v);

// JSON pointer helpers: a child path with the key escaped as RFC 6901 says, and the root shown as "/".
std::string childPath(const std::string& path, std::string_view key);
std::string childPath(const std::string& path, size_t index);
inline std::string shownPath(const std::string& path) { return path.empty() ? "/" : path; }

// Limits that keep a level's cost bounded whatever the file says: the navigation mesh grows with the square of
// the floor's extent, and every agent's routes are walked by the validator.
constexpr float kMaxCoordinate = 500;  // metres from the origin
constexpr float kMaxPieceSize = 200;   // metres along any side
constexpr size_t kMaxAgents = 64;
constexpr size_t kMaxPieces = 2000;
constexpr size_t kMaxPoints = 1000;
constexpr size_t kMaxRoute = 200;
constexpr size_t kMaxText = 400;  // characters of one text (objectives, documents, signs)

// Where a thing stands: position in metres (y up), turned about the up axis by yaw degrees.
struct Placement {
  engine::Vec3 position;
  float yaw = 0;
  engine::Quat rotation() const { return engine::Quat::euler(0, yaw, 0); }
};

// A box in its owner's frame: centre offset and full edge lengths, metres.
struct VolumeDef {
  engine::Vec3 centre;
  engine::Vec3 size;
  std::string path;
};

struct PieceDef {
  std::string name;
  std::string path;
  std::string model;  // a primitive ("box", "cylinder", "sphere", "plane", "capsule") or a model (level_models.h)
  Placement at;
  engine::Vec3 size;  // primitives, "rail" and "sign"; other models have their own size
  bool hasColour = false;
  engine::Rgba colour;
  std::string text;       // "sign" only
  bool walkable = false;  // a navigation floor ("plane" and "box" only): NavFloor of size x by z
  bool blocks = false;    // a navigation obstacle of the piece's footprint
  bool solid = false;     // a collider the view ray stops at
  bool active = true;     // shown at level start (a cut-scene may show or hide it)
};

struct PointDef {
  std::string name;
  std::string path;
  engine::Vec3 position;
};

struct GateDef {
  Placement at;
  VolumeDef volume;
  std::string path;
};

struct BodyScannerDef {
  Placement at;
  VolumeDef volume;
  std::string path;
};

struct DeskDef {
  Placement at;
  std::vector<VolumeDef> volumes;  // one or two: where passengers stand and where vehicles stop
  Placement laptop{{-0.35f, 0.8f, -0.1f}, 0};
  Placement stamps{{0.45f, 0.8f, -0.05f}, 0};
  std::string path;
};

struct BarrierDef {
  Placement at;
  float armLength = 3.6f;
  std::string path;
};

// The player's eye at the desk: position (its y is the view ray's height), the view it starts with and how far
// the player may turn it. Yaw 0 looks along +z; pitch up is positive.
struct ViewDef {
  engine::Vec3 position;
  float yaw = 0, pitch = 0;
  float minYaw = -80, maxYaw = 80;
  float minPitch = -35, maxPitch = 20;
  std::string path;
};

struct DocumentDef {
  std::string name, number, nationality, dateOfBirth;
  engine::PhotoColours photo;
  std::string path;
  engine::DocumentData data(const char* kind) const;
  // Same person on paper: every field and every photo colour equal.
  bool sameAs(const DocumentDef& other) const;
  // What differs on paper, in the order the document shows it: "name", "number", "nationality", "date of birth",
  // "photo".
  std::vector<std::string> differencesFrom(const DocumentDef& other) const;
};

// "a, b and c", each item after `prefix` ("the name, the number and the photo").
std::string listed(const std::vector<std::string>& items, const std::string& prefix = "");

enum class AgentKind { Passenger, Vehicle };
enum class Side { Left, Right };

struct DriverDef {
  DocumentDef PassPort;
  bool isWanted = false;
};

struct AgentDef {
  std::string name;
  std::string path;
  AgentKind kind = AgentKind::Passenger;
  bool isWanted = false;
  bool isScanMe = false;
  bool isTable = false;  // passengers only
  std::vector<std::string> points;
  std::vector<std::string> PlanePoints;
  std::vector<std::string> ArrestPoints;
  std::string ScanPoint, TablePoint;  // passengers only; ScanPoint may be empty when isScanMe is false
  std::string jail;                   // empty: no jail scene
  DocumentDef IDCard;
  // Passengers.
  float speed = 2.0f;  // m/s
  engine::Rgba trousers{47, 52, 64, 255};
  // Vehicles.
  float AIMovementSpeed = 0.1f;  // metres per frame
  engine::Rgba colour{192, 57, 43, 255};
  std::vector<std::string> doors;  // "FrontLeft", "RearLeft", "FrontRight", "RearRight"
  Side driverSide = Side::Left;
  DriverDef driver;

  bool isVehicle() const { return kind == AgentKind::Vehicle; }
};

struct JailDef {
  std::string name;
  std::string path;
  Placement at;
  std::string occupant;  // an agent whose figure sits in the cell; empty: the cell is empty
};

// One call of OnCutSceneEndEvent: show or hide a piece.
struct CutSceneAction {
  bool show = false;
  std::string target;  // a piece's name
  std::string path;
};

struct LevelDef {
  std::string PrimaryObjectives;
  std::vector<std::string> SecondaryObjectives;
  // The objective texts of a vehicle's way (entries 0 to 2: at the desk, after the first inspection, after the
  // scan), so that a car is never told about scanner doors. Empty: vehicles read SecondaryObjectives 0 to 2.
  std::vector<std::string> VehicleObjectives;
  int TotalPeople = 0;
  bool ContainsCutScene = false;
  float CutSceneDelay = 0;
  std::vector<CutSceneAction> OnCutSceneEndEvent;

  std::vector<PieceDef> pieces;
  std::vector<PointDef> points;
  GateDef gate;
  BodyScannerDef bodyScanner;
  DeskDef desk;
  BarrierDef barrier;
  ViewDef view;
  std::vector<AgentDef> agents;
  std::vector<JailDef> jails;

  const PointDef* point(std::string_view name) const;
  const PieceDef* piece(std::string_view name) const;
  const JailDef* findJail(std::string_view name) const;
  const AgentDef* agent(std::string_view name) const;
};

// A fault with its JSON path only; the loader adds the file.
struct PathFault {
  std::string path;
  std::string message;
};

// The names vehicle doors may have, in the order the car model builds them.
const std::vector<std::string>& vehicleDoorNames();

// Reads a level document (the layout with the level file merged over it). Empty when the document has faults
// that leave no level to speak of; a LevelDef is returned only when `faults` received nothing.
std::optional<LevelDef> readLevel(const nlohmann::json& doc, std::vector<PathFault>& faults);

}  // namespace content
