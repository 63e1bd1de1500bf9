// The collision world (see collision_world.h for what counts as a pair, the event order and the ray cast rules).
//
// A step allocates nothing once its vectors have grown to the level's high-water mark: every list below is
// cleared and refilled, never rebuilt.
#include "engine/collision/collision_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/collision/overlap.h"
#include "engine/collision/ray.h"
#include "engine/core/assert.h"
#include "engine/core/describe.h"

namespace engine {

namespace {

// Being noreturn, it lets a check be a single if statement: code after a failed check is never
// reached, so callers need no return of their own.
[[noreturn]] void refuse(const char* caller, const std::string& what) {
  throw std::invalid_argument(std::string("CollisionWorld::") + caller + ": " + what);
}

// shapeProblem returns an empty string for a usable shape, otherwise the reason, which becomes the
// text of the exception.
void checkShape(const ColliderShape& s, const char* caller) {
  if (const std::string why = shapeProblem(s); !why.empty()) refuse(caller, why);
}

// Returns the rotation made unit length: poses come from composed scene transforms and drift a little.
Quat checkedRotation(Quat q, const char* caller) {
  // One NaN or infinite component makes the sum non-finite, so this single test covers all four.
  // Components large enough to overflow when squared, such as 1e20, are refused too. The lower
  // bound of 1e-12 is on the squared length, so a quaternion shorter than about 1e-6 counts as
  // zero.
  const float sq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!std::isfinite(sq) || sq < 1e-12f) {
    refuse(caller, "rotation must be a finite, non-zero quaternion (Quat::identity() for none)");
  }
  // For example, (0, 0, 0, 2) has sq = 4 and inv = 0.5, giving (0, 0, 0, 1).
  const float inv = 1.0f / std::sqrt(sq);
  return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// Only finiteness is checked here: a zero or negative scale passes.
void checkPose(Vec3 position, Vec3 scale, const char* caller) {
  if (!isFinite(position)) refuse(caller, "position must be finite, got " + describe(position));
  if (!isFinite(scale)) refuse(caller, "scale must be finite, got " + describe(scale));
}

void checkLayer(int layer, const char* caller) {
  if (layer < 0 || layer >= kLayerCount) {
    refuse(caller, "layer must be in 0.." + std::to_string(kLayerCount - 1) + ", got " + std::to_string(layer));
  }
}

// Null is tested first because slotFor also reports a null id as not known. Otherwise a known id
// that reaches this function must be stale. snprintf cuts an overlong message at the buffer size
// instead of overrunning it.
std::string badIdMessage(const char* caller, ColliderId id, bool known) {
  char buf[256];
  if (!id) {
    std::snprintf(buf, sizeof buf, "CollisionWorld::%s: null ColliderId; use the id that add() returned", caller);
  } else if (!known) {
    std::snprintf(buf, sizeof buf, "CollisionWorld::%s: ColliderId %u:%u was not made by this world", caller, id.index,
                  id.generation);
  } else {
    std::snprintf(buf, sizeof buf,
                  "CollisionWorld::%s: stale ColliderId %u:%u, its collider was removed; forget the id on removal "
                  "or check contains() first",
                  caller, id.index, id.generation);
  }
  return buf;
}

// Returns the current value and steps the counter past 0 when it wraps: at 4294967295 that value
// is handed out, the counter becomes 0 and is set to 1, so a counter started at 1 never yields 0.
std::uint32_t nextNonZero(std::uint32_t& counter) {
  const std::uint32_t v = counter++;
  if (counter == 0) counter = 1;
  return v;
}

}  // namespace

// Takes index 0, so "Untagged" is always TagId{0} and the first name a caller interns gets 1.
CollisionWorld::CollisionWorld() { tagNames_.emplace_back("Untagged"); }

// --- Colliders -------------------------------------------------------------------------------------------------

CollisionWorld::Slot& CollisionWorld::slotFor(ColliderId id, const char* caller) {
  // Shares the const overload's checks. Casting const away is allowed here because this overload
  // only runs on a non-const world.
  return const_cast<Slot&>(std::as_const(*this).slotFor(id, caller));
}

const CollisionWorld::Slot& CollisionWorld::slotFor(ColliderId id, const char* caller) const {
  // A slot's generation only goes up until it wraps, so an id with a higher one than the slot's
  // cannot have come from here. With the slot at generation 3, an id of generation 2 is known but
  // stale, while one of generation 5 was not made by this world. This distinction only picks the
  // message; both fail the assert.
  const bool known = id && id.index < slots_.size() && id.generation <= slots_[id.index].generation;
  const bool live = known && slots_[id.index].alive && slots_[id.index].generation == id.generation;
  ENGINE_ASSERT(live, badIdMessage(caller, id, known).c_str());
  return slots_[id.index];
}

bool CollisionWorld::contains(ColliderId id) const {
  // The generation comparison keeps an old id from matching a newer collider in the same slot.
  // Unlike slotFor, a null, foreign or stale id is an ordinary false here.
  return id && id.index < slots_.size() && slots_[id.index].alive && slots_[id.index].generation == id.generation;
}

ColliderId CollisionWorld::add(const ColliderDesc& desc) {
  // Everything is checked before anything changes, so a refused collider leaves no trace.
  checkShape(desc.shape, "add");
  checkPose(desc.pose.position, desc.pose.scale, "add");
  const Quat rotation = checkedRotation(desc.pose.rotation, "add");
  checkLayer(desc.layer, "add");
  ENGINE_ASSERT(desc.tag.value < tagNames_.size(),
                "CollisionWorld::add: the tag was not made by this world's internTag()");

  std::uint32_t index;
  // The slot freed last is reused first: after removing slots 2 and then 4, the next add() takes
  // 4. Its generation was already raised by remove(), so ids of the previous occupant no longer
  // match.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    // slots_, bounds_, flags_ and changed_ are all indexed by slot, so they must grow together.
    // Nothing shrinks them, which keeps a slot index valid for the life of the world.
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    bounds_.emplace_back();
    flags_.push_back(0);
    changed_.push_back(0);
  }
  Slot& s = slots_[index];
  s.desc = desc;
  // The unit rotation replaces the caller's before placeShape reads the pose. setPose later
  // compares against this stored value.
  s.desc.pose.rotation = rotation;
  s.shape = placeShape(s.desc.shape, s.desc.pose);
  s.presence = nextNonZero(nextPresence_);
  s.alive = true;
  bounds_[index] = s.shape.bounds;
  refreshFlags(index);
  // Forces a real overlap test in the next step. In a reused slot, lastContacts_ may still hold
  // the previous occupant's pairs under the same keys, and carrying those over would be wrong.
  changed_[index] = 1;
  broadPhase_.insert(index);
  ++liveCount_;
  return {index, s.generation};
}

