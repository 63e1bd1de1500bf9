/*
 * Builds every model of a level from coloured primitive meshes and holds the table of model names
 * that level files may use. A piece goes through findModel to buildPieceModel, which picks a
 * builder by name; the checkpoint's apparatus has builders of its own that callers use directly.
 * Almost all geometry ends in addPart, which hangs one mesh on a parent object. Measurements are
 * metres in the parent's frame with y up, and most standing models have their origin on the floor.
 * Many numbers depend on each other across functions, such as seats, door hinges and the table's
 * footprints, so they must be changed together.
 */
#include "content/level_models.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/procedural_clips.h"
#include "engine/core/det_math.h"
#include "engine/render/bitmap_font.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;

constexpr Rgba kWhiteish{240, 240, 236, 255};
constexpr Rgba kDark{40, 42, 48, 255};
constexpr Rgba kSteel{150, 156, 164, 255};
constexpr Rgba kTyre{28, 28, 30, 255};
constexpr Rgba kRed{210, 40, 40, 255};
constexpr Rgba kGreen{40, 170, 70, 255};
constexpr Rgba kBlue{50, 100, 200, 255};
// See-through, tinted enough to show that the cabin is closed: the player looks in at the driver.
constexpr Rgba kCarGlass{110, 150, 180, 125};

// A straight stroke from a to b in the xy plane, `width` across, as a thin box turned about z.
void addStroke(SceneObject& parent, std::string name, engine::Vec2 a, engine::Vec2 b, float width, Rgba colour) {
  // The box is made lying along x and then turned: a stroke from (0, 0) to (0, 1) has an angle of
  // 90 degrees and stands upright.
  const engine::Vec2 d = b - a;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const float degrees = engine::det::atan2(d.y, d.x) * engine::kRadToDeg;
  // The box is half a width longer than the stroke, a quarter at each end, so that two strokes
  // meeting at a corner overlap and leave no notch.
  addPart(parent, std::move(name), MeshShape::box({length + width * 0.5f, width, width * 0.4f}), colour,
          {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0}, {0, 0, degrees});
}

// Gives a symbol its own object, so that its strokes can be laid out around (0, 0) wherever it is
// placed. The parent owns the object returned.
SceneObject& shapeRoot(SceneObject& parent, std::string name, Vec3 position) {
  SceneObject& root = parent.addChild(std::move(name));
  root.setLocalPosition(position);
  return root;
}

// A single level stroke, the counterpart of the tick and the cross. Size 0.5 runs from -0.225 to
// 0.225 and is 0.07 thick.
void addBar(SceneObject& parent, Vec3 position, float size, Rgba colour) {
  SceneObject& bar = shapeRoot(parent, "Bar", position);
  addStroke(bar, "Stroke", {-0.45f * size, 0}, {0.45f * size, 0}, 0.14f * size, colour);
}

// A function's static, not a namespace one: other files' static data may ask for a model before this file's
// statics are made.
const std::vector<ModelInfo>& modelTable() {
  // The names are matched as text by footprintOf and buildPieceModel, so a new piece row also
  // needs a branch there, or it builds nothing. Models that take a size have an empty footprint
  // here because footprintOf derives theirs. The other footprints are written by hand and must
  // follow any change to a builder's geometry.
  static const std::vector<ModelInfo> kModels = {
      // name, primitive, takesSize, takesText, asPiece, footprint, footprint centre, colour
      {"box", true, true, false, true, {}, {}, {176, 176, 176, 255}},
      {"cylinder", true, true, false, true, {}, {}, {176, 176, 176, 255}},
      {"sphere", true, true, false, true, {}, {}, {176, 176, 176, 255}},
      {"plane", true, true, false, true, {}, {}, {176, 176, 176, 255}},
      {"capsule", true, true, false, true, {}, {}, {176, 176, 176, 255}},
      {"rail", false, true, false, true, {}, {}, {60, 64, 72, 255}},
      {"sign", false, true, true, true, {}, {}, {245, 205, 60, 255}},
      {"aircraft", false, false, false, true, {20.4f, 8, 23.6f}, {0, 4, -1.2f}, kWhiteish},
      {"jailCell", false, false, false, true, {2.2f, 2.6f, 2.2f}, {0, 1.3f, 0}, {110, 112, 118, 255}},
      {"passenger", false, false, false, true, {0.72f, 1.86f, 0.4f}, {0, 0.93f, 0.01f}, {50, 90, 160, 255}},
      {"car", false, false, false, true, {2.1f, 1.65f, 4.4f}, {0, 0.825f, 0}, {192, 57, 43, 255}},
      {"laptop", false, false, false, true, {0.4f, 0.3f, 0.36f}, {0, 0.15f, 0.04f}, kDark},
      {"stamp", false, false, false, false, {0.3f, 0.36f, 0.1f}, {0, 0.18f, 0}, kGreen},
      {"tick", false, false, false, true, {0.54f, 0.5f, 0.05f}, {}, kGreen},
      {"cross", false, false, false, true, {0.54f, 0.5f, 0.05f}, {}, kRed},
      {"gate", false, false, false, false, {}, {}, kSteel},
      {"bodyScanner", false, false, false, false, {}, {}, kSteel},
      {"desk", false, false, false, false, {}, {}, {150, 110, 70, 255}},
      {"barrier", false, false, false, false, {}, {}, kSteel},
  };
  return kModels;
}

}  // namespace

// Darkens or lightens the colour and keeps its alpha. Fractions are cut off: {240, 240, 236} at
// 0.88 becomes {211, 211, 207}. The clamp matters for factors above 1, where a channel would not
// fit its byte.
Rgba shade(Rgba c, float f) {
  auto scaleChannel = [f](std::uint8_t v) { return std::uint8_t(std::clamp(float(v) * f, 0.0f, 255.0f)); };
  return {scaleChannel(c.r), scaleChannel(c.g), scaleChannel(c.b), c.a};
}

