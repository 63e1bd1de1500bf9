// The collision world: the level's colliders, their trigger volume events and the ray cast.
//
// Not a physics engine: nothing is pushed apart and nothing falls. Colliders are placed by their owners (the
// binding layer calls setPose for each moved collider in every physics step) and the world answers two
// questions, "what is in which trigger volume" (step) and "what does this ray hit first" (raycast).
//
// Trigger events. A pair counts when one side is a trigger and the other is any collider, trigger or not, with
// or without a rigid body; both are enabled; their shapes overlap with depth (touching does not count, see
// overlap.h). Two overlapping triggers make two pairs, one per volume. Requiring a rigid body on one side, as
// some engines do, is a switch (setTriggerPairRule). Layers do not filter trigger pairs.
//   For each pair step() reports Enter on the first step it counts, Stay on every later step it still counts,
// and Exit on the first step it no longer does: the shapes parted, either side was disabled, removed or stopped
// being a trigger. Disabling and re-enabling between two steps is an exit and a new enter, as is removing a
// collider and adding another in its slot. Exits for removed colliders come with the handles and tag the
// collider had when it was removed.
//   Order, fixed so that a replay is identical: all Exits, then all Enters, then all Stays; within each group by
// volume slot, then other slot. Exits come first so that a handler tracking "the volume I am in" ends moving
// from one volume into the next in the new one.
//
// Ray cast. The nearest hit within maxDistance on the layers of the mask, from enabled colliders. Triggers are not
// hit unless asked for: the game's view ray picks doors and drivers inside trigger volumes and must pass through
// the volumes. A collider the ray starts inside is not hit (see ray.h); the ray goes on to what lies beyond.
//
// Errors. An id that is stale or null, or a tag from another world, is misuse and stops the program with a
// message (ENGINE_ASSERT). Values that cannot describe a collider (NaN, negative sizes, a zero rotation, a layer
// outside 0..31) throw std::invalid_argument and change nothing, so a level loader can report them.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collision/collider.h"
#include "engine/collision/debug_draw.h"
#include "engine/collision/shapes.h"
#include "engine/collision/sweep_and_prune.h"

namespace engine {

enum class TriggerPhase : std::uint8_t { Enter, Stay, Exit };

// Which pairs with a trigger count.
enum class TriggerPairRule : std::uint8_t {
  AnyCollider,    // every collider overlapping a volume (the default)
  NeedsRigidBody  // only when at least one side belongs to a rigid body
};

// Whether a ray cast hits trigger volumes.
enum class TriggerHits : std::uint8_t { Ignore, Collide };

// One side of a trigger event, captured when the event was made: valid even if the collider is gone by then.
struct ColliderRef {
  ColliderId id;
  UserHandle user;
  UserHandle body;
  TagId tag;
};

struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderRef volume;  // the trigger
  ColliderRef other;   // what is in it
};

struct RayHit {
  Vec3 point;
  float distance = 0;
  Vec3 normal;  // of the surface hit, facing the ray
  ColliderId collider;
  UserHandle colliderUser;  // the object the collider is on
  UserHandle reportedUser;  // the rigid body's object when the collider belongs to one, else colliderUser
  UserHandle body;
  TagId tag;
};

class CollisionWorld {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  CollisionWorld();

  // --- Colliders ---
  ColliderId add(const ColliderDesc& desc);
  // The exit events of the collider's pairs come with the next step().
  void remove(ColliderId id);
  bool contains(ColliderId id) const;
  std::size_t size() const { return liveCount_; }

  const ColliderDesc& collider(ColliderId id) const;
  const WorldShape& worldShape(ColliderId id) const;