void CollisionWorld::remove(ColliderId id) {
  Slot& s = slotFor(id, "remove");
  // Recorded before the generation changes, with the id the pairs in lastContacts_ carry; refFor
  // finds it by that id when the exits are made.
  removed_.push_back({id, s.desc.user, s.desc.body, s.desc.tag});
  s.alive = false;
  // Generation 0 is "no collider"; a slot that has been through 4 billion colliders skips it.
  if (++s.generation == 0) s.generation = 1;
  // Clears kActive, which also makes raycast and drawColliders pass over the slot while it is
  // free.
  flags_[id.index] = 0;
  broadPhase_.erase(id.index);
  freeSlots_.push_back(id.index);
  --liveCount_;
}

// The reference points into slots_, so an add() that grows the vector invalidates it. The same
// holds for worldShape().
const ColliderDesc& CollisionWorld::collider(ColliderId id) const { return slotFor(id, "collider").desc; }

const WorldShape& CollisionWorld::worldShape(ColliderId id) const { return slotFor(id, "worldShape").shape; }

void CollisionWorld::setPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale) {
  Slot& s = slotFor(id, "setPose");
  checkPose(position, scale, "setPose");
  // Normalizing before the comparison matters: the stored rotation is unit length, so a caller who
  // repeats the same unnormalized quaternion still matches it. The comparison is exact, so even
  // the smallest difference counts as a move.
  const Pose pose{position, checkedRotation(rotation, "setPose"), scale};
  // The binding layer may push every collider's pose in every step; most have not moved, and an unmoved
  // collider's pairs are carried over by the next step instead of tested again.
  if (pose.position == s.desc.pose.position && pose.rotation == s.desc.pose.rotation &&
      pose.scale == s.desc.pose.scale) {
    return;
  }
  s.desc.pose = pose;
  s.shape = placeShape(s.desc.shape, s.desc.pose);
  bounds_[id.index] = s.shape.bounds;
  changed_[id.index] = 1;
}

