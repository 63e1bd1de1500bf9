// The checkpoint's models, built in code from the engine's primitive shapes: every visible thing of a level is a
// tree of child objects, each with one MeshRenderer, so a renderer draws any level from its renderers alone and
// an animator moves a model's parts by moving the children it names (procedural_clips.h).
//
// Facing and frames: a model faces its object's +z (a passenger looks along +z, a car drives along +z, the
// gate's lights and the scanner's door face +z) and, as the mobile engines lay a scene out, +x is its right as
// seen from behind, so a car's "Left" doors sit at -x. Things that are read (the laptop's screen, a sign's face)
// face -z instead: their reader stands on the -z side looking along +z, as the player looks out from the desk.
// Sizes are metres; models stand on their object's origin (y = 0 is the floor) unless said otherwise.
//
// Verdicts read without colour: the green light, the green scanner door and the approval stamp carry a tick;
// the red ones carry a cross; the neutral blue door carries a bar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace content {

struct ModelInfo {
  std::string_view name;
  bool primitive = false;  // drawn as one shape of the piece's size
  bool takesSize = false;  // "size" is required (primitives, rail, sign); other models have a fixed size
  bool takesText = false;  // "text" is required (sign)
  bool asPiece = true;     // may be placed as a piece (the gate, scanner, desk and barrier have sections of their own)
  engine::Vec3 footprint;  // fixed-size models: the box "blocks" and "solid" use, centred at footprintCentre
  engine::Vec3 footprintCentre;
  engine::Rgba colour;  // the main colour unless the piece gives one
};

// Every model and primitive by name; null for an unknown name.
const ModelInfo* findModel(std::string_view name);
const std::vector<ModelInfo>& models();
// "box, cylinder, ..." for messages.
std::string modelNames(bool piecesOnly);

// The box a piece occupies (for "blocks" and "solid"), in the piece's frame: sized models take their size.
struct Footprint {
  engine::Vec3 size;
  engine::Vec3 centre;
};
Footprint footprintOf(const ModelInfo& model, engine::Vec3 size);

// `c` with its red, green and blue scaled by `f` (below 1 darker, above 1 lighter), alpha kept.
engine::Rgba shade(engine::Rgba c, float f);

// Adds `shape` drawn in `colour` as a child named `name` of `parent` at `position`, turned by `euler` degrees.
engine::MeshRenderer& addPart(engine::SceneObject& parent, std::string name, engine::MeshShape shape,
                              engine::Rgba colour, engine::Vec3 position = {}, engine::Vec3 euler = {});

// The two verdict shapes, drawn flat in the part's xy plane facing +z, `size` metres across: a tick reads right
// (short stroke on the left, long one rising to the right) to someone looking at it from its +z side.
engine::SceneObject& addTick(engine::SceneObject& parent, engine::Vec3 position, float size, engine::Rgba colour);
engine::SceneObject& addCross(engine::SceneObject& parent, engine::Vec3 position, float size, engine::Rgba colour);

// A piece's model on `obj`: primitives and the decorative models (aircraft, rail, sign, jail cell, ...).
// `signTexture` is the sign's face, drawn once per level by drawSignFace.
struct PieceLook {
  engine::Vec3 size;
  engine::Rgba colour;
  engine::TextureRef signTexture;
};
void buildPieceModel(engine::SceneObject& obj, const ModelInfo& model, const PieceLook& look);
// A sign's face: the text in the document font, centred, dark on the board's colour; lines split at '\n'.
engine::TextureRef drawSignFace(std::string_view text, engine::Rgba board);
// True when every character of `text` is drawn by the document font (line breaks allowed).
bool fontDraws(std::string_view text);

// --- People and vehicles ---------------------------------------------------------------------------------------

struct PersonLook {
  engine::Rgba skin, hair, shirt, trousers;
};

// A face on a round head `d` across centred at `centre`, looking along +z (`forward` 1) or -z (-1): eyes, brows,
// ears, nose and mouth, children of `parent` named "EyeL", "EyeR", "BrowL", "BrowR", "EarL", "EarR", "Nose",
// "Mouth". Passengers, drivers, prisoners and officers all wear it, so everyone the player meets has a face.
void addFace(engine::SceneObject& parent, engine::Vec3 centre, float d, float forward, engine::Rgba skin,
             engine::Rgba hair);