const std::vector<ModelInfo>& models() { return modelTable(); }

// Exact, case-sensitive match; null for an unknown name. The pointer stays valid, since the table
// is never changed once built.
const ModelInfo* findModel(std::string_view name) {
  for (const ModelInfo& m : modelTable())
    if (m.name == name) return &m;
  return nullptr;
}

// The names in table order, separated by commas. With `piecesOnly` the stamp, gate, bodyScanner,
// desk and barrier are left out, since a level cannot place them as pieces.
std::string modelNames(bool piecesOnly) {
  std::string out;
  for (const ModelInfo& m : modelTable()) {
    if (piecesOnly && !m.asPiece) continue;
    if (!out.empty()) out += ", ";
    out += m.name;
  }
  return out;
}

// The box a model occupies, as size and centre in its own frame. The rail has to be tested before
// takesSize, because it takes a size too but stands on its origin instead of being centred on it:
// a rail of 3 by 1 by 0.03 gives 3 by 1 by 0.1, centred 0.5 up.
Footprint footprintOf(const ModelInfo& model, Vec3 size) {
  if (model.name == "rail") return {{size.x, size.y, std::max(size.z, 0.1f)}, {0, size.y * 0.5f, 0}};
  if (model.takesSize) return {size, {}};
  return {model.footprint, model.footprintCentre};
}

// Adds a child with one mesh and returns its renderer, so that a caller can go on to set a
// texture. Angles are degrees.
engine::MeshRenderer& addPart(SceneObject& parent, std::string name, MeshShape shape, Rgba colour, Vec3 position,
                              Vec3 euler) {
  SceneObject& part = parent.addChild(std::move(name));
  part.setLocalPosition(position);
  if (euler != Vec3{}) part.setLocalEulerAngles(euler);
  return part.addComponent<engine::MeshRenderer>(shape, engine::Material(colour));
}

SceneObject& addTick(SceneObject& parent, Vec3 position, float size, Rgba colour) {
  // At size 0.5 the strokes meet at (0.06, -0.16), the short one coming from (0.225, 0.01) and the
  // long one ending at (-0.225, 0.2). Both use the same corner, so moving it keeps them joined.
  SceneObject& tick = shapeRoot(parent, "Tick", position);
  const float w = 0.14f * size;
  // Seen from +z, +x is on the viewer's left: the short stroke starts there and the long one rises to -x.
  const engine::Vec2 corner{0.12f * size, -0.32f * size};
  addStroke(tick, "Short", {0.45f * size, 0.02f * size}, corner, w, colour);
  addStroke(tick, "Long", corner, {-0.45f * size, 0.4f * size}, w, colour);
  return tick;
}

// Two diagonals through the centre, each reaching 0.42 of the size in x and y: 0.21 at size 0.5.
// They share a plane and a colour, so their overlap does not show.
SceneObject& addCross(SceneObject& parent, Vec3 position, float size, Rgba colour) {
  SceneObject& cross = shapeRoot(parent, "Cross", position);
  const float w = 0.14f * size, h = 0.42f * size;
  addStroke(cross, "Rising", {-h, -h}, {h, h}, w, colour);
  addStroke(cross, "Falling", {-h, h}, {h, -h}, w, colour);
  return cross;
}

// --- Pieces -------------------------------------------------------------------------------------------------------