void CollisionWorld::setShape(ColliderId id, const ColliderShape& shape) {
  Slot& s = slotFor(id, "setShape");
  checkShape(shape, "setShape");
  s.desc.shape = shape;
  s.shape = placeShape(s.desc.shape, s.desc.pose);
  bounds_[id.index] = s.shape.bounds;
  changed_[id.index] = 1;
}

void CollisionWorld::setEnabled(ColliderId id, bool enabled) {
  Slot& s = slotFor(id, "setEnabled");
  // Only a switch from off to on starts a new spell. Enabling a collider that is already enabled
  // keeps its presence, so its pairs go on as Stay instead of ending and beginning again.
  if (enabled && !s.desc.enabled) s.presence = nextNonZero(nextPresence_);
  s.desc.enabled = enabled;
  refreshFlags(id.index);
  changed_[id.index] = 1;
}

// No new presence is taken, so turning a trigger off and on again between two steps leaves its
// pairs running as Stay.
void CollisionWorld::setTrigger(ColliderId id, bool isTrigger) {
  slotFor(id, "setTrigger").desc.isTrigger = isTrigger;
  refreshFlags(id.index);
  changed_[id.index] = 1;
}

void CollisionWorld::setLayer(ColliderId id, int layer) {
  Slot& s = slotFor(id, "setLayer");
  checkLayer(layer, "setLayer");
  // changed_ is left alone because layers play no part in trigger pairs; raycast reads the layer
  // straight from the slot.
  s.desc.layer = layer;
}

void CollisionWorld::setTag(ColliderId id, TagId tag) {
  Slot& s = slotFor(id, "setTag");
  ENGINE_ASSERT(tag.value < tagNames_.size(),
                "CollisionWorld::setTag: the tag was not made by this world's internTag()");
  s.desc.tag = tag;
}

void CollisionWorld::setUser(ColliderId id, UserHandle user) { slotFor(id, "setUser").desc.user = user; }

void CollisionWorld::setBody(ColliderId id, UserHandle body) {
  slotFor(id, "setBody").desc.body = body;
  changed_[id.index] = 1;  // the rigid-body pair rule may now count its pairs differently
}

void CollisionWorld::setTriggerPairRule(TriggerPairRule rule) {
  // The rule affects pairs whose colliders have not changed at all, so the per-slot marks are not
  // enough and the whole carry-over is bypassed for one step.
  if (rule != pairRule_) allChanged_ = true;
  pairRule_ = rule;
}

// Rebuilds the slot's flag byte from its description. It has to run after a change to alive,
// enabled or isTrigger, because the broad phase, raycast and drawColliders read flags_ and not the
// slot for these.
void CollisionWorld::refreshFlags(std::uint32_t index) {
  const Slot& s = slots_[index];
  std::uint8_t f = 0;
  if (s.alive && s.desc.enabled) f |= SweepAndPrune::kActive;
  if (s.desc.isTrigger) f |= SweepAndPrune::kTrigger;
  flags_[index] = f;
}

