/*
 * Reduces the running game to a list of 64-bit hashes and one total, so that two runs can be
 * compared and the first difference named. hashState fills the list in a fixed order: game state,
 * level, ads, dialogs, then one entry per stored game preference and one per scene object, parents
 * before children. describeStateEntry walks the same order to put an index into words, so a change
 * to one needs the same change in the other. Stored hashes match only when computed by the same
 * steps, so any change to what is added, or in which order, makes earlier recordings differ. The
 * tree paths at the end let a recording name an object by its position.
 */
#include "app/state_hash.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <typeinfo>

#include "app/session.h"
#include "app/session_recorder.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "platform/ads/ad_simulation.h"
#include "platform/headless/headless_dialogs.h"

namespace app {

namespace {

// Words taken two at a time into one 64x64->128 multiply folded in half (as wyhash mixes), and the state turned by
// a rotation between pairs, so that the order counts: the multiplies do not wait on each other, which makes an
// object's few dozen words cost a few nanoseconds. A strong mix at the end spreads every bit.
class Hasher {
 public:
  // The first word of a pair only waits in pending_; the second one mixes both into the state. The
  // overloads below all end here. A bare char pointer would convert to bool before string_view, so
  // text must be passed as a string or string_view.
  void add(std::uint64_t v) {
    if (!half_) {
      pending_ = v;
      half_ = true;
      return;
    }
    half_ = false;
    // A product with a zero factor is zero whatever the other factor is, so each word is xored
    // with a constant first: a plain 0, common in game state, then does not hide its partner.
    h_ = std::rotl(h_, 23) ^ mum(pending_ ^ 0xa0761d6478bd642full, v ^ 0xe7037ed1a0b428dbull);
    ++pairs_;
  }
  void add(bool b) { add(std::uint64_t(b ? 0x1b : 0x2d)); }
  // Widened through the signed type, so -1 becomes a word of all ones.
  void add(int v) { add(std::uint64_t(std::int64_t(v))); }
  void add(float f) { add(std::uint64_t(replay::floatBits(f))); }
  // Three floats make two words: x in the upper half and y in the lower half of the first, z alone
  // in the second.
  void add(engine::Vec3 v) {
    add(std::uint64_t(replay::floatBits(v.x)) << 32 | replay::floatBits(v.y));
    add(v.z);
  }
  void add(engine::Quat q) {
    add(std::uint64_t(replay::floatBits(q.x)) << 32 | replay::floatBits(q.y));
    add(std::uint64_t(replay::floatBits(q.z)) << 32 | replay::floatBits(q.w));
  }
  // The length goes in first, which keeps neighbouring strings apart: "ab" then "c" adds other
  // words than "a" then "bc". Eleven bytes make three words: the length, eight bytes, and the last
  // three padded with zeros. The bytes are copied in the machine's own order, with memcpy because
  // the text need not be aligned.
  void add(std::string_view s) {
    add(std::uint64_t(s.size()));
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      add(w);
    }
    if (i < s.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, s.data() + i, s.size() - i);
      add(w);
    }
  }
  // Leaves the state as it is, so more can be added afterwards. An odd word still waiting is mixed
  // in here, and pairs_ * 2 + half_ is the number of words added: three adds give 1 * 2 + 1 = 3.
  // Sequences of different length thus end differently even if the extra words are zero.
  std::uint64_t value() const {
    std::uint64_t z = h_ ^ mum(half_ ? pending_ ^ 0x8ebc6af09c88c6e3ull : 0x589965cc75374cc3ull, pairs_ * 2 + half_);
    z ^= z >> 29;
    z *= 0xbf58476d1ce4e5b9ull;
    return z ^ (z >> 31);
  }

