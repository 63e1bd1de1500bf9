/*
 * Checks a level definition for mistakes that would spoil play and appends a fault, with the path
 * of the offending field, for what it finds. validateLevel first reads the definition alone: do
 * names resolve, are the agents' routes and documents consistent, does the queue add up. If the
 * names resolve and the routes are long enough, it then builds the level in a temporary world and
 * follows the agents along their routes, noting when their bodies enter the gate, scanner and desk
 * volumes. These scene checks share a volume list, a mesh pointer and a set of unreachable points,
 * which must be filled before the walks start. The last checks cover agents sharing a spot, what
 * can be seen from the desk, and jail scenes that reach into solid things.
 */
#include "content/level_validator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "content/jail_scene.h"
#include "content/level_builder.h"
#include "content/level_models.h"
#include "engine/anim/animator.h"
#include "engine/collision/collision_system.h"
#include "engine/collision/overlap.h"
#include "engine/core/det_math.h"
#include "engine/render/documents.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::WorldShape;

std::string q(const std::string& s) { return quoteText(s); }

// snprintf cuts the text to the buffer, so a huge value loses its tail instead of writing past the
// end.
std::string decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", double(v));
  return buf;
}

// Seconds to cover `s` metres from rest at top speed `v` with acceleration `a` (auto-braking off: no slowing down
// at the end).
float walkSeconds(float s, float v, float a) {
  // Speed reaches v after v/a seconds and v*v/(2a) metres; both v and a must be above zero. With v
  // = 2 and a = 4 the ramp is 0.5 m: 1 m takes 0.5 s of ramp plus 0.5/2 s at full speed, 0.75 s in
  // all.
  const float rampDistance = v * v / (2 * a);
  if (s <= rampDistance) return std::sqrt(2 * s / a);
  return v / a + (s - rampDistance) / v;
}

engine::Pose poseOf(const SceneObject& obj) { return {obj.position(), obj.rotation(), obj.lossyScale()}; }

// Uses the object's pose at the moment of the call, so a shape taken before the object is moved no
// longer matches it.
WorldShape colliderShape(const engine::Collider& c) { return engine::placeShape(c.shape(), poseOf(c.object())); }

// Takes no heading: the sphere is placed with identity rotation whichever way the passenger walks.
WorldShape passengerAt(Vec3 p) {
  return engine::placeShape(engine::ColliderShape::sphere(kPassengerRadius, kPassengerColliderCentre),
                            {p, engine::Quat::identity(), Vec3::one()});
}

// Unlike the passenger's sphere, the box covers different ground when turned, so callers must pass
// the vehicle's yaw.
WorldShape vehicleAt(Vec3 p, float yaw) {
  return engine::placeShape(engine::ColliderShape::box(kCarBodySize, kCarBodyCentre),
                            {p, engine::Quat::euler(0, yaw, 0), Vec3::one()});
}