// A standing person looking along +z: children "Body", "Hips", "Neck", "Head", "Hair", the face (addFace) and the
// limb pivots "LeftLeg", "RightLeg", "LeftArm", "RightArm" that makePassengerController swings.
void buildPerson(engine::SceneObject& obj, const PersonLook& look);
// A driver in a car seat, hands on the wheel: "Body", "Lap", the arms, "Head", "Hair" and the face, with the head
// below a car's roof and the shoulders above its doors, where the side windows show them.
void buildSeatedPerson(engine::SceneObject& obj, const PersonLook& look);

// The car's fixed parts, children of `car`: chassis, the cabin (roof on its pillars, windscreen and rear window of
// see-through glass), dashboard with the steering wheel before the driver's seat, seats, wheels, lights, bumpers.
void buildCarBody(engine::SceneObject& car, engine::Rgba colour, bool driverOnLeft = true);
// Where a door hangs on the car and the box its collider covers, in the car's frame: the door object sits at the
// hinge (the door's front edge), its "Hinge" child turns, the panel reaches back from it.
struct DoorSlot {
  engine::Vec3 hinge;
  engine::Vec3 colliderSize;
  engine::Vec3 colliderCentre;  // in the door object's frame
  float openDegrees;            // about +y; outward for the door's side
};
DoorSlot doorSlot(std::string_view doorName);
// The door's "Hinge" pivot on the door object, and on it the panel and the side window that swing with it.
void buildCarDoor(engine::SceneObject& door, engine::Rgba colour, bool leftSide);
// The car's body collider (tag "AI", on the ignore-raycast layer): the chassis below the windows. The doors stand
// a little proud of it and the driver sits above it.
constexpr engine::Vec3 kCarBodySize{1.8f, 0.7f, 4.2f};
constexpr engine::Vec3 kCarBodyCentre{0, 0.65f, 0};
// The driver's seat on the car's left (x < 0) or right, and the driver's collider (tag "Driver") around the
// head and shoulders, above the doors.
engine::Vec3 driverSeat(bool leftSide);
constexpr engine::Vec3 kDriverColliderSize{0.5f, 0.6f, 0.5f};
constexpr engine::Vec3 kDriverColliderCentre{0, 1.2f, 0};

// --- The checkpoint's apparatus ----------------------------------------------------------------------------------

// The scanner gate's arch over the queue lane: posts 1.6 m apart across x, a beam on top, and the two lamp
// housings on the beam's +z face, where buildGateLight puts the lights.
void buildGateArch(engine::SceneObject& gate);
constexpr engine::Vec3 kRedLightSpot{-0.3f, 2.45f, 0.3f};
constexpr engine::Vec3 kGreenLightSpot{0.3f, 2.45f, 0.3f};
// A lamp with its shape: red with a cross, green with a tick (children of `light`).
void buildGateLight(engine::SceneObject& light, bool green);
// Footprints of the arch's posts, for the navigation obstacles (centres in the gate's frame).
std::vector<std::pair<engine::Vec3, engine::Vec3>> gatePostBoxes();

// The body scanner: four corner posts and a roof around a 1.2 m booth, the "ScanBar" light bar at the bottom
// and the sliding exit "Door" on the +z face (the children makeBodyScannerController moves). The door holds the
// three verdict panels; buildVerdictDoor dresses each.
void buildBodyScannerFrame(engine::SceneObject& scanner);
enum class Verdict { Neutral, Clean, Wanted };
void buildVerdictDoor(engine::SceneObject& panel, Verdict verdict);

// The desk: top, legs and front panel, 2.4 x 0.8 m, 0.8 m high; the player sits on its -z side.
void buildDeskTable(engine::SceneObject& desk);
constexpr engine::Vec3 kDeskFootprint{2.4f, 0.85f, 0.8f};
constexpr engine::Vec3 kDeskFootprintCentre{0, 0.425f, 0};
// A laptop facing -z (its user sits there): base, lid and the "Screen" renderer, a plane whose +z runs up the
// screen, which shows the laptop's picture through its material's "_EmissionMap".
engine::MeshRenderer& buildLaptop(engine::SceneObject& laptop);
// A stamp standing on the desk, its face towards -z: approval green with a tick, refusal red with a cross.
void buildStamp(engine::SceneObject& stamp, bool approve);

// The barrier: "Post" and the "Arm" pivot on its top, the striped bar along the pivot's +x, `armLength` long.
void buildBarrier(engine::SceneObject& barrier, float armLength);

// A jail cell, 2.2 m square: floor, back and side walls, roof and bars across the +z face.
void buildJailCell(engine::SceneObject& cell);

}  // namespace content