// --- Tags ------------------------------------------------------------------------------------------------------

TagId CollisionWorld::internTag(std::string_view name) {
  if (name.empty()) refuse("internTag", "a tag name must not be empty (\"Untagged\" is TagId{0})");
  // Interning the same name again returns the first id. Names are never removed, so a TagId, being
  // an index into tagNames_, stays valid.
  if (const auto found = findTag(name)) return *found;
  tagNames_.emplace_back(name);
  return TagId{static_cast<std::uint32_t>(tagNames_.size() - 1)};
}

std::optional<TagId> CollisionWorld::findTag(std::string_view name) const {
  // A level has a handful of tags: a linear search beats hashing here.
  for (std::size_t i = 0; i < tagNames_.size(); ++i) {
    if (tagNames_[i] == name) return TagId{static_cast<std::uint32_t>(i)};
  }
  return std::nullopt;
}

std::string_view CollisionWorld::tagName(TagId tag) const {
  ENGINE_ASSERT(tag.value < tagNames_.size(), "CollisionWorld::tagName: the tag was not made by this world");
  // The view points into the stored string. Interning a new name may reallocate the vector and
  // move short strings, so a caller should copy the name to keep it.
  return tagNames_[tag.value];
}

// --- Trigger volumes -------------------------------------------------------------------------------------------

void CollisionWorld::collectContacts() {
  // Turns the broad phase's candidate slots into the sorted list of counted pairs that step()
  // compares with the previous one. Pairs of two unchanged colliders are answered from
  // lastContacts_, the others by the pair rule and the exact shape test.
  broadPhase_.findPairs(bounds_, flags_, candidates_);
  contacts_.clear();
  const auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
  for (const auto& [a, b] : candidates_) {
    const Slot& sa = slots_[a];
    const Slot& sb = slots_[b];
    // The volume's slot goes in the high half, so sorting by key orders by volume first and then
    // by the other slot. For a = 3 and b = 7, keyAB sorts among volume 3's pairs and keyBA among
    // volume 7's.
    const std::uint64_t keyAB = std::uint64_t{a} << 32 | b;
    const std::uint64_t keyBA = std::uint64_t{b} << 32 | a;
    bool counts;
    if (!allChanged_ && !changed_[a] && !changed_[b]) {
      // Neither side has changed in any way that matters since the last step, so the answer has not either: the
      // pair counts now if it counted then. Most pairs of a level are of this kind (volumes and props stay put).
      const Contact probe{sa.desc.isTrigger ? keyAB : keyBA, {}, {}, 0, 0};
      // One lookup is enough even when both are triggers, since both keys were then stored
      // together. The search relies on lastContacts_ being sorted by key.
      counts = std::binary_search(lastContacts_.begin(), lastContacts_.end(), probe, byKey);
    } else {
      counts =
          (pairRule_ == TriggerPairRule::AnyCollider || sa.desc.body || sb.desc.body) && overlaps(sa.shape, sb.shape);
    }
    if (!counts) continue;
    const ColliderId ida{a, sa.generation};
    const ColliderId idb{b, sb.generation};
    // Two separate ifs, not an else: when both sides are triggers, each is the volume of its own
    // pair.
    if (sa.desc.isTrigger) contacts_.push_back({keyAB, ida, idb, sa.presence, sb.presence});
    if (sb.desc.isTrigger) contacts_.push_back({keyBA, idb, ida, sb.presence, sa.presence});
  }
  // Needed for the merge in step(), for the binary search in the next step and for the fixed event
  // order, whatever order the candidates came in.
  std::sort(contacts_.begin(), contacts_.end(), byKey);
}