// Climbs from the object to the root and leaves the root's own name out, giving paths such as
// "Pieces/Wall/Panel". jailsIntoSolids relies on the first segment being the group the object
// belongs to.
std::string objectPath(const SceneObject& obj, const SceneObject& root) {
  std::string path = obj.name();
  for (const SceneObject* p = obj.parent(); p && p != &root; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// An agent's way through the checkpoint: which objective entries it is shown. A vehicle reads VehicleObjectives
// when the level has them, else SecondaryObjectives.
struct Way {
  const char* description;
  std::vector<int> entries;
};
// The order of the tests matters: a vehicle is settled before isScanMe is looked at, and isWanted
// changes the entries just for passengers who go through the scanner. The entries must stay within
// 0 to 3, the range that numbers() loops over.
Way wayOf(const AgentDef& a) {
  if (a.isVehicle()) return {"a vehicle", {0, 1, 2}};
  if (!a.isScanMe) return {"a passenger going straight to the desk", {2, 3}};
  if (a.isWanted) return {"a wanted passenger in the body scanner", {0}};  // sent on, it still sees only entry 0
  return {"an innocent passenger going through the body scanner", {1, 2, 3}};
}

// Exact comparison: a difference in one of the four parts is enough to make two photos differ.
bool samePhoto(const DocumentDef& a, const DocumentDef& b) {
  return a.photo.background == b.photo.background && a.photo.skin == b.photo.skin && a.photo.hair == b.photo.hair &&
         a.photo.shirt == b.photo.shirt;
}

// The longest value a document of that width prints in large letters.
int largePrintChars(int width) {
  // n is the longest length known to print at scale 2, and the loop tries one character more. If
  // 12 W's fit and 13 do not, it stops with n at 12; if not even one fits, the result is 0.
  int n = 0;
  while (engine::fieldValueScale(width, std::string(size_t(n + 1), 'W')) == 2) ++n;
  return n;
}

// The demand for two points also protects decisionClick: its size() - 1 is then at least 1 and
// cannot wrap round on an empty list. Call decisionClick just for agents that pass this test.
bool canDecide(const AgentDef& a) { return a.points.size() >= 2 && (a.isVehicle() || a.isScanMe || a.isTable); }

// The click on which an agent reaches the gate or the desk: it stands on points[0] from the start and each
// click takes it one point on.
size_t decisionClick(const AgentDef& a) { return a.points.size() - 1; }

// Holds references to the level and the fault list, so both must outlive it. The three definition
// checks leave its other fields untouched; geometry fills those and the walk checks read them.
class Checker {
 public:
  Checker(const LevelDef& level, std::vector<PathFault>& faults) : level_(level), faults_(faults) {}

  // Callers pass the raw field path, since shownPath is applied here. Applying it beforehand as
  // well would convert the path twice.
  void fault(const std::string& path, std::string message) { faults_.push_back({shownPath(path), std::move(message)}); }

  // False means that at least one name failed to resolve. geometry must not run then, because its
  // helpers dereference the lookups without testing them.
  bool references();
  void agents();
  void numbers();
  void geometry();

 private:
  // --- geometry helpers
  enum VolumeKind { Gate, Scanner, Desk };
  // name is ready-made wording for messages, such as "the desk's volume", and is pasted into
  // sentences as it stands.
  struct Volume {
    VolumeKind kind;
    std::string name;
    WorldShape shape;
  };
  // A default-made Walk has ok false and stands for "no complete path". Its other members mean
  // nothing then, so test ok first after walkPassenger.
  struct Walk {
    bool ok = false;
    float length = 0;  // to where the walker stops (kArrivalDistance short of the point)
    Vec3 stop;         // where it stops
    struct Entry {
      // Index into volumes_, valid as long as that list is not changed after the walk was sampled.
      size_t volume;
      float at;  // metres along the walk
    };
    std::vector<Entry> entries;  // volumes entered (out -> in), in order
    // Holds one flag per volume, in the order of volumes_.
    std::vector<bool> insideAtStop;
  };

  // The flags follow the order of volumes_, so the results of two calls can be compared index by
  // index. sampleWalk finds its entries that way.
  std::vector<bool> insideOf(const WorldShape& body) const {
    std::vector<bool> in(volumes_.size());
    for (size_t i = 0; i < volumes_.size(); ++i) in[i] = engine::overlaps(body, volumes_[i].shape);
    return in;
  }
  Walk sampleWalk(const std::vector<Vec3>& corners, bool passenger, float yaw) const;
  Walk walkPassenger(Vec3 from, Vec3 to) const;
  Walk driveVehicle(Vec3 from, Vec3 to, float yaw) const;
  bool pointsOnMesh();
  void walkPassengerWays(const AgentDef& a);
  void driveVehicleWays(const AgentDef& a);
  void standingSpots();
  void views(engine::World& world, const BuiltLevel& built);
  std::string firstEntryOf(const Walk& w, VolumeKind kind) const;

  // Dereferences the lookup directly: the name must be one that references() has already resolved.
  Vec3 pointAt(const std::string& name) const { return level_.point(name)->position; }

  const LevelDef& level_;
  std::vector<PathFault>& faults_;
  // Points into the world that geometry() builds as a local, so it is usable just while that call
  // runs. It stays null when no mesh could be built.
  const engine::NavMesh* mesh_ = nullptr;
  // Filled by geometry() before the first walk, with the gate, then the scanner, then the desk's
  // one or more volumes.
  std::vector<Volume> volumes_;
  // Names that pointsOnMesh() has already reported. walkPassengerWays skips agents using them, so
  // one misplaced point does not bring a second fault for each walk that leads to it.
  std::set<std::string> offMesh_;
};

// Carries on after a failure so that the author of a level sees the missing names in one run. The
// lambdas clear ok by reference.
bool Checker::references() {
  bool ok = true;
  auto point = [&](const std::string& name, const std::string& path) {
    if (level_.point(name)) return;
    fault(path, "no point named " + q(name) + " in \"points\"");
    ok = false;
  };
  auto route = [&](const AgentDef& a, const char* key, const std::vector<std::string>& names) {
    // The path gets the list's key and then the index, so the fault leads to the exact element and
    // not just to the agent.
    for (size_t i = 0; i < names.size(); ++i) point(names[i], childPath(childPath(a.path, key), i));
  };
  for (const AgentDef& a : level_.agents) {
    route(a, "points", a.points);
    route(a, "PlanePoints", a.PlanePoints);
    route(a, "ArrestPoints", a.ArrestPoints);
    if (!a.ScanPoint.empty()) point(a.ScanPoint, childPath(a.path, "ScanPoint"));
    if (!a.TablePoint.empty()) point(a.TablePoint, childPath(a.path, "TablePoint"));
    if (!a.jail.empty() && !level_.findJail(a.jail)) {
      fault(childPath(a.path, "jail"), "no jail named " + q(a.jail) + " in \"jails\"");
      ok = false;
    }
  }
  // Agents and jails can name each other, so the link is looked up from this end as well.
  for (const JailDef& j : level_.jails) {
    if (!j.occupant.empty() && !level_.agent(j.occupant)) {
      fault(childPath(j.path, "occupant"), "no agent named " + q(j.occupant));
      ok = false;
    }
  }
  for (const CutSceneAction& action : level_.OnCutSceneEndEvent) {
    if (!level_.piece(action.target)) {
      // The last path segment follows the action's flag, so the fault lands on the key that holds
      // the piece's name.
      fault(childPath(action.path, action.show ? "show" : "hide"),
            "no piece named " + q(action.target) + " in \"pieces\"");
      ok = false;
    }
  }
  return ok;
}

// Reads the agents' own fields and tests its piece lookups for null, so it can run even when
// references() has failed.
void Checker::agents() {
  if (level_.agents.empty()) fault("/agents", "a level needs at least one agent");
  if (!level_.ContainsCutScene && !level_.OnCutSceneEndEvent.empty())
    fault("/OnCutSceneEndEvent", "these actions never run: ContainsCutScene is false");
  // A sign the opening takes down must have been up long enough to read once the loading cover has lifted.
  if (level_.ContainsCutScene && level_.CutSceneDelay < kSignReadableFrom)
    for (const CutSceneAction& action : level_.OnCutSceneEndEvent) {
      // A "show" action gives a null piece, as does an unknown name. The null passes on to model,
      // and the test below then skips the action before piece->active is read.
      const PieceDef* piece = action.show ? nullptr : level_.piece(action.target);
      const ModelInfo* model = piece ? findModel(piece->model) : nullptr;
      if (!model || !model->takesText || !piece->active) continue;
      fault("/CutSceneDelay", "the cut-scene takes the sign " + q(action.target) + " down " +
                                  decimal(level_.CutSceneDelay) + " s after the level starts, but the loading "
                                  "cover lifts only after " + decimal(float(kLoadingCoverSeconds)) +
                                  " s: give the player 2 s to read it (CutSceneDelay at least " +
                                  decimal(kSignReadableFrom) + ")");
      // The delay belongs to the whole level, so one sign taken down too early is enough to report
      // it.
      break;
    }
  for (const AgentDef& a : level_.agents) {
    if (a.points.size() < 2)
      fault(childPath(a.path, "points"),
            "expected at least 2 queue points: the agent stands on the first and decides when it reaches the last");
    if (a.PlanePoints.size() < 2)
      fault(childPath(a.path, "PlanePoints"),
            "expected at least 2 points: the agent vanishes on reaching the one before the last, which is never "
            "walked to");
    // Asked of vehicles alone, since driveVehicleWays follows ArrestPoints and the walk checks for
    // passengers do not.
    if (a.isVehicle() && a.ArrestPoints.size() < 2)
      fault(childPath(a.path, "ArrestPoints"),
            "expected at least 2 points: the vehicle vanishes on reaching the one before the last, which is never "
            "driven to");
    if (!a.isVehicle() && !a.isScanMe && !a.isTable)
      fault(a.path,
            "a passenger with neither isScanMe nor isTable gets no light at the gate and stands there for ever");
    // Every field a document shows is read by the player, on a phone: it must print in the document's large
    // letters (a longer value drops to small print, a few pixels tall on the desk and hard to make out even
    // enlarged).
    const auto largePrint = [&](const DocumentDef& doc, int width) {
      // Pairs each key with a pointer to its field, so a fault can name the exact field and the
      // texts are not copied.
      const std::pair<const char*, const std::string*> fields[] = {
          {"name", &doc.name}, {"number", &doc.number}, {"nationality", &doc.nationality},
          {"dateOfBirth", &doc.dateOfBirth}};
      for (const auto& [key, value] : fields)
        if (engine::fieldValueScale(width, *value) < 2)
          fault(childPath(doc.path, key),
                q(*value) + " is too long for the document's large letters (at most " +
                    std::to_string(largePrintChars(width)) + " characters): a player could not read it on a phone");
    };
    largePrint(a.IDCard, engine::kIdCardWidth);
    // Just a vehicle has its driver's passport checked; the ID card is checked for both kinds of
    // agent.
    if (a.isVehicle()) largePrint(a.driver.PassPort, engine::kPassportWidth);
    if (!a.isVehicle()) continue;
    const DocumentDef& id = a.IDCard;
    const DocumentDef& pass = a.driver.PassPort;
    const std::string passPath = childPath(childPath(a.path, "driver"), "PassPort");
    if (!a.isWanted && !id.sameAs(pass))
      fault(passPath,
            "an innocent vehicle's driver must show a passport that matches its ID card exactly; it differs "
            "in " +
                listed(id.differencesFrom(pass), "the "));
    if (a.isWanted && a.isScanMe) {
      // A clue has to lie in the name, number or photo. If the two documents differ just in
      // dateOfBirth, givenAway stays false and the vehicle is reported.
      const bool givenAway = id.name != pass.name || id.number != pass.number || !samePhoto(id, pass);
      if (!givenAway)
        fault(passPath,
              "a wanted vehicle with a clean-looking document (isScanMe) must be given away by its "
              "driver's passport: make its photo, name or number differ from the ID card");
    }
    if (a.driver.isWanted != a.isWanted)
      fault(childPath(childPath(a.path, "driver"), "isWanted"),
            "the driver's isWanted marks what the vehicle's isWanted decides; set both alike");
  }
}

void Checker::numbers() {
  // The pointers lead into level_.agents, which is const here, so they stay valid while the lists
  // below use them.
  std::vector<const AgentDef*> deciders;
  for (const AgentDef& a : level_.agents)
    if (canDecide(a)) deciders.push_back(&a);
  if (size_t(level_.TotalPeople) > deciders.size()) {
    fault("/TotalPeople", "TotalPeople is " + std::to_string(level_.TotalPeople) + " but only " +
                              std::to_string(deciders.size()) + (deciders.size() == 1 ? " agent" : " agents") +
                              " can reach a decision");
    // With too few deciders some click is bound to lack an agent, so the queue plan below would
    // only repeat this shortage in other words.
    return;
  }
  // The queue plan.
  std::map<size_t, std::vector<const AgentDef*>> byClick;
  // An agent with three queue points lands under click 2.
  for (const AgentDef* a : deciders) byClick[decisionClick(*a)].push_back(a);
  // Wants exactly one decider for each click from 1 to TotalPeople. With TotalPeople 3 and agents
  // of 2, 3 and 3 points the clicks are 1, 2 and 2: click 2 faults the second of its agents, and
  // click 3 has none. Deciders due after TotalPeople are left alone.
  for (size_t click = 1; click <= size_t(level_.TotalPeople); ++click) {
    auto it = byClick.find(click);
    if (it == byClick.end()) {
      fault("/agents", "no agent reaches the gate or the desk on Next click " + std::to_string(click) +
                           " (an agent does on the click numbered one less than its count of queue points), so the "
                           "Next button would never come back");
      continue;
    }
    // Starts at 1: the first agent in level order keeps the click, and the later ones are reported
    // against it.
    for (size_t i = 1; i < it->second.size(); ++i)
      fault(childPath(it->second[i]->path, "points"),
            "Next click " + std::to_string(click) + " brings " + q(it->second[0]->name) + " and " +
                q(it->second[i]->name) +
                " to a decision at once: repeat a queue point so that one of them waits a "
                "turn");
  }
  // The objective texts each agent's way shows, from the list that agent reads.
  const bool vehicleTexts = !level_.VehicleObjectives.empty();
  const auto textsFor = [&](const AgentDef& a) -> std::pair<const char*, const std::vector<std::string>*> {
    if (a.isVehicle() && vehicleTexts) return {"VehicleObjectives", &level_.VehicleObjectives};
    return {"SecondaryObjectives", &level_.SecondaryObjectives};
  };
  for (const char* list : {"SecondaryObjectives", "VehicleObjectives"}) {
    // The agents are the innermost loop and a fault breaks out of it, so a missing entry is
    // reported once per list, naming the first agent who would see it. With 3 texts, entry 3 is
    // missing as soon as an innocent scanned passenger is among the deciders.
    for (int entry = 0; entry < 4; ++entry) {
      for (const AgentDef* a : deciders) {
        const auto [name, texts] = textsFor(*a);
        // string_view makes this a comparison of the characters; two plain const char* would
        // compare addresses.
        if (std::string_view(name) != list || size_t(entry) < texts->size()) continue;
        const Way way = wayOf(*a);
        if (std::find(way.entries.begin(), way.entries.end(), entry) == way.entries.end()) continue;
        fault(std::string("/") + list, "entry " + std::to_string(entry) + " is shown to " + way.description + " (" +
                                           q(a->name) + ") but " + list + " has only " +
                                           std::to_string(texts->size()) + " entries");
        break;
      }
    }
  }
  if (vehicleTexts && std::none_of(level_.agents.begin(), level_.agents.end(),
                                   [](const AgentDef& a) { return a.isVehicle(); }))
    fault("/VehicleObjectives", "these texts are never shown: the level has no vehicle");
}

// --- Walks ----------------------------------------------------------------------------------------------------

Checker::Walk Checker::sampleWalk(const std::vector<Vec3>& corners, bool passenger, float yaw) const {
  // Moves the body along the line through the corners in short steps and notes each change from
  // outside to inside a volume. There must be at least one corner. The vehicle's yaw stays the
  // same for the whole way.
  Walk w;
  w.ok = true;
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += engine::distance(corners[i - 1], corners[i]);
  // A way shorter than kArrivalDistance gives length 0, and the walk is then a single sample at
  // its start.
  w.length = std::max(0.0f, total - kArrivalDistance);
  // Turns a distance along the way into a position by taking off the segments already passed. For
  // segments of 3 m and 4 m, s = 5 leaves 2 on the second, its midpoint. The last segment takes
  // whatever remains, capped at its end, so rounding cannot overshoot.
  auto at = [&](float s) {
    for (size_t i = 1; i < corners.size(); ++i) {
      const float seg = engine::distance(corners[i - 1], corners[i]);
      if (s <= seg || i + 1 == corners.size())
        return engine::lerp(corners[i - 1], corners[i], seg > 0 ? std::min(1.0f, s / seg) : 1.0f);
      s -= seg;
    }
    // Reached just when there is a single corner and the loop has no segment to look at.
    return corners.front();
  };
  auto body = [&](Vec3 p) { return passenger ? passengerAt(p) : vehicleAt(p, yaw); };
  // A volume the body already touches at the start is no entry until the body has left it and come
  // back. The walks that leave the gate and the desk depend on this.
  std::vector<bool> inside = insideOf(body(corners.front()));
  constexpr float kStep = 0.05f;
  // The min puts the last sample exactly on the stopping place: a length of 0.12 is sampled at 0,
  // 0.05, 0.10 and 0.12. An entry is noted at the first sample inside, so its distance can be up
  // to one step late.
  for (float s = 0;; s = std::min(w.length, s + kStep)) {
    const std::vector<bool> now = insideOf(body(at(s)));
    for (size_t v = 0; v < now.size(); ++v)
      if (now[v] && !inside[v]) w.entries.push_back({v, s});
    inside = now;
    if (s >= w.length) break;
  }
  w.stop = at(w.length);
  w.insideAtStop = inside;
  return w;
}

Checker::Walk Checker::walkPassenger(Vec3 from, Vec3 to) const {
  // A path that gets just part of the way counts as no path. mesh_ must not be null here;
  // geometry() sees to that.
  const engine::NavPath path = mesh_->findPath(from, to);
  if (path.status != engine::NavPathStatus::Complete || path.corners.empty()) return {};
  return sampleWalk(path.corners, true, 0);
}

// A straight line needs no path search, so ok comes back true and driveVehicleWays does not test
// it.
Checker::Walk Checker::driveVehicle(Vec3 from, Vec3 to, float yaw) const { return sampleWalk({from, to}, false, yaw); }

bool Checker::pointsOnMesh() {
  bool ok = true;
  // Agents often share points, so a name is tested the first time it turns up and skipped after
  // that.
  std::set<std::string> checked;
  for (const AgentDef& a : level_.agents) {
    if (a.isVehicle()) continue;  // vehicles drive straight lines, off the walkers' mesh
    std::vector<std::string> used = a.points;
    used.insert(used.end(), a.PlanePoints.begin(), a.PlanePoints.end());
    used.insert(used.end(), a.ArrestPoints.begin(), a.ArrestPoints.end());
    for (const std::string* s : {&a.ScanPoint, &a.TablePoint})
      if (!s->empty()) used.push_back(*s);
    for (const std::string& name : used) {
      if (!checked.insert(name).second) continue;
      const PointDef& p = *level_.point(name);
      const auto nearest = mesh_->nearestPoint(p.position);
      // 1e9 stands for "no usable floor". It stays when nothing was found, and also replaces the
      // distance when the floor is more than 0.6 m above or below the point. A spot 0.2 m aside
      // and 0.1 m up passes; the same spot 0.7 m up does not.
      float away = 1e9f;
      if (nearest) {
        const Vec3 d = nearest->position - p.position;
        away = std::max(std::sqrt(d.x * d.x + d.z * d.z), std::abs(d.y) > 0.6f ? 1e9f : 0.0f);
      }
      if (away <= 0.3f) continue;
      // The 1e8 test tells the "no usable floor" marker from a real distance, which would make no
      // sense in the message at 1e9 metres.
      fault(p.path, std::string("passengers walk to this point, but it is off the navigation mesh (") +
                        (away < 1e8f ? "the nearest walkable spot is " + decimal(away) + " m away"
                                     : "no walkable floor within 2 m") +
                        ")");
      offMesh_.insert(name);
      ok = false;
    }
  }
  return ok;
}

// Entries are in walking order, so the first match is the earliest. An empty result means that no
// volume of this kind was entered, and callers test for just that.
std::string Checker::firstEntryOf(const Walk& w, VolumeKind kind) const {
  for (const Walk::Entry& e : w.entries)
    if (volumes_[e.volume].kind == kind) return volumes_[e.volume].name;
  return {};
}

// Follows the passenger in playing order: queue, gate, scanner if asked for, desk, aircraft. Each
// leg starts where the last one stopped, a little short of the point, so a failed leg ends the
// check for this agent: the later legs would have no true starting place.
void Checker::walkPassengerWays(const AgentDef& a) {
  auto uses = [&](const std::string& n) { return offMesh_.count(n) > 0; };
  if (std::any_of(a.points.begin(), a.points.end(), uses) ||
      std::any_of(a.PlanePoints.begin(), a.PlanePoints.end(), uses) || uses(a.ScanPoint) || uses(a.TablePoint))
    return;  // reported at the point
  const std::string pointsPath = childPath(a.path, "points");
  auto noWay = [&](const std::string& path, const std::string& from, const std::string& to) {
    fault(path, "no walkable way from " + from + " to " + q(to));
  };

  // Needs its own test because sampleWalk does not count a volume the body starts in as entered.
  const std::vector<bool> atStart = insideOf(passengerAt(pointAt(a.points.front())));
  for (size_t v = 0; v < volumes_.size(); ++v) {
    if (atStart[v]) {
      fault(childPath(pointsPath, 0), "the passenger's first queue point is in " + volumes_[v].name);
      return;
    }
  }
  // The queue: clear of every volume until the last walk, which enters the gate first.
  Vec3 at = pointAt(a.points.front());
  for (size_t k = 1; k < a.points.size(); ++k) {
    const std::string path = childPath(pointsPath, k);
    const Walk w = walkPassenger(at, pointAt(a.points[k]));
    if (!w.ok) return noWay(path, q(a.points[k - 1]), a.points[k]);
    const bool last = k + 1 == a.points.size();
    const std::string leg = "the walk from " + q(a.points[k - 1]) + " to " + q(a.points[k]);
    if (!last) {
      if (!w.entries.empty()) {
        fault(path, leg + " enters " + volumes_[w.entries.front().volume].name +
                        " before the passenger's turn: queue walks stay clear of every volume until the last one");
        return;
      }
    } else {
      // The gate must be the first volume met; it is not enough that it is entered at some time on
      // this walk.
      if (w.entries.empty() || volumes_[w.entries.front().volume].kind != Gate) {
        fault(path, w.entries.empty()
                        ? "the last queue point must be in or just past the scanner gate, but " + leg +
                              " does not enter the gate's volume"
                        : leg + " enters " + volumes_[w.entries.front().volume].name + " before the scanner gate");
        return;
      }
      if (std::string desk = firstEntryOf(w, Desk); !desk.empty()) {
        fault(path, leg + " enters " + desk + ": the desk would take the passenger as arrived");
        return;
      }
      // Both times are counted from rest at the start of the leg, so their difference is the time
      // from entering the gate to standing still. At speed 2 and acceleration 4, a 5 m leg that
      // enters at 3 m gives 2.75 - 1.75 = 1 s.
      const float late = walkSeconds(w.length, a.speed, kPassengerAcceleration) -
                         walkSeconds(w.entries.front().at, a.speed, kPassengerAcceleration);
      // Keeps 0.1 s in hand before the gate sends the passenger on.
      if (late > kGateSeconds - 0.1f) {
        fault(path, "the passenger reaches " + q(a.points[k]) + " " + decimal(late) +
                        " s after entering the gate, but the gate sends it on after 3 s: put the point nearer the "
                        "gate");
        return;
      }
    }
    at = w.stop;
  }

  // From the gate into the body scanner, or straight to the desk.
  const std::string gateLeg = "the walk from the gate to ";
  if (a.isScanMe) {
    const std::string path = childPath(a.path, "ScanPoint");
    const Walk w = walkPassenger(at, pointAt(a.ScanPoint));
    if (!w.ok) return noWay(path, "the gate", a.ScanPoint);
    // The passenger may still stand in the gate's volume when this leg starts. That is no entry;
    // leaving the gate and coming back into it is.
    for (VolumeKind kind : {Gate, Desk}) {
      if (std::string v = firstEntryOf(w, kind); !v.empty()) {
        fault(path, gateLeg + "ScanPoint " + q(a.ScanPoint) + " enters " + v +
                        (kind == Gate ? ": the passenger would pass the gate again" : " before the body scanner"));
        return;
      }
    }
    const bool inScanner = std::any_of(volumes_.begin(), volumes_.end(), [&](const Volume& v) {
      // any_of hands over references to the elements themselves, so the address difference is the
      // element's index, which insideAtStop shares.
      return v.kind == Scanner && w.insideAtStop[size_t(&v - volumes_.data())];
    });
    // Both conditions are needed: crossing the scanner and stopping beyond it fails the second,
    // and already standing in it at the start of the leg fails the first.
    if (firstEntryOf(w, Scanner).empty() || !inScanner) {
      fault(path, "ScanPoint " + q(a.ScanPoint) + " is outside the body scanner's volume");
      return;
    }
    at = w.stop;
  }
  {
    const std::string path = childPath(a.path, "TablePoint");
    const Walk w = walkPassenger(at, pointAt(a.TablePoint));
    const std::string from = a.isScanMe ? "the body scanner" : "the gate";
    if (!w.ok) return noWay(path, from, a.TablePoint);
    const std::string leg = "the walk from " + from + " to TablePoint " + q(a.TablePoint);
    if (!a.isScanMe) {
      for (VolumeKind kind : {Gate, Scanner}) {
        if (std::string v = firstEntryOf(w, kind); !v.empty()) {
          fault(path, leg + " enters " + v +
                          (kind == Gate ? ": the passenger would pass the gate again"
                                        : ": the passenger would be scanned on the way"));
          return;
        }
      }
    }
    size_t deskEntries = 0;
    // The comparison adds 0 or 1. Desk volumes count separately, so passing into two of them makes
    // two entries even on one straight walk.
    for (const Walk::Entry& e : w.entries) deskEntries += volumes_[e.volume].kind == Desk;
    bool atDesk = false;
    for (size_t v = 0; v < volumes_.size(); ++v) atDesk = atDesk || (volumes_[v].kind == Desk && w.insideAtStop[v]);
    if (!atDesk || deskEntries == 0) {
      fault(path, "TablePoint " + q(a.TablePoint) + " is outside the desk's volume");
      return;
    }
    if (deskEntries > 1) {
      fault(path, leg + " enters the desk's volumes " + std::to_string(deskEntries) +
                      " times: the desk would take the passenger's arrival more than once");
      return;
    }
    at = w.stop;
  }
  // To the aircraft: out of the desk's volume and never into it again.
  for (size_t k = 0; k + 1 < a.PlanePoints.size(); ++k) {
    const std::string path = childPath(childPath(a.path, "PlanePoints"), k);
    const std::string from = k == 0 ? "the desk" : q(a.PlanePoints[k - 1]);
    const Walk w = walkPassenger(at, pointAt(a.PlanePoints[k]));
    if (!w.ok) return noWay(path, from, a.PlanePoints[k]);
    if (std::string desk = firstEntryOf(w, Desk); !desk.empty()) {
      fault(path, "the walk from " + from + " to " + q(a.PlanePoints[k]) + " enters " + desk +
                      " again: the desk would take the passenger as a new arrival");
      return;
    }
    at = w.stop;
  }
}

// Looks at desk volumes alone: a drive through the gate's or scanner's volume raises no fault
// here. One yaw serves the queue and both ways out.
void Checker::driveVehicleWays(const AgentDef& a) {
  const float yaw = vehicleYaw(level_, a);
  const std::string pointsPath = childPath(a.path, "points");
  auto deskEntries = [&](const Walk& w) {
    size_t n = 0;
    for (const Walk::Entry& e : w.entries) n += volumes_[e.volume].kind == Desk;
    return n;
  };
  const std::vector<bool> atStart = insideOf(vehicleAt(pointAt(a.points.front()), yaw));
  for (size_t v = 0; v < volumes_.size(); ++v) {
    if (volumes_[v].kind == Desk && atStart[v]) {
      fault(childPath(pointsPath, 0), "the vehicle's first queue point is in " + volumes_[v].name);
      return;
    }
  }
  Vec3 at = pointAt(a.points.front());
  for (size_t k = 1; k < a.points.size(); ++k) {
    const Walk w = driveVehicle(at, pointAt(a.points[k]), yaw);
    const std::string path = childPath(pointsPath, k);
    const std::string leg = "the drive from " + q(a.points[k - 1]) + " to " + q(a.points[k]);
    const size_t entries = deskEntries(w);
    if (k + 1 < a.points.size() && entries > 0) {
      fault(path, leg + " reaches the desk's volume before the vehicle's turn");
      return;
    }
    // With three queue points, the drive to the second must have no desk entry and the drive to
    // the third exactly one.
    if (k + 1 == a.points.size() && entries != 1) {
      fault(path, entries == 0 ? "a vehicle's last queue point is where it stops at the desk, but " + leg +
                                     " does not reach the desk's volume"
                               : leg + " enters the desk's volumes " + std::to_string(entries) +
                                     " times: the desk would take the vehicle's arrival more than once");
      return;
    }
    at = w.stop;
  }
  // Both ways out start from the stop at the desk, so it is kept while at moves along the first of
  // them.
  const Vec3 desk = at;
  for (const auto& [key, route] :
       {std::pair{"PlanePoints", &a.PlanePoints}, std::pair{"ArrestPoints", &a.ArrestPoints}}) {
    at = desk;
    for (size_t k = 0; k + 1 < route->size(); ++k) {
      const Walk w = driveVehicle(at, pointAt((*route)[k]), yaw);
      if (deskEntries(w) > 0) {
        fault(childPath(childPath(a.path, key), k), "the drive to " + q((*route)[k]) +
                                                        " enters the desk's volume again: the desk would take the "
                                                        "vehicle as a new arrival");
        // Ends this route alone; a fault on the way to the plane does not hide one on the way to
        // arrest.
        break;
      }
      at = w.stop;
    }
  }
}

// Between clicks every queued agent stands still on its point: no two may share a spot.
void Checker::standingSpots() {
  std::vector<const AgentDef*> agents;
  for (const AgentDef& a : level_.agents)
    if (canDecide(a)) agents.push_back(&a);
  // Two agents may share a spot through several clicks but are reported at the first. The ordered
  // pair is enough because standing keeps the level's order, so the same two do not turn up
  // swapped.
  std::set<std::pair<const AgentDef*, const AgentDef*>> reported;
  // Click 0 is the scene before Next has been pressed.
  for (size_t click = 0; click <= size_t(level_.TotalPeople); ++click) {
    struct Standing {
      const AgentDef* agent;
      WorldShape body;
    };
    std::vector<Standing> standing;
    for (const AgentDef* a : agents) {
      // Strictly less, so the agent who decides on this click still counts as standing at its last
      // point.
      if (decisionClick(*a) < click) continue;  // decided and gone
      const Vec3 p = pointAt(a->points[std::min(click, a->points.size() - 1)]);
      standing.push_back({a, a->isVehicle() ? vehicleAt(p, vehicleYaw(level_, *a)) : passengerAt(p)});
    }
    for (size_t i = 0; i < standing.size(); ++i) {
      for (size_t j = i + 1; j < standing.size(); ++j) {
        if (!engine::overlaps(standing[i].body, standing[j].body)) continue;
        const AgentDef* second = standing[j].agent;
        if (!reported.insert({standing[i].agent, second}).second) continue;
        fault(childPath(childPath(second->path, "points"), std::min(click, second->points.size() - 1)),
              std::string(click == 0 ? "at the start" : "after Next click " + std::to_string(click)) + ", " +
                  q(standing[i].agent->name) + " and " + q(second->name) + " stand on one spot");
      }
    }
  }
}

// Every vehicle at the desk must be inspectable: the view ray reaches one of its doors and its driver.
void Checker::views(engine::World& world, const BuiltLevel& built) {
  // The rays are cast in the world that holds the built agents, so the loop first moves them to
  // where they stand at that moment. This leaves them displaced; checks that need their starting
  // places must run earlier.
  auto& collision = world.system<engine::CollisionSystem>();
  const ViewDef& view = level_.view;
  const Vec3 eye = view.position;
  for (size_t i = 0; i < level_.agents.size(); ++i) {
    const AgentDef& a = level_.agents[i];
    if (!a.isVehicle() || !canDecide(a) || decisionClick(a) > size_t(level_.TotalPeople)) continue;
    const size_t click = decisionClick(a);
    // Everyone as they stand when this vehicle has stopped at the desk.
    for (size_t j = 0; j < level_.agents.size(); ++j) {
      const AgentDef& other = level_.agents[j];
      SceneObject& obj = *built.agents[j].object;
      // At click 3 an agent with three points has decided and is hidden, while one with five
      // stands on points[3]. Agents that cannot decide stay, and the min below keeps them on their
      // last point.
      const bool gone = !canDecide(other) ? false : decisionClick(other) < click;
      // Set both ways, because the round for an earlier vehicle may have hidden or shown this
      // agent differently.
      obj.setActive(!gone);
      if (gone) continue;
      const Vec3 p = pointAt(other.points[std::min(click, other.points.size() - 1)]);
      obj.setPosition(p);
    }
    SceneObject& car = *built.agents[i].object;
    {
      const Vec3 last = pointAt(a.points.back()), before = pointAt(a.points[a.points.size() - 2]);
      const float d = engine::distance(last, before);
      // Replaces the position from the loop above: the car stops kArrivalDistance short of its
      // point, on the side it came from. When the two points are closer than that it stays on the
      // earlier one, which also avoids dividing by zero for a repeated point.
      car.setPosition(d > kArrivalDistance ? engine::lerp(last, before, kArrivalDistance / d) : before);
    }
    // Returns an empty string when the target can be looked at, else the reason it cannot, worded
    // to follow a colon. The target must be a box, as its box centre is aimed at.
    auto reach = [&](const engine::Collider& target) -> std::string {
      const Vec3 centre = colliderShape(target).box.center;
      const Vec3 d = centre - eye;
      // Yaw 0 looks along +z and grows towards +x, so d = (1, 0, 1) gives 45 degrees. Pitch is
      // measured from the horizontal and is positive upwards.
      const float yaw = engine::det::atan2(d.x, d.z) * engine::kRadToDeg;
      const float pitch = engine::det::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::kRadToDeg;
      if (yaw < view.minYaw || yaw > view.maxYaw || pitch < view.minPitch || pitch > view.maxPitch)
        return "it lies outside the look range (yaw " + decimal(yaw) + ", pitch " + decimal(pitch) + ")";
      const auto hit = collision.raycast(eye, d);
      // The target must be the first thing hit; another part of the same car in front of it counts
      // as blocking.
      if (hit && hit->collider == &target) return {};
      if (!hit) return "the view ray misses it";
      return "the view ray hits " + q(objectPath(hit->object(), *built.root)) + " first";
    };
    // This text stays when the loop has no door to try. Otherwise one reachable door clears it,
    // and if none is reachable the last door's reason is reported.
    std::string doorProblem = "it has no doors";
    for (const auto& door : built.agents[i].doors) {
      doorProblem = reach(*door->object().getComponent<engine::BoxCollider>());
      if (doorProblem.empty()) break;
    }
    if (!doorProblem.empty())
      fault(a.path, "at the desk the player cannot look at any door of " + q(a.name) + ": " + doorProblem);
    const std::string driverProblem = reach(*built.agents[i].driver->getComponent<engine::BoxCollider>());
    if (!driverProblem.empty())
      fault(a.path, "at the desk the player cannot look at the driver of " + q(a.name) + ": " + driverProblem);
  }
}

// A jail scene is a figure with no collider, so nothing but this check keeps it out of a wall: the boxes the scene
// takes up (the cell and its guard's room, jail_scene.h) must not reach into anything solid the level draws, that
// is the pieces and the checkpoint's apparatus (gate, body scanner, desk, barrier). Floors (planes, walkable
// pieces) do not count, nor do the agents, who move, nor the other jails (several may share a place; one shows at
// a time). One fault per jail, naming the first thing it runs into.
std::vector<PathFault> jailsIntoSolids(const LevelDef& level, const BuiltLevel& built) {
  struct Solid {
    WorldShape shape;
    std::string owner;  // "Pieces/<name>" or the apparatus's object
  };
  std::vector<Solid> solids;
  std::set<std::string> floors;
  // Keyed by the same "Pieces/<name>" form as the owners below, so a walkable piece leaves out the
  // meshes beneath it too.
  for (const PieceDef& p : level.pieces)
    if (p.walkable) floors.insert("Pieces/" + p.name);
  for (const engine::MeshRenderer* r : built.root->getComponentsInChildren<engine::MeshRenderer>(true)) {
    if (r->shape().kind == engine::MeshKind::Plane) continue;
    const std::string path = objectPath(r->object(), *built.root);
    // Without a slash find gives npos, and substr then returns the whole path, so a mesh directly
    // under the root is its own group.
    const size_t first = path.find('/');
    const std::string top = path.substr(0, first);
    if (top == "Jails" || top == "Agents") continue;
    std::string owner = top;
    // "Pieces/Wall/Panel" and "Pieces/Wall" both give "Pieces/Wall", so a fault names the piece
    // and not one of its parts.
    if (top == "Pieces" && first != std::string::npos) owner = path.substr(0, path.find('/', first + 1));
    if (floors.count(owner)) continue;
    const engine::MeshShape& shape = r->shape();
    // Whatever its kind, a mesh is tested as a box of its size and centre, turned and scaled with
    // its object.
    solids.push_back({engine::placeShape(engine::ColliderShape::box(shape.size, shape.centre), poseOf(r->object())),
                      std::move(owner)});
  }
  std::vector<PathFault> faults;
  const auto boxes = jailSceneBoxes();
  for (const JailDef& jail : level.jails) {
    const SceneObject* obj = built.root->find("Jails/" + jail.name);
    if (!obj) continue;
    const engine::Pose at = poseOf(*obj);
    std::string clash;
    // Stops at the first box with a clash. The order of jailSceneBoxes matters, since box 0 is
    // reported as the cell and the others as the guard.
    for (size_t b = 0; b < boxes.size() && clash.empty(); ++b) {
      const WorldShape box = engine::placeShape(engine::ColliderShape::box(boxes[b].first, boxes[b].second), at);
      for (const Solid& solid : solids) {
        if (!engine::overlaps(box, solid.shape)) continue;
        clash = std::string("the jail scene's ") + (b == 0 ? "cell" : "guard") + " runs into " + q(solid.owner) +
                ": place the jail clear of walls, rails and the checkpoint's apparatus";
        break;
      }
    }
    if (!clash.empty()) faults.push_back({jail.path, std::move(clash)});
  }
  return faults;
}

void Checker::geometry() {
  auto prepared = prepareLevel("validation", level_);
  engine::World world;
  // buildLevel fills this by reference from inside the template's callback. It is declared after
  // world, so it is destroyed before it.
  BuiltLevel built;
  try {
    // The jails' guard is a figure with no collider: whichever character it wears, the checks come out the same.
    auto level =
        engine::makeTemplate("validation", [&](SceneObject& root) { built = buildLevel(root, *prepared, nullptr, 0); });
    world.instantiate(level);
  } catch (const std::exception& e) {
    // A level that cannot be built becomes a fault like the others, and the remaining checks are
    // dropped because they need the scene.
    fault("/", std::string("the level cannot be built: ") + e.what());
    return;
  }
  // Volumes the walkers meet, as the collision world places them.
  auto volumeOf = [](const SceneObject* obj) { return obj ? obj->getComponent<engine::BoxCollider>() : nullptr; };
  volumes_.push_back({Gate, "the scanner gate's volume", colliderShape(*volumeOf(built.root->find("ScannerGate")))});
  volumes_.push_back({Scanner, "the body scanner's volume", colliderShape(*volumeOf(built.root->find("BodyScanner")))});
  const auto deskVolumes = built.desk->getComponentsInChildren<engine::BoxCollider>(true);
  size_t deskIndex = 0;
  for (const engine::BoxCollider* c : deskVolumes) {
    // Takes just the triggers on the desk object itself; colliders on its children and solid ones
    // are no arrival volumes. deskIndex counts those accepted, so the first and second in the
    // messages are not shifted by skipped colliders.
    if (&c->object() != built.desk.get() || !c->isTrigger()) continue;
    volumes_.push_back({Desk,
                        level_.desk.volumes.size() == 1 ? "the desk's volume"
                        : deskIndex == 0                ? "the desk's first volume"
                                                        : "the desk's second volume",
                        colliderShape(*c)});
    ++deskIndex;
  }

  const auto* nav = world.findSystem<engine::NavigationSystem>();
  mesh_ = nav ? nav->mesh() : nullptr;
  bool passengers = false;
  for (const AgentDef& a : level_.agents) passengers = passengers || !a.isVehicle();
  // A level of vehicles alone may do without a mesh, since they drive in straight lines.
  if (!mesh_ && passengers) {
    const auto* surface = built.root->getComponent<engine::NavSurface>();
    fault("/pieces", "the navigation mesh cannot be built (" + (surface ? surface->lastError() : std::string("?")) +
                         "): give the level a walkable floor");
  }
  if (mesh_) {
    // Must come before the walks, which read offMesh_. The result is not needed here, because that
    // set already says which agents to skip.
    pointsOnMesh();
    for (const AgentDef& a : level_.agents)
      if (!a.isVehicle() && canDecide(a)) walkPassengerWays(a);
  }
  for (const AgentDef& a : level_.agents)
    if (a.isVehicle() && canDecide(a)) driveVehicleWays(a);
  standingSpots();
  // Comes after the walk and spot checks because it moves and hides agents. The jail check after
  // it ignores what is under "Agents", so the moves do not affect it.
  views(world, built);
  // These faults still carry raw paths and go through fault() so that shownPath is applied to them
  // once.
  for (PathFault& f : jailsIntoSolids(level_, built)) fault(f.path, std::move(f.message));
}

}  // namespace

void validateLevel(const LevelDef& level, std::vector<PathFault>& faults) {
  Checker c(level, faults);
  // Kept until after the next two checks, which do not need resolved names, so their faults are
  // reported along with the missing names.
  const bool namesResolve = c.references();
  c.agents();
  c.numbers();
  if (!namesResolve) return;  // the scene checks look the names up
  // The scene checks need routes they can walk: with a route too short, its other faults say what to fix first.
  for (const AgentDef& a : level.agents)
    if (a.points.size() < 2 || a.PlanePoints.size() < 2 || (a.isVehicle() && a.ArrestPoints.size() < 2)) return;
  c.geometry();
}

}  // namespace content