 private:
  // GCC and Clang have the 128-bit integer on every target the game builds for (the browser's too).
  __extension__ using Wide = unsigned __int128;
  // Xors the two halves of the 128-bit product, so the high bits count too: 2^63 times 2 is 2^64,
  // with a low half of 0 and a high half of 1, and gives 1.
  static std::uint64_t mum(std::uint64_t a, std::uint64_t b) {
    const Wide r = Wide(a) * b;
    return std::uint64_t(r) ^ std::uint64_t(r >> 64);
  }
  std::uint64_t h_ = 0x9e3779b97f4a7c15ull;
  std::uint64_t pending_ = 0;
  std::uint64_t pairs_ = 0;
  bool half_ = false;
};

// Hashes the game-wide state. Whether a GameManager exists is added first; without one its three
// fields are left out and the constants still count.
std::uint64_t gameStateHash() {
  using game::GameConstants;
  Hasher h;
  const game::GameManager* gm = game::GameManager::gameManager.get();
  h.add(gm != nullptr);
  if (gm) {
    h.add(int(gm->CurrentState));
    h.add(int(gm->PreviousState));
    h.add(gm->isLoading);
  }
  h.add(GameConstants::CurrentLevel);
  h.add(GameConstants::TotalLevelsUnlocked);
  h.add(GameConstants::CurrentSelectedCharacter);
  h.add(GameConstants::PostProcessingStatus);
  h.add(GameConstants::isInGameplay);
  return h.value();
}

// Hashes the running level's counters, with a flag for the controller and one for the level. A
// level without a desk adds four words fewer, which the word count in value() picks up.
std::uint64_t levelHash() {
  Hasher h;
  game::GameplayHandler* controller = game::GameplayHandler::Running();
  game::LevelManager* level = controller ? controller->CurrentSpawnedLevel() : nullptr;
  h.add(controller != nullptr);
  if (controller) {
    h.add(controller->isLevelComplete);
    h.add(controller->isLevelFailed);
    h.add(controller->Stars);
  }
  h.add(level != nullptr);
  if (level) {
    h.add(level->objNo);
    if (const game::PassengerHandler* desk = level->table.get()) {
      h.add(desk->CrossPeople);
      h.add(desk->WantedCross);
      h.add(desk->TotalPeople);
      h.add(desk->isWantedCross);
    }
  }
  return h.value();
}

// The exact bits, so the smallest difference in an ad's remaining time changes the hash.
std::uint64_t doubleBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

std::uint64_t adsHash(Session& session) {
  Hasher h;
  platform::AdSimulation& ads = session.ads();
  h.add(std::uint64_t(ads.shownCount()));
  h.add(std::uint64_t(ads.fullScreenShownCount()));
  const auto full = ads.fullScreen();
  h.add(full.has_value());
  if (full) {
    h.add(full->network);
    h.add(full->kind);
    h.add(full->placement);
    h.add(full->closable);
    h.add(doubleBits(full->remainingSeconds));
  }
  // Which banner is up follows from the ads shown; the list itself would be a copy every time.
  h.add(ads.bannerOnScreen());
  return h.value();
}

std::uint64_t dialogsHash(Session& session, StateHash::DialogsSeen& seen) {
  platform::HeadlessDialogs& dialogs = session.dialogs();
  // The set of open dialogs is unchanged if none was shown since and all those seen are still
  // open, so the last hash holds. With ids 2 and 3 open, closing 3 fails the isOpen test and
  // showing another raises the count; either leads to a new hash. This relies on an open dialog
  // keeping its text, and on `seen` being used with one session only.
  if (dialogs.shownCount() == seen.shown &&
      std::all_of(seen.ids.begin(), seen.ids.end(), [&](std::uint64_t id) { return dialogs.isOpen(id); }))
    return seen.hash;
  Hasher h;
  seen.ids.clear();
  for (const auto& d : dialogs.open()) {
    h.add(d.title);
    h.add(d.message);
    for (const auto& b : d.buttons) h.add(b);
    seen.ids.push_back(d.id);
  }
  seen.shown = dialogs.shownCount();
  seen.hash = h.value();
  return seen.hash;
}