namespace {

// An airliner parked nose along +z: a round fuselage with a tapered nose and an upswept tail cone, swept wings
// with the engines hung under them on pylons, the fin and tailplane in the interface's blue, and the landing gear
// on struts, so that it reads as an aircraft from any side the hall shows it. About 19 m across the wings, 23 m
// long and 8.4 m to the fin's tip (the footprint in the model table).
void buildAircraft(SceneObject& obj, Rgba body) {
  const Rgba livery{58, 110, 165, 255};
  const Rgba window{40, 52, 70, 255};
  const Rgba underside = shade(body, 0.88f);
  // The body, wings, engines and tail are placed relative to this height, but the struts and
  // wheels have heights of their own and must be adjusted by hand if it changes.
  constexpr float kAxis = 3.2f;  // height of the fuselage's axis
  constexpr float kSweep = 25.0f;
  const float sweep = kSweep * engine::kDegToRad;
  // Cylinders are made upright along y, so this one is turned 90 degrees to lie along z from -8 to
  // 8. The nose and tail spheres are centred on its two ends and hide the flat caps; the nose's
  // width and height match its diameter.
  addPart(obj, "Fuselage", MeshShape::cylinder(3.0f, 16), body, {0, kAxis, 0}, {90, 0, 0});
  addPart(obj, "Nose", MeshShape{engine::MeshKind::Sphere, {3.0f, 3.0f, 5.0f}, {}}, body, {0, kAxis, 8});
  addPart(obj, "TailCone", MeshShape{engine::MeshKind::Sphere, {3.0f, 2.6f, 8.0f}, {}}, body, {0, kAxis + 0.2f, -8});
  addPart(obj, "Cockpit", MeshShape::box({1.7f, 0.32f, 0.9f}), window, {0, kAxis + 0.78f, 9.0f}, {-28, 0, 0});
  // One box passes right through the fuselage and shows on both sides, being 3.04 wide against a
  // diameter of 3.0. The stripe below works the same way.
  addPart(obj, "Windows", MeshShape::box({3.04f, 0.28f, 13.5f}), window, {0, kAxis + 0.42f, 0.5f});
  addPart(obj, "Cheatline", MeshShape::box({3.04f, 0.16f, 16}), livery, {0, kAxis - 0.02f, 0});
  addPart(obj, "Belly", MeshShape::box({2.2f, 0.5f, 9}), underside, {0, kAxis - 1.35f, 0.2f});
  // Two doors on the left (-x), the side the hall sees when the aircraft parks with its nose along +z.
  for (float z : {6.3f, -6.0f})
    addPart(obj, "CabinDoor", MeshShape::box({0.06f, 1.8f, 0.9f}), shade(body, 0.8f), {-1.5f, kAxis - 0.1f, z});
  // `side` mirrors everything in this loop: -1 is the left at -x, 1 the right.
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    // A wing from the fuselage's side, swept back and tipped up a little.
    constexpr float kSpan = 9.0f;
    // The wing's inner end. A box is placed by its middle, so the wing's centre lies half a span
    // further along the swept direction: 4.5 * cos 25 = 4.08 outwards and 4.5 * sin 25 = 1.90
    // back, at x 5.38 and z -1.30.
    const Vec3 root{side * 1.3f, kAxis - 0.95f, 0.6f};
    addPart(obj, left ? "LeftWing" : "RightWing", MeshShape::box({kSpan, 0.3f, 3.0f}), body,
            root + Vec3{side * 0.5f * kSpan * engine::det::cos(sweep), 0.3f, -0.5f * kSpan * engine::det::sin(sweep)},
            {0, side * kSweep, side * 4});
    // The engine hangs ahead of the wing on a pylon.
    const float x = side * 4.0f;
    // Where the swept wing's centre line lies at the engine's x: 0.6 - 2.7 * tan 25 = -0.66. The
    // engine and pylon are placed from this, so they follow a change of sweep.
    const float wingZ = root.z - (4.0f - 1.3f) * engine::det::tan(sweep);
    const Vec3 engine{x, kAxis - 2.05f, wingZ + 1.3f};
    // The engine is 2.8 long, so its front is 1.4 ahead of its centre; the intake disc at 1.41
    // stands just proud of it and is not hidden inside.
    addPart(obj, left ? "LeftEngine" : "RightEngine", MeshShape::cylinder(1.4f, 2.8f), kSteel, engine, {90, 0, 0});
    addPart(obj, left ? "LeftIntake" : "RightIntake", MeshShape::cylinder(1.1f, 0.06f), kDark,
            engine + Vec3{0, 0, 1.41f}, {90, 0, 0});
    // The pylon reaches from y 1.775 to 2.525, which sinks it into both the engine, whose top is
    // at 1.85, and the wing above, leaving no gap.
    addPart(obj, left ? "LeftPylon" : "RightPylon", MeshShape::box({0.22f, 0.75f, 2.0f}), underside,
            {x, kAxis - 1.05f, wingZ + 0.4f});
    // The tailplane, swept like the wings.
    constexpr float kTail = 4.2f;
    // The inner end starts 0.5 from the middle, inside the tail cone, so the joint is covered.
    addPart(obj, left ? "LeftStabiliser" : "RightStabiliser", MeshShape::box({kTail, 0.2f, 1.8f}), body,
            {side * (0.5f + 0.5f * kTail * engine::det::cos(sweep)), kAxis + 0.7f, -10.3f - 0.5f * kTail * engine::det::sin(sweep)},
            {0, side * kSweep, 0});
    // Main gear: a strut down from under the wing root, two wheels.
    addPart(obj, left ? "LeftStrut" : "RightStrut", MeshShape::cylinder(0.24f, 1.7f), kSteel,
            {side * 1.8f, 1.3f, -0.6f});
    // A wheel 0.9 across with its centre at 0.45 just touches the floor. The turn about z lays its
    // axle along x.
    for (float dx : {-0.22f, 0.22f})
      addPart(obj, "Wheel", MeshShape::cylinder(0.9f, 0.26f), kTyre, {side * 1.8f + dx, 0.45f, -0.6f}, {0, 0, 90});
  }
  // The fin leans back with its root buried in the tail cone.
  addPart(obj, "Fin", MeshShape::box({0.3f, 3.6f, 2.6f}), livery, {0, kAxis + 2.5f, -9.6f}, {-20, 0, 0});
  // Runs from the nose wheels' axle height, about 0.35, up to 1.75, just inside the fuselage,
  // whose underside is at 1.7.
  addPart(obj, "NoseStrut", MeshShape::cylinder(0.2f, 1.4f), kSteel, {0, 1.05f, 7.2f});
  for (float dx : {-0.18f, 0.18f})
    addPart(obj, "NoseWheel", MeshShape::cylinder(0.66f, 0.2f), kTyre, {dx, 0.33f, 7.2f}, {0, 0, 90});
}

// The rail stands on its origin and runs along x, centred. Spans are at most 1.5 m: a length of 4
// gives 3 spans and 4 posts, at -2, -0.67, 0.67 and 2. At least one span is kept because the post
// positions divide by the count.
void buildRail(SceneObject& obj, Vec3 size, Rgba colour) {
  const int spans = std::max(1, int(std::ceil(size.x / 1.5f)));
  for (int i = 0; i <= spans; ++i) {
    const float x = -size.x * 0.5f + size.x * float(i) / float(spans);
    addPart(obj, "Post" + std::to_string(i), MeshShape::cylinder(0.08f, size.y), kSteel, {x, size.y * 0.5f, 0});
  }
  // The belt has a minimum depth of 0.03, so a rail given no depth still shows one.
  addPart(obj, "Belt", MeshShape::box({size.x, 0.08f, std::max(size.z, 0.03f)}), colour, {0, size.y - 0.06f, 0});
}