ColliderRef CollisionWorld::refFor(ColliderId id) const {
  // A live collider is described as it is now, so an exit carries handles set since the previous
  // step. A removed one fails contains() even if its slot is in use again, and is looked up by its
  // old id instead.
  if (contains(id)) {
    const ColliderDesc& d = slots_[id.index].desc;
    return {id, d.user, d.body, d.tag};
  }
  for (const ColliderRef& ref : removed_) {
    if (ref.id == id) return ref;
  }
  ENGINE_ASSERT(false, "CollisionWorld: a pair names a collider that is neither live nor recently removed");
  return {};
}

const std::vector<TriggerEvent>& CollisionWorld::step() {
  collectContacts();
  events_.clear();
  isNew_.assign(contacts_.size(), 0);

  // Both lists are sorted the same way: one merge finds what ended, what began and what went on.
  const auto exitOf = [this](const Contact& gone) {
    events_.push_back({TriggerPhase::Exit, refFor(gone.volume), refFor(gone.other)});
  };
  std::size_t i = 0;
  std::size_t j = 0;
  // With last keys {2, 5} and current keys {5, 9}, 2 is only in the old list and exits, 5 is in
  // both and goes on, and 9 is only in the new list and is marked new. Exits are emitted during
  // the merge, which puts them ahead of the other events.
  while (i < contacts_.size() || j < lastContacts_.size()) {
    if (j == lastContacts_.size() || (i < contacts_.size() && contacts_[i].key < lastContacts_[j].key)) {
      isNew_[i++] = 1;
    } else if (i == contacts_.size() || lastContacts_[j].key < contacts_[i].key) {
      exitOf(lastContacts_[j++]);
    } else {
      // Same slots. Different presences: one side was re-enabled or its slot reused, so the old pair ended.
      const Contact& now = contacts_[i];
      const Contact& before = lastContacts_[j++];
      if (now.volumePresence != before.volumePresence || now.otherPresence != before.otherPresence) {
        exitOf(before);
        isNew_[i] = 1;
      }
      ++i;
    }
  }
  // The first pass emits Enter and the second Stay. Each walks contacts_ in key order, so both
  // groups come out sorted without another sort.
  for (int pass = 0; pass < 2; ++pass) {
    const std::uint8_t wanted = pass == 0 ? 1 : 0;
    const TriggerPhase phase = pass == 0 ? TriggerPhase::Enter : TriggerPhase::Stay;
    for (std::size_t k = 0; k < contacts_.size(); ++k) {
      if (isNew_[k] != wanted) continue;
      events_.push_back({phase, refFor(contacts_[k].volume), refFor(contacts_[k].other)});
    }
  }

  // Makes this step's list the previous one without copying. contacts_ is left with the older
  // entries, which collectContacts clears while keeping their storage.
  std::swap(contacts_, lastContacts_);
  // Cleared only after the merge, because the exits above look up removed colliders here through
  // refFor.
  removed_.clear();
  std::fill(changed_.begin(), changed_.end(), 0);
  allChanged_ = false;
  return events_;
}

// --- Ray cast --------------------------------------------------------------------------------------------------