std::uint64_t prefHash(std::string_view key, const std::variant<std::int32_t, float>& value) {
  Hasher h;
  h.add(key);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    // The type goes before the value, so an int and a float whose words happen to agree still hash
    // differently.
    h.add(0);
    h.add(*i);
  } else {
    h.add(1);
    h.add(std::get<float>(value));
  }
  return h.value();
}

// The widgets by their exact type, so that an object costs one pass over its components and no dynamic_cast. The
// type_info objects are compared by address: the game is one binary, where each type has one, and type_info's ==
// would compare the names as strings whenever the types differ (most components are no widget).
void addComponent(Hasher& h, const engine::Component& c) {
  if (const engine::Behaviour* b = c.asBehaviour()) {
    // Only the enabled flag of a behaviour is hashed. A difference in its own fields shows once it
    // reaches something hashed, such as a position or a label.
    h.add(b->enabled());
    return;
  }
  const std::type_info* type = &typeid(c);
  // The match is on the exact type, so a class derived from a widget adds nothing here, like any
  // other component not listed. A new widget type needs its own branch.
  if (type == &typeid(engine::Label)) {
    h.add(static_cast<const engine::Label&>(c).text());
  } else if (type == &typeid(engine::Button)) {
    h.add(static_cast<const engine::Button&>(c).interactable());
  } else if (type == &typeid(engine::Slider)) {
    h.add(static_cast<const engine::Slider&>(c).value());
  } else if (type == &typeid(engine::Toggle)) {
    h.add(static_cast<const engine::Toggle&>(c).isOn());
  } else if (type == &typeid(engine::Dropdown)) {
    h.add(static_cast<const engine::Dropdown&>(c).value());
  } else if (type == &typeid(engine::Image)) {
    h.add(static_cast<const engine::Image&>(c).fillAmount());
  } else if (type == &typeid(engine::ProgressIndicator)) {
    h.add(static_cast<const engine::ProgressIndicator&>(c).value());
  }
}

// Covers the object alone; hashTree gives each child its own entry, so a difference points at one
// object. Only local transforms are taken, so moving a parent does not change its children's
// entries.
std::uint64_t objectHash(const engine::SceneObject& o) {
  Hasher h;
  h.add(o.name());
  h.add(o.tag());
  h.add(o.activeSelf());
  h.add(o.activeInHierarchy());
  h.add(o.isDestroyed());
  h.add(o.localPosition());
  h.add(o.localRotation());
  h.add(o.localScale());
  // The count reveals an added or removed component even when addComponent has nothing to add for
  // it.
  h.add(std::uint64_t(o.components().size()));
  for (const auto& c : o.components()) addComponent(h, *c);
  return h.value();
}

// Parent first, then each child's whole subtree. nthObject has to visit in the same order, or
// descriptions would name the wrong object.
void hashTree(const engine::SceneObject& o, std::vector<std::uint64_t>& out) {
  out.push_back(objectHash(o));
  for (const auto& child : o.children()) hashTree(*child, out);
}

// The object `index` places in tree order, and how many come before it (for the walk).
const engine::SceneObject* nthObject(const engine::SceneObject& o, std::size_t& index) {
  if (index == 0) return &o;
  // The index counts down across the whole walk, through the reference. For a root with children A
  // and C, where A has a child B, index 3 drops to 2 at the root, 1 at A and 0 at B, so C is
  // returned. On a null result it has dropped by the size of this tree and is ready for the next
  // root.
  --index;
  for (const auto& child : o.children())
    if (const engine::SceneObject* found = nthObject(*child, index)) return found;
  return nullptr;
}

std::string number(float v) {
  char buffer[32];
  // Nine significant digits are enough to tell any two floats apart.
  std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
  return buffer;
}

std::string vector(engine::Vec3 v) { return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")"; }