// A sign board with its face on -z, framed in a darker edge, and standing on two posts when it hangs above head
// height: a board floating in the air reads as printed on whatever stands behind it.
void buildSign(SceneObject& obj, Vec3 size, Rgba board, const engine::TextureRef& face) {
  addPart(obj, "Board", MeshShape::box(size), board);
  // The frame is 0.05 larger on each side but starts behind the board's front, so from the front
  // it appears as a rim around the board.
  addPart(obj, "Frame", MeshShape::box({size.x + 0.1f, size.y + 0.1f, size.z * 0.5f}), shade(board, 0.55f),
          {0, 0, size.z * 0.3f});
  // A plane lies flat facing up; -90 degrees about x turns it to -z. The 5 mm gap in front of the
  // board keeps the two surfaces from flickering through each other.
  auto& faceRenderer = addPart(obj, "Face", MeshShape::plane(size.x * 0.94f, size.y * 0.9f), board,
                               {0, 0, -size.z * 0.5f - 0.005f}, {-90, 0, 0});
  faceRenderer.material().setTexture(engine::Material::kEmissionMap, face);
  // Uses the object's own position, so it must be placed before this is called. A sign 1 m high at
  // y 2.5 has its lower edge at 2.0; its posts are 2.0 long with their centres 1.5 below the
  // sign's, and so end on the floor. Below 0.3 no posts are added.
  const float bottom = obj.localPosition().y - size.y * 0.5f;  // above the level's floor
  if (bottom < 0.3f) return;
  for (float side : {-1.0f, 1.0f})
    addPart(obj, side < 0 ? "LeftPost" : "RightPost", MeshShape::cylinder(0.09f, bottom), kSteel,
            {side * (size.x * 0.5f - 0.2f), -size.y * 0.5f - bottom * 0.5f, size.z * 0.5f + 0.05f});
}

}  // namespace

// Builds the model onto `obj`: a primitive becomes a renderer on the object itself, anything else
// becomes child objects. A name with no branch leaves the object empty. The jail cell and the
// laptop ignore the look's colour.
void buildPieceModel(SceneObject& obj, const ModelInfo& model, const PieceLook& look) {
  const std::string_view name = model.name;
  if (model.primitive) {
    // Box is the default kind, and the tests below replace it for the other primitives.
    MeshShape shape{engine::MeshKind::Box, look.size, {}};
    if (name == "cylinder") shape.kind = engine::MeshKind::Cylinder;
    if (name == "sphere") shape.kind = engine::MeshKind::Sphere;
    if (name == "plane") shape.kind = engine::MeshKind::Plane;
    if (name == "capsule") shape.kind = engine::MeshKind::Capsule;
    obj.addComponent<engine::MeshRenderer>(shape, engine::Material(look.colour));
  } else if (name == "rail") {
    buildRail(obj, look.size, look.colour);
  } else if (name == "sign") {
    buildSign(obj, look.size, look.colour, look.signTexture);
  } else if (name == "aircraft") {
    buildAircraft(obj, look.colour);
  } else if (name == "jailCell") {
    buildJailCell(obj);
  } else if (name == "passenger") {
    // Only the shirt takes the piece's colour; skin, hair and trousers are fixed.
    buildPerson(obj, {{224, 180, 150, 255}, {60, 40, 30, 255}, look.colour, {47, 52, 64, 255}});
  } else if (name == "car") {
    buildCarBody(obj, look.colour);
    // buildCarBody makes no doors, so all four are hung here, closed. The sign of the hinge's x
    // tells buildCarDoor which way is outward.
    for (const char* door : {"FrontLeft", "RearLeft", "FrontRight", "RearRight"}) {
      const DoorSlot slot = doorSlot(door);
      SceneObject& d = obj.addChild(door);
      d.setLocalPosition(slot.hinge);
      buildCarDoor(d, look.colour, slot.hinge.x < 0);
    }
  } else if (name == "laptop") {
    buildLaptop(obj);
  } else if (name == "tick") {
    addTick(obj, {}, 0.5f, look.colour);
  } else if (name == "cross") {
    addCross(obj, {}, 0.5f, look.colour);
  }
}

// Whether every character can be drawn on a sign. A newline passes without a glyph because
// drawSignFace splits the text at it; an empty text passes too.
bool fontDraws(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || engine::hasGlyph(c); });
}

engine::TextureRef drawSignFace(std::string_view text, Rgba board) {
  std::vector<std::string_view> lines;
  // Splits at newlines and keeps empty lines, so "A\n" gives two. There is always at least one
  // line, which the division by the line count relies on.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Starts at 1 so that a text of empty lines does not divide by zero below.
  int widest = 1;
  for (std::string_view line : lines) widest = std::max(widest, engine::textWidth(line));
  constexpr int kWidth = 512, kHeight = 256;
  const int lineHeight = engine::kGlyphHeight + 3;
  // The largest whole scale that fits both ways, with margins of 16 pixels at the sides and 8
  // above and below. A widest line of 60 pixels allows 480 / 60 = 8 by width, and the height may
  // lower that. The minimum of 1 is for lines wider than 480, where the division gives 0.
  const int scale = std::max(1, std::min((kWidth - 32) / widest, (kHeight - 16) / (lineHeight * int(lines.size()))));
  auto face = engine::makeTexture(kWidth, kHeight, "sign", board);
  // Dark means a channel average below 128. The sign's default {245, 205, 60} sums to 510, not
  // below 384, and gets dark ink.
  const bool darkBoard = int(board.r) + board.g + board.b < 3 * 128;
  const Rgba ink = darkBoard ? kWhiteish : Rgba{25, 25, 30, 255};
  // Centres the block of lines vertically; each line is then centred by its own width.
  int y = (kHeight - lineHeight * scale * int(lines.size())) / 2;
  for (std::string_view line : lines) {
    engine::drawText(*face, (kWidth - engine::textWidth(line, scale)) / 2, y, line, ink, scale);
    y += lineHeight * scale;
  }
  return face;
}

// --- People and vehicles ---------------------------------------------------------------------------------------