std::optional<RayHit> CollisionWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
                                              TriggerHits triggers) const {
  if (!isFinite(origin)) refuse("raycast", "origin must be finite, got " + describe(origin));
  const float len = length(direction);
  if (!std::isfinite(len) || len < 1e-12f) {
    refuse("raycast", "direction must be finite and not zero, got " + describe(direction));
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is refused along
  // with negative values.
  if (!(maxDistance >= 0)) refuse("raycast", "maxDistance must be zero or more (infinity for no limit)");

  // Dividing by the length makes hit distances world units: (0, 3, 4) has length 5 and becomes (0,
  // 0.6, 0.8).
  const Ray ray{origin, direction / len};
  const RayBoundsTest reachable(ray);
  std::optional<RayHit> best;
  float reach = maxDistance;
  // The bounds live in their own compact array, so most colliders are turned away without touching their slot.
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    // reach starts at maxDistance and shrinks to each accepted hit, so a near hit early on lets
    // the bounds test reject more of the later slots.
    if (!(flags_[index] & SweepAndPrune::kActive) || !reachable.reaches(bounds_[index], reach)) continue;
    const Slot& s = slots_[index];
    if (!(layerMask & layerBit(s.desc.layer))) continue;
    if (s.desc.isTrigger && triggers == TriggerHits::Ignore) continue;
    const std::optional<ShapeHit> hit = intersect(ray, s.shape, reach);
    // Strictly nearer only: of two hits at the same distance the lower slot wins, whatever the layout.
    if (!hit || (best && hit->distance >= reach)) continue;
    reach = hit->distance;
    RayHit& h = best.emplace();
    h.point = ray.origin + ray.direction * hit->distance;
    h.distance = hit->distance;
    h.normal = hit->normal;
    h.collider = {index, s.generation};
    h.colliderUser = s.desc.user;
    h.reportedUser = s.desc.body ? s.desc.body : s.desc.user;
    h.body = s.desc.body;
    h.tag = s.desc.tag;
  }

  if (debugDraw_) {
    if (best) {
      debugDraw_->line(origin, best->point, DebugColor::green());
    } else {
      // With the default infinite maxDistance, the minimum gives the line a finite end point.
      debugDraw_->line(origin, origin + ray.direction * std::min(maxDistance, kMissDrawLength), DebugColor::red());
    }
  }
  return best;
}

// --- Debug lines -----------------------------------------------------------------------------------------------

void CollisionWorld::drawColliders(DebugDraw& draw, float durationSeconds) const {
  constexpr int kCircleSegments = 24;
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    if (!(flags_[index] & SweepAndPrune::kActive)) continue;
    const Slot& s = slots_[index];
    const DebugColor color = s.desc.isTrigger ? DebugColor::yellow() : DebugColor::white();
    if (s.shape.kind == ShapeKind::Box) {
      const OrientedBox& b = s.shape.box;
      const Vec3 ex = b.axes[0] * b.halfExtents.x;
      const Vec3 ey = b.axes[1] * b.halfExtents.y;
      const Vec3 ez = b.axes[2] * b.halfExtents.z;
      // Corner c has bit 0 for +x, bit 1 for +y, bit 2 for +z; an edge joins corners one bit apart.
      const auto corner = [&](int c) {
        return b.center + ex * ((c & 1) ? 1.0f : -1.0f) + ey * ((c & 2) ? 1.0f : -1.0f) + ez * ((c & 4) ? 1.0f : -1.0f);
      };
      for (int c = 0; c < 8; ++c) {
        for (int bit = 1; bit < 8; bit <<= 1) {
          // Drawing an edge only from the corner whose bit is clear gives each of the 12 edges
          // once: corner 1 with bit 2 draws 1 to 3, and corner 3 skips that bit.
          if (!(c & bit)) draw.line(corner(c), corner(c | bit), color, durationSeconds);
        }
      }
    } else {
      const Sphere& sp = s.shape.sphere;
      const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (int plane = 0; plane < 3; ++plane) {
        const Vec3 u = axes[plane] * sp.radius;
        // The wrap-around pairs the axes as xy, yz and zx, so a sphere appears as three great
        // circles, each made of 24 segments of 15 degrees.
        const Vec3 v = axes[(plane + 1) % 3] * sp.radius;
        for (int k = 0; k < kCircleSegments; ++k) {
          const float a0 = 2 * 3.14159265f * float(k) / kCircleSegments;
          const float a1 = 2 * 3.14159265f * float(k + 1) / kCircleSegments;
          draw.line(sp.center + u * det::cos(a0) + v * det::sin(a0), sp.center + u * det::cos(a1) + v * det::sin(a1),
                    color, durationSeconds);
        }
      }
    }
  }
}

}  // namespace engine