std::string describeObject(const engine::SceneObject& o) {
  std::string s = "object \"" + namePath(o) + "\" (" + (o.activeInHierarchy() ? "active" : "inactive");
  // The object's own flag is mentioned only where it disagrees with the hierarchy: "inactive,
  // itself active" means that an ancestor is switched off.
  if (o.activeSelf() != o.activeInHierarchy()) s += o.activeSelf() ? ", itself active" : ", itself inactive";
  if (o.isDestroyed()) s += ", being destroyed";
  const engine::Quat q = o.localRotation();
  s += ", position " + vector(o.localPosition()) + ", rotation (" + number(q.x) + ", " + number(q.y) + ", " +
       number(q.z) + ", " + number(q.w) + ")";
  if (const auto* l = o.getComponent<engine::Label>()) s += ", text \"" + l->text().substr(0, 60) + "\"";
  return s + ")";
}

}  // namespace

// The form a recording keeps: each entry narrowed to save space, the total in full. prefCount
// tells a reader where the preferences end and the objects begin.
replay::StoredHash StateHash::stored() const {
  replay::StoredHash s;
  s.total = total;
  s.prefCount = std::uint32_t(prefCount);
  s.entries.reserve(entries.size());
  for (std::uint64_t e : entries) s.entries.push_back(replay::narrow(e));
  return s;
}

StateHash hashState(Session& session) {
  StateHash s;
  hashState(session, s);
  return s;
}

// Clearing keeps the vector's capacity and dialogsSeen stays, so a caller that passes the same
// StateHash each time saves allocations and repeated dialog hashing.
void hashState(Session& session, StateHash& s) {
  s.entries.clear();
  // The sections pushed here must number kStateSections and keep the order of the cases in
  // describeStateEntry.
  s.entries.push_back(gameStateHash());
  s.entries.push_back(levelHash());
  s.entries.push_back(adsHash(session));
  s.entries.push_back(dialogsHash(session, s.dialogsSeen));
  std::vector<std::uint64_t>& entries = s.entries;
  session.prefs().forEachEntry([&entries](std::string_view key, std::variant<std::int32_t, float> value) {
    // Other keys in the store are skipped, as in the recording's header, so they cannot make a
    // replay differ.
    if (isGameKey(key)) entries.push_back(prefHash(key, value));
  });
  // Taken before the objects are appended. With four sections and seven game preferences the list
  // holds 11 entries, so this gives 7 and the first object is entry 11.
  s.prefCount = entries.size() - kStateSections;
  for (const auto& root : session.world().roots()) hashTree(*root, entries);
  Hasher all;
  all.add(std::uint64_t(s.prefCount));
  for (std::uint64_t e : entries) all.add(e);
  s.total = all.value();
}