void addFace(SceneObject& parent, Vec3 centre, float d, float forward, Rgba skin, Rgba hair) {
  // The offsets below are fractions of the head's diameter `d`, so a face scales with its head: at
  // 0.26 an eye sits 0.43 * 0.26 = 0.11 in front of the centre. `forward` multiplies only z, so -1
  // makes the face look along -z while the left parts stay at -x.
  const Rgba ink{32, 28, 30, 255};
  const Rgba lips{150, 64, 62, 255};
  // On the head's surface (radius d / 2): each part sits where the sphere is, standing a little proud of it.
  auto at = [&](float x, float y, float z) { return centre + Vec3{x * d, y * d, z * d * forward}; };
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    addPart(parent, left ? "EyeL" : "EyeR", MeshShape::sphere(0.11f * d), ink, at(0.19f * side, 0.06f, 0.43f));
    addPart(parent, left ? "BrowL" : "BrowR", MeshShape::box({0.17f * d, 0.045f * d, 0.06f * d}), shade(hair, 0.8f),
            at(0.2f * side, 0.19f, 0.4f));
    addPart(parent, left ? "EarL" : "EarR", MeshShape::sphere(0.17f * d), shade(skin, 0.93f), at(0.48f * side, 0, 0));
  }
  addPart(parent, "Nose", MeshShape::box({0.1f * d, 0.15f * d, 0.12f * d}), shade(skin, 0.9f), at(0, -0.03f, 0.5f));
  addPart(parent, "Mouth", MeshShape::box({0.2f * d, 0.04f * d, 0.05f * d}), lips, at(0, -0.22f, 0.44f));
}

namespace {

constexpr Rgba kShoes{38, 34, 32, 255};

// A limb hanging from its pivot: the sleeve or trouser leg, then a hand (a ball) or a shoe (a box, toe forward).
SceneObject& addLimb(SceneObject& obj, std::string name, Vec3 pivot, Vec3 size, Rgba colour, Rgba end, bool foot) {
  // The limb's origin is its upper joint and everything hangs below it, so turning the returned
  // object swings the limb from the shoulder or hip.
  SceneObject& limb = obj.addChild(std::move(name));
  limb.setLocalPosition(pivot);
  addPart(limb, "Shape", MeshShape::box(size), colour, {0, -size.y * 0.5f, 0});
  if (foot)
    addPart(limb, "End", MeshShape::box({size.x * 0.95f, 0.09f, 0.27f}), end, {0, -size.y - 0.02f, 0.05f});
  else
    addPart(limb, "End", MeshShape::sphere(0.11f), end, {0, -size.y - 0.03f, 0.02f});
  return limb;
}

// A head looking along +z with its hair, neck and face; `y` is the head's centre.
void addHead(SceneObject& obj, float y, const PersonLook& look) {
  constexpr float kHead = 0.26f;
  // The neck runs from 0.21 to 0.09 below the head's centre, so its upper end is inside the head,
  // whose lowest point is 0.13 below.
  addPart(obj, "Neck", MeshShape::cylinder(0.11f, 0.12f), shade(look.skin, 0.92f), {0, y - 0.15f, 0});
  addPart(obj, "Head", MeshShape::sphere(kHead), look.skin, {0, y, 0});
  // Slightly larger than the head and shifted up and back, so that it covers the crown and leaves
  // the face clear.
  addPart(obj, "Hair", MeshShape{engine::MeshKind::Sphere, {0.28f, 0.17f, 0.28f}, {}}, look.hair,
          {0, y + 0.09f, -0.025f});
  addPart(obj, "HairBack", MeshShape{engine::MeshKind::Sphere, {0.27f, 0.2f, 0.14f}, {}}, look.hair,
          {0, y + 0.02f, -0.07f});
  addFace(obj, {0, y, 0}, kHead, 1, look.skin, look.hair);
}

}  // namespace

// Stands on the origin and looks along +z. The hair tops out at 1.68 + 0.09 + 0.085 = 1.855, which
// is where the passenger's footprint height of 1.86 comes from.
void buildPerson(SceneObject& obj, const PersonLook& look) {
  addPart(obj, "Body", MeshShape::box({0.44f, 0.6f, 0.26f}), look.shirt, {0, 1.22f, 0});
  addPart(obj, "Collar", MeshShape::box({0.3f, 0.05f, 0.2f}), shade(look.shirt, 0.85f), {0, 1.53f, 0});
  // Spans y 0.82 to 0.98 and so covers the leg joints at 0.9 when the legs swing.
  addPart(obj, "Hips", MeshShape::box({0.4f, 0.16f, 0.24f}), look.trousers, {0, 0.9f, 0});
  addHead(obj, 1.68f, look);
  addLimb(obj, "LeftLeg", {-0.11f, 0.9f, 0}, {0.16f, 0.8f, 0.18f}, look.trousers, kShoes, true);
  addLimb(obj, "RightLeg", {0.11f, 0.9f, 0}, {0.16f, 0.8f, 0.18f}, look.trousers, kShoes, true);
  // The arm's inner edge is at 0.235 and the body's side at 0.22, so a swinging arm passes beside
  // the body without cutting into it.
  addLimb(obj, "LeftArm", {-0.29f, 1.48f, 0}, {0.11f, 0.58f, 0.12f}, look.shirt, look.skin, false);
  addLimb(obj, "RightArm", {0.29f, 1.48f, 0}, {0.11f, 0.58f, 0.12f}, look.shirt, look.skin, false);
}

// A figure without legs below the lap, sized for the car. At the height of driverSeat, which is 0,
// its hair ends at 1.505, below the roof's top face at 1.62.
void buildSeatedPerson(SceneObject& obj, const PersonLook& look) {
  addPart(obj, "Body", MeshShape::box({0.42f, 0.5f, 0.24f}), look.shirt, {0, 0.92f, 0});
  addPart(obj, "Lap", MeshShape::box({0.38f, 0.14f, 0.42f}), look.trousers, {0, 0.64f, 0.16f});
  // Both hands on the wheel: the arms reach forward and down from the shoulders.
  for (float side : {-1.0f, 1.0f}) {
    addPart(obj, side < 0 ? "LeftArm" : "RightArm", MeshShape::box({0.1f, 0.1f, 0.36f}), look.shirt,
            {side * 0.22f, 1.06f, 0.16f}, {14, side * -8, 0});
    // From a seat at z 0.3 the hands come to z 0.66, the steering wheel's own position, and 0.17
    // to each side of its centre, just within its radius of 0.18. Moving the wheel or the seat
    // means moving these.
    addPart(obj, side < 0 ? "LeftHand" : "RightHand", MeshShape::sphere(0.1f), look.skin, {side * 0.17f, 1.01f, 0.36f});
  }
  addHead(obj, 1.33f, look);
}