  void setPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale);
  void setPose(ColliderId id, const Pose& pose) { setPose(id, pose.position, pose.rotation, pose.scale); }
  void setShape(ColliderId id, const ColliderShape& shape);
  void setEnabled(ColliderId id, bool enabled);
  void setTrigger(ColliderId id, bool isTrigger);
  void setLayer(ColliderId id, int layer);
  void setTag(ColliderId id, TagId tag);
  void setUser(ColliderId id, UserHandle user);
  void setBody(ColliderId id, UserHandle body);

  // --- Tags --- interned per world; names are case-sensitive. "Untagged" is TagId{0}.
  TagId internTag(std::string_view name);
  std::optional<TagId> findTag(std::string_view name) const;
  std::string_view tagName(TagId tag) const;  // a clear error for a tag not made by this world

  // --- Trigger volumes ---
  // Computes this step's pairs from the current poses and returns its events. The vector is the world's own and
  // is reused: read or copy it before the next step (handlers may add, move and remove colliders meanwhile).
  const std::vector<TriggerEvent>& step();
  const std::vector<TriggerEvent>& events() const { return events_; }
  void setTriggerPairRule(TriggerPairRule rule);
  TriggerPairRule triggerPairRule() const { return pairRule_; }

  // --- Ray cast --- `direction` need not be unit length but must not be zero; maxDistance is zero or more.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                LayerMask layerMask = kDefaultRaycastLayers,
                                TriggerHits triggers = TriggerHits::Ignore) const;

  // --- Debug lines --- While set, every ray cast adds its ray for one frame: green up to the hit, red over
  // kMissDrawLength (or maxDistance, if shorter) when it misses. The DebugDraw must outlive its use here.
  static constexpr float kMissDrawLength = 100.0f;
  void setDebugDraw(DebugDraw* draw) { debugDraw_ = draw; }
  // Outlines every enabled collider: triggers yellow, the others white.
  void drawColliders(DebugDraw& draw, float durationSeconds = 0) const;

 private:
  struct Slot {
    ColliderDesc desc;
    WorldShape shape;
    std::uint32_t generation = 1;
    // Stamp of this collider's current spell of taking part: new on add and on every re-enable, so that a pair
    // from before a disable or a removal never matches a pair from after it.
    std::uint32_t presence = 0;
    bool alive = false;
  };

  // A counted pair. Within one step's list a pair of slots occurs at most once, so `key` alone orders the list;
  // the presences tell whether a pair in two successive lists is the same spell or a new one in the same slots.
  struct Contact {
    std::uint64_t key = 0;  // volume slot << 32 | other slot
    ColliderId volume;
    ColliderId other;
    std::uint32_t volumePresence = 0;
    std::uint32_t otherPresence = 0;
  };

  Slot& slotFor(ColliderId id, const char* caller);
  const Slot& slotFor(ColliderId id, const char* caller) const;
  void refreshFlags(std::uint32_t index);
  void collectContacts();
  ColliderRef refFor(ColliderId id) const;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Aabb> bounds_;         // by slot, for the broad phase
  std::vector<std::uint8_t> flags_;  // by slot, SweepAndPrune::kActive | kTrigger
  // By slot: moved, reshaped, switched on or made a trigger or not since the last step, so its pairs must be
  // tested again. The pairs of two unchanged colliders are carried over from the last step.
  std::vector<std::uint8_t> changed_;
  bool allChanged_ = false;  // the pair rule changed: every pair is tested again
  std::size_t liveCount_ = 0;
  std::uint32_t nextPresence_ = 1;

  SweepAndPrune broadPhase_;
  std::vector<SweepAndPrune::SlotPair> candidates_;
  std::vector<Contact> contacts_;      // this step's, sorted by key
  std::vector<Contact> lastContacts_;  // the previous step's, sorted by key
  std::vector<std::uint8_t> isNew_;    // per entry of contacts_, during step()
  std::vector<TriggerEvent> events_;

  // Colliders removed since the last step, as they were: exits for their pairs still need their handles.
  std::vector<ColliderRef> removed_;

  std::vector<std::string> tagNames_;
  TriggerPairRule pairRule_ = TriggerPairRule::AnyCollider;
  DebugDraw* debugDraw_ = nullptr;
};

}  // namespace engine