std::string hexHash(std::uint64_t hash) {
  // Sixteen digits and the terminator. Zeros pad the front, so 255 reads 00000000000000ff.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

std::uint64_t digestOf(std::string_view bytes) {
  Hasher h;
  h.add(bytes);
  return h.value();
}

// Puts the entry at `index` of hashState's list into words. It reads the session as it is now, so
// it must be called before the game moves on from the state that was hashed.
std::string describeStateEntry(Session& session, std::size_t index) {
  using game::GameConstants;
  switch (index) {
    case 0: {
      const game::GameManager* gm = game::GameManager::gameManager.get();
      std::string s = "the game state (";
      if (gm)
        s += std::string(game::GameManager::StateName(gm->CurrentState)) + " after " +
             game::GameManager::StateName(gm->PreviousState) + (gm->isLoading ? ", loading" : "") + ", ";
      // The text gives fewer fields than the hash covers: PostProcessingStatus and isInGameplay
      // can differ while both descriptions read the same.
      return s + "CurrentLevel " + std::to_string(GameConstants::CurrentLevel) + ", TotalLevelsUnlocked " +
             std::to_string(GameConstants::TotalLevelsUnlocked) + ", CurrentSelectedCharacter " +
             std::to_string(GameConstants::CurrentSelectedCharacter) + ")";
    }
    case 1: {
      game::GameplayHandler* controller = game::GameplayHandler::Running();
      game::LevelManager* level = controller ? controller->CurrentSpawnedLevel() : nullptr;
      if (!level) return "the running level's counters (no level is running)";
      const game::PassengerHandler* desk = level->table.get();
      return "the running level's counters (objective step " + std::to_string(level->objNo) + ", decisions " +
             std::to_string(desk ? desk->CrossPeople : 0) + ", wrong " + std::to_string(desk ? desk->WantedCross : 0) +
             ")";
    }
    case 2: {
      std::string s = "the ads on screen (" + std::to_string(session.ads().shownCount()) + " shown so far";
      if (const auto ad = session.ads().fullScreen())
        s += ", the " + ad->network + " " + ad->kind + " up, " +
             (ad->closable ? std::string("closable") : number(float(ad->remainingSeconds)) + " s to go");
      return s + ", " + std::to_string(session.ads().banners().size()) + " banners)";
    }
    case 3:
      return "the open dialogs (" + std::to_string(session.dialogs().open().size()) + ")";
    default:
      break;
  }
  std::vector<engine::PrefEntry> prefs = session.prefs().entries();
  // The same filter as in hashState, so that positions in this list line up with the entries. With
  // seven left, index 10 is the last preference and index 11 the first root object.
  std::erase_if(prefs, [](const engine::PrefEntry& e) { return !isGameKey(e.key); });
  if (index < kStateSections + prefs.size()) {
    const engine::PrefEntry& e = prefs[index - kStateSections];
    const std::string value = std::holds_alternative<std::int32_t>(e.value)
                                  ? std::to_string(std::get<std::int32_t>(e.value))
                                  : number(std::get<float>(e.value));
    return "stored preference \"" + e.key + "\" = " + value;
  }
  // Passed on by reference from root to root, each failed search taking off the objects it went
  // through.
  std::size_t n = index - kStateSections - prefs.size();
  for (const auto& root : session.world().roots())
    if (const engine::SceneObject* o = nthObject(*root, n)) return describeObject(*o);
  return "nothing (the replay has fewer objects)";
}

// Climbs from the object to its root, noting its place among its siblings at each step, then
// reverses the list: the third child of the second root gives {1, 2}. The path holds only while
// the tree keeps its shape, so it has to be taken at the moment the object is used.
std::vector<std::uint32_t> treePath(const engine::SceneObject& object) {
  std::vector<std::uint32_t> path;
  const engine::SceneObject* at = &object;
  while (true) {
    const engine::SceneObject* parent = at->parent();
    const auto& siblings = parent ? parent->children() : at->world().roots();
    std::uint32_t i = 0;
    while (i < siblings.size() && siblings[i].get() != at) ++i;
    path.push_back(i);
    if (!parent) break;
    at = parent;
  }
  return {path.rbegin(), path.rend()};
}

// The inverse of treePath. An empty path, or an index past the end at any level, gives null, as
// when a replay's tree has fewer objects than the recorded one.
engine::SceneObject* objectAtTreePath(Session& session, const std::vector<std::uint32_t>& path) {
  if (path.empty()) return nullptr;
  const auto& roots = session.world().roots();
  if (path[0] >= roots.size()) return nullptr;
  engine::SceneObject* at = roots[path[0]].get();
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] >= at->children().size()) return nullptr;
    at = at->children()[path[i]].get();
  }
  return at;
}

// For people to read: siblings may share a name, so this cannot identify an object as treePath
// does.
std::string namePath(const engine::SceneObject& object) {
  std::string s = object.name();
  for (const engine::SceneObject* p = object.parent(); p; p = p->parent()) s = p->name() + "/" + s;
  return s;
}

}  // namespace app