// The car stands on its origin with its front towards +z. Doors are not included: the caller hangs
// them at the places doorSlot gives.
void buildCarBody(SceneObject& car, Rgba colour, bool driverOnLeft) {
  const Rgba trim = shade(colour, 0.7f);
  const Rgba glass = kCarGlass;
  addPart(car, "Chassis", MeshShape::box(kCarBodySize), colour, kCarBodyCentre);
  // The cabin above the doors: a roof on its pillars, windscreen and rear window raked back.
  addPart(car, "Roof", MeshShape::box({1.6f, 0.11f, 1.75f}), colour, {0, 1.565f, -0.17f});
  addPart(car, "RoofRail", MeshShape::box({1.64f, 0.04f, 1.6f}), trim, {0, 1.51f, -0.17f});
  for (float x : {-0.76f, 0.76f}) {
    // The front and rear pillars differ in length because they lean differently: 0.64 at 34
    // degrees and 0.72 at 43 degrees both rise about 0.53, from the body to the roof.
    addPart(car, "FrontPillar", MeshShape::box({0.07f, 0.64f, 0.07f}), trim, {x, 1.27f, 0.87f}, {-34, 0, 0});
    addPart(car, "MiddlePillar", MeshShape::box({0.07f, 0.55f, 0.09f}), trim, {x, 1.27f, -0.11f});
    addPart(car, "RearPillar", MeshShape::box({0.07f, 0.72f, 0.07f}), trim, {x, 1.27f, -1.25f}, {43, 0, 0});
  }
  // Each pane shares the centre height, length and angle of the pillars beside it, so that glass
  // and pillars lie in one plane; change them together.
  addPart(car, "Windscreen", MeshShape::box({1.48f, 0.64f, 0.02f}), glass, {0, 1.27f, 0.87f}, {-34, 0, 0});
  addPart(car, "RearWindow", MeshShape::box({1.48f, 0.72f, 0.02f}), glass, {0, 1.27f, -1.25f}, {43, 0, 0});
  // Inside: the dashboard with the wheel in front of the driver's seat, the seats.
  addPart(car, "Dashboard", MeshShape::box({1.5f, 0.16f, 0.3f}), kDark, {0, 1.04f, 0.86f});
  const Vec3 seat = driverSeat(driverOnLeft);
  // Tipped so that the wheel's face points up and back at the driver.
  addPart(car, "SteeringWheel", MeshShape::cylinder(0.36f, 0.04f), kTyre, {seat.x, 1.05f, 0.66f}, {-60, 0, 0});
  // The seats are at the same x as driverSeat returns, so a driver on either side sits in front of
  // a seat back.
  for (float x : {-0.42f, 0.42f}) {
    addPart(car, "SeatBack", MeshShape::box({0.48f, 0.6f, 0.12f}), kDark, {x, 0.95f, 0.05f});
    addPart(car, "Headrest", MeshShape::box({0.26f, 0.16f, 0.1f}), kDark, {x, 1.37f, 0.05f});
  }
  addPart(car, "RearSeat", MeshShape::box({1.4f, 0.55f, 0.14f}), kDark, {0, 0.95f, -0.95f});
  for (float x : {-0.86f, 0.86f})
    for (float z : {1.35f, -1.35f}) {
      addPart(car, "Wheel", MeshShape::cylinder(0.66f, 0.26f), kTyre, {x, 0.33f, z}, {0, 0, 90});
      // The wheel's outer face is at 0.86 + 0.13 = 0.99 and the cap's centre at 0.86 * 1.16 =
      // 0.998, so the cap shows on the outside. Multiplying x pushes it outwards on both sides.
      addPart(car, "Hubcap", MeshShape::cylinder(0.34f, 0.02f), kSteel, {x * 1.16f, 0.33f, z}, {0, 0, 90});
    }
  for (float x : {-0.6f, 0.6f}) {
    addPart(car, "Headlight", MeshShape::box({0.3f, 0.12f, 0.04f}), {250, 240, 190, 255}, {x, 0.8f, 2.11f});
    addPart(car, "TailLight", MeshShape::box({0.3f, 0.12f, 0.04f}), kRed, {x, 0.8f, -2.11f});
    // Scaling x by 1.6 puts the mirrors at 0.96 to each side.
    addPart(car, "Mirror", MeshShape::box({0.14f, 0.1f, 0.06f}), trim, {x * 1.6f, 1.1f, 0.8f});
  }
  addPart(car, "Grille", MeshShape::box({0.7f, 0.16f, 0.03f}), kDark, {0, 0.72f, 2.11f});
  for (float z : {2.12f, -2.12f}) {
    addPart(car, "Bumper", MeshShape::box({1.84f, 0.14f, 0.1f}), kDark, {0, 0.37f, z});
    addPart(car, "Plate", MeshShape::box({0.46f, 0.11f, 0.02f}), kWhiteish, {0, 0.52f, z * 1.003f});
  }
}

// Where a door hangs: its hinge, then the size and centre of the door's box measured from the
// hinge, then its opening angle, mirrored between left and right. A name other than the three
// tested ones is taken as "RearRight" without an error.
DoorSlot doorSlot(std::string_view doorName) {
  const bool left = doorName == "FrontLeft" || doorName == "RearLeft";
  const bool front = doorName == "FrontLeft" || doorName == "FrontRight";
  const float side = left ? -1.0f : 1.0f;
  const float outward = side * 0.05f;
  // The hinge is at the door's front edge and the door runs 1.05 back from it: the front door
  // covers z 0.95 to -0.10 and the rear one -0.12 to -1.17, which leaves a gap of 0.02 at the
  // middle pillar.
  return {{side * 0.9f, 0, front ? 0.95f : -0.12f},
          {0.1f, 0.7f, 1.05f},
          {outward, 0.65f, -0.525f},
          left ? engine::kDoorOpenDegrees : -engine::kDoorOpenDegrees};
}

// `door` stays fixed at the hinge's place, and all parts hang on its "Hinge" child, so turning
// that child swings panel, handle and window together. `leftSide` must agree with the side
// doorSlot gave, or the parts are offset inwards.
void buildCarDoor(SceneObject& door, Rgba colour, bool leftSide) {
  const float side = leftSide ? -1.0f : 1.0f;
  SceneObject& hinge = door.addChild("Hinge");
  addPart(hinge, "Panel", MeshShape::box({0.06f, 0.66f, 1.05f}), colour, {side * 0.04f, 0.66f, -0.525f});
  // Sits on the panel's outer face, 0.07 out, near the rear edge and so far from the hinge.
  addPart(hinge, "Handle", MeshShape::box({0.03f, 0.04f, 0.16f}), kSteel, {side * 0.085f, 0.82f, -0.85f});
  // The door's window swings open with it; the glass lets the view ray's target, the driver, show through.
  addPart(hinge, "Window", MeshShape::box({0.025f, 0.5f, 0.96f}), kCarGlass, {side * 0.03f, 1.25f, -0.52f});
  addPart(hinge, "WindowFrame", MeshShape::box({0.05f, 0.05f, 1.0f}), shade(colour, 0.7f),
          {side * 0.03f, 1.52f, -0.525f});
}

// A point at floor height in the car's frame, left being -x. Its x must match the seats and its z
// the reach of the seated figure's arms.
Vec3 driverSeat(bool leftSide) { return {leftSide ? -0.42f : 0.42f, 0, 0.3f}; }

// --- The checkpoint's apparatus ----------------------------------------------------------------------------------

std::vector<std::pair<Vec3, Vec3>> gatePostBoxes() {
  // Each pair is a centre and a full size. The posts stand on the floor, 2.3 high, and leave an
  // opening of 2 * (0.8 - 0.06) = 1.48. buildGateArch draws its posts from these same boxes.
  return {{{-0.8f, 1.15f, 0}, {0.12f, 2.3f, 0.4f}}, {{0.8f, 1.15f, 0}, {0.12f, 2.3f, 0.4f}}};
}

void buildGateArch(SceneObject& gate) {
  for (const auto& [centre, size] : gatePostBoxes())
    addPart(gate, centre.x < 0 ? "LeftPost" : "RightPost", MeshShape::box(size), kSteel, centre);
  // Its width of 1.72 ends flush with the posts' outer faces at 0.86, and its lower edge at 2.27
  // overlaps their tops at 2.3.
  addPart(gate, "Beam", MeshShape::box({1.72f, 0.36f, 0.4f}), kSteel, {0, 2.45f, 0});
  // The names depend on the red spot being at negative x and the green one not. Each housing is
  // set back 0.08 so that a lamp placed at the spot stands out in front.
  for (Vec3 spot : {kRedLightSpot, kGreenLightSpot})
    addPart(gate, spot.x < 0 ? "RedHousing" : "GreenHousing", MeshShape::box({0.3f, 0.3f, 0.08f}), kDark,
            {spot.x, spot.y, spot.z - 0.08f});
}

// The symbol sits at z 0.06, just in front of the lamp's surface at 0.05, and would vanish inside
// the lamp if moved back.
void buildGateLight(SceneObject& light, bool green) {
  addPart(light, "Lamp", MeshShape{engine::MeshKind::Sphere, {0.24f, 0.24f, 0.1f}, {}}, green ? kGreen : kRed);
  if (green)
    addTick(light, {0, 0, 0.06f}, 0.18f, kWhiteish);
  else
    addCross(light, {0, 0, 0.06f}, 0.18f, kWhiteish);
}

void buildBodyScannerFrame(SceneObject& scanner) {
  for (float x : {-0.6f, 0.6f})
    for (float z : {-0.6f, 0.6f}) addPart(scanner, "Post", MeshShape::box({0.1f, 2.3f, 0.1f}), kSteel, {x, 1.15f, z});
  addPart(scanner, "Roof", MeshShape::box({1.3f, 0.12f, 1.3f}), kSteel, {0, 2.36f, 0});
  addPart(scanner, "Base", MeshShape::box({1.2f, 0.03f, 1.2f}), kDark, {0, 0.015f, 0});
  // The two light strips hang on an object of their own, so that moving it carries both while the
  // frame stays. They run between the posts and do not cut into them at any height.
  SceneObject& bar = scanner.addChild("ScanBar");
  bar.setLocalPosition({0, 0.12f, 0});
  for (float x : {-0.55f, 0.55f})
    addPart(bar, "Light", MeshShape::box({0.05f, 0.05f, 1.1f}), {90, 220, 240, 255}, {x, 0, 0});
}

void buildVerdictDoor(SceneObject& panel, Verdict verdict) {
  // Any verdict other than Clean and Wanted gets the blue panel, and below it the bar. The two
  // choices must keep the same cases, or colour and emblem would disagree.
  const Rgba colour = verdict == Verdict::Clean ? kGreen : verdict == Verdict::Wanted ? kRed : kBlue;
  addPart(panel, "Panel", MeshShape::box({1.1f, 2.05f, 0.05f}), colour, {0, 1.05f, 0});
  // The emblem's strokes are 0.028 deep, so at z 0.04 their backs are at 0.026, just clear of the
  // panel's face at 0.025.
  const Vec3 emblem{0, 1.45f, 0.04f};
  if (verdict == Verdict::Clean)
    addTick(panel, emblem, 0.5f, kWhiteish);
  else if (verdict == Verdict::Wanted)
    addCross(panel, emblem, 0.5f, kWhiteish);
  else
    addBar(panel, emblem, 0.5f, kWhiteish);
}

void buildDeskTable(SceneObject& desk) {
  const Rgba wood{150, 110, 70, 255};
  // The top face is at 0.77 + 0.03 = 0.8, the height at which DeskDef places the laptop and the
  // stamps by default.
  addPart(desk, "Top", MeshShape::box({kDeskFootprint.x, 0.06f, kDeskFootprint.z}), wood, {0, 0.77f, 0});
  addPart(desk, "Front", MeshShape::box({kDeskFootprint.x, 0.7f, 0.04f}), shade(wood, 0.8f), {0, 0.38f, 0.38f});
  // These positions are fixed while the top's width comes from kDeskFootprint, so a change of that
  // width needs a change here.
  for (float x : {-1.18f, 1.18f})
    addPart(desk, "Side", MeshShape::box({0.04f, 0.74f, kDeskFootprint.z}), shade(wood, 0.8f), {x, 0.37f, 0});
}

// Returns the screen's renderer so that the caller can change what it shows. The screen faces -z.
engine::MeshRenderer& buildLaptop(SceneObject& laptop) {
  addPart(laptop, "Base", MeshShape::box({0.4f, 0.02f, 0.28f}), kDark, {0, 0.01f, 0});
  SceneObject& lid = laptop.addChild("Lid");
  // The lid's origin is on the base's rear edge, so its tilt of 15 degrees leans it back about the
  // hinge.
  lid.setLocalPosition({0, 0.02f, 0.14f});
  lid.setLocalEulerAngles({15, 0, 0});
  addPart(lid, "Back", MeshShape::box({0.4f, 0.28f, 0.015f}), kDark, {0, 0.14f, 0});
  // The screen lies 0.009 in front of the lid's middle and the lid is 0.0075 thick on that side,
  // so it clears the surface by 1.5 mm.
  return addPart(lid, "Screen", MeshShape::plane(0.36f, 0.24f), {20, 30, 50, 255}, {0, 0.14f, -0.009f}, {-90, 0, 0});
}

void buildStamp(SceneObject& stamp, bool approve) {
  addPart(stamp, "Base", MeshShape::box({0.2f, 0.05f, 0.08f}), kDark, {0, 0.025f, 0});
  addPart(stamp, "Plate", MeshShape::box({0.3f, 0.3f, 0.03f}), approve ? kGreen : kRed, {0, 0.2f, 0});
  SceneObject& face = stamp.addChild("Face");
  // Places the symbol at the plate's front face, which is at -0.015: the strokes start just inside
  // the plate and stand out from it.
  face.setLocalPosition({0, 0.2f, -0.02f});
  face.setLocalEulerAngles({0, 180, 0});  // read from the -z side without being mirrored
  if (approve)
    addTick(face, {}, 0.22f, kWhiteish);
  else
    addCross(face, {}, 0.22f, kWhiteish);
}

void buildBarrier(SceneObject& barrier, float armLength) {
  addPart(barrier, "Post", MeshShape::box({0.25f, 1.1f, 0.25f}), kSteel, {0, 0.55f, 0});
  // The arm's origin is at its inner end near the top of the post, and the stripes run from there
  // along +x, so turning this object raises the whole arm.
  SceneObject& arm = barrier.addChild("Arm");
  arm.setLocalPosition({0, 1.0f, 0});
  constexpr int kStripes = 6;
  // The number of stripes is fixed, so a longer arm gets longer ones. An arm of 3.6 has stripes of
  // 0.6 with centres from 0.3 to 3.3, and they alternate starting with red.
  const float stripe = armLength / kStripes;
  for (int i = 0; i < kStripes; ++i)
    addPart(arm, "Stripe" + std::to_string(i), MeshShape::box({stripe, 0.1f, 0.08f}), i % 2 ? kWhiteish : kRed,
            {(float(i) + 0.5f) * stripe, 0, 0});
}

// Closed on three sides with the bars towards +z. The roof's upper face is at 2.6, the height the
// model table gives as the footprint.
void buildJailCell(SceneObject& cell) {
  const Rgba wall{110, 112, 118, 255};
  addPart(cell, "Floor", MeshShape::box({2.2f, 0.05f, 2.2f}), kDark, {0, 0.025f, 0});
  addPart(cell, "BackWall", MeshShape::box({2.2f, 2.5f, 0.1f}), wall, {0, 1.25f, -1.05f});
  for (float x : {-1.05f, 1.05f}) addPart(cell, "SideWall", MeshShape::box({0.1f, 2.5f, 2.2f}), wall, {x, 1.25f, 0});
  addPart(cell, "Roof", MeshShape::box({2.2f, 0.1f, 2.2f}), wall, {0, 2.55f, 0});
  addPart(cell, "Bench", MeshShape::box({1.6f, 0.1f, 0.45f}), shade(wall, 0.7f), {0, 0.45f, -0.75f});
  // Ten bars from x -0.9 to 0.9, 0.2 apart and 0.05 thick, which leaves gaps of 0.15.
  for (int i = 0; i < 10; ++i)
    addPart(cell, "Bar", MeshShape::cylinder(0.05f, 2.5f), kSteel, {-0.9f + 0.2f * float(i), 1.25f, 1.05f});
  for (float y : {0.1f, 2.4f}) addPart(cell, "Rail", MeshShape::box({2.0f, 0.06f, 0.06f}), kSteel, {0, y, 1.05f});
}

}  // namespace content
