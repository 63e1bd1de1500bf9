// CollisionSystem: binds the scene's colliders to a CollisionWorld, delivers trigger volume calls to behaviours
// and answers the game's ray casts. One per world, created by the first collider (World::system<T>()).
//
// Physics step (after every behaviour's onPhysicsStep): each taking-part collider's world pose, tag and rigid
// body are pushed to the collision world, the world is stepped, and each of its events for a volume V and a
// collider O inside it becomes calls: the behaviours on V's object get onVolumeEnter/Stay/Exit(O), then those on
// O's object get the same call with V. When a collider belongs to a rigid body on another object, the behaviours
// on the body's object hear it too, after those on the collider's own object (so a vehicle's root hears what its
// doors walk into). The order of the events is the collision world's: all exits, then enters, then stays.
//
// Who gets calls. Only behaviours that are active and enabled, on objects not marked for destruction: an object
// destroyed by a handler hears nothing more from that moment (even later in the same delivery). The others still
// hear about it until it is freed at the end of the frame, as destruction is deferred everywhere else too; it
// then leaves, and they get its exits.
//
// Leaving. A collider that stops being active (it or its object deactivated) or whose object is freed leaves at
// once, in that very hook, and the exits of every pair it was in are delivered there and then, while both
// colliders still exist. So the Collider& an exit handler receives is always a live component, and nothing has to
// stand in for a freed one; the collision world's own exits for the removed collider, which come a step later,
// are dropped as already delivered. The side that left hears its exits only while its behaviours still listen:
// a collider disabled on its own leaves an active object, whose behaviours get the exit; a deactivated or
// destroyed object's behaviours are off by then and get nothing.
//
// Changing the scene in a handler (deactivating, destroying, instantiating templates with colliders, moving
// things) is safe. The step's events are copied and name colliders by the ids they had at the step; before each
// single call the pair is looked up again (it must still be current: both sides taking part with those ids) and
// the behaviour and the argument are re-checked through their life tokens. A collider that joins during the
// delivery is seen from the next step on.
//
// A side hears an exit only after it heard the enter: a volume that deactivates itself in its enter handler ends
// the pair before the other side's turn, and that side hears neither.
//
// A collider whose object has a non-finite pose (code set a NaN position) sits out until the pose is finite again:
// its pairs end with exits as for a disabled collider, and one error line names the object. Stopping the game
// from inside the physics step would be worse.
//
// Ray casts see the scene as it is at the call: every collider's pose is pushed first (one pass over a level's few
// hundred colliders), because the view ray is cast from a tap in onFrame, after code has moved things since the
// last physics step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/collision/collider_component.h"
#include "engine/collision/collision_world.h"
#include "engine/collision/debug_draw.h"
#include "engine/core/handle.h"
#include "engine/core/scratch.h"
#include "engine/core/world.h"

namespace engine {

// What a ray cast hit. The pointers are good until the scene changes (keep a Ref to hold on to the object).
struct RaycastHit {
  Vec3 point;
  float distance = 0;
  Vec3 normal;  // of the surface hit, facing the ray
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any

  // The object the collider is on.
  SceneObject& object() const { return collider->object(); }
  // The rigid body's object when the collider belongs to one (a vehicle for a hit on its door), else object().
  SceneObject& reportedObject() const { return rigidbody ? rigidbody->object() : collider->object(); }
};

class CollisionSystem final : public EngineSystem {
 public:
  explicit CollisionSystem(World& world);
  ~CollisionSystem() override;
  CollisionSystem(const CollisionSystem&) = delete;
  CollisionSystem& operator=(const CollisionSystem&) = delete;

  // Pushes the poses, steps the collision world and delivers its volume calls (see above).
  void physicsStep(double dt) override;
  // Ages the debug lines (see debugDraw()).
  void frameUpdate(double dt) override;

  // The nearest non-trigger collider hit within maxDistance on the layers of `layerMask` (by default every layer
  // but kIgnoreRaycastLayer). A ray starting inside a collider goes through it. A zero or non-finite direction, a
  // non-finite origin or a negative maxDistance throws std::invalid_argument.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = CollisionWorld::kInfinity,
                                    LayerMask layerMask = kDefaultRaycastLayers);

  // The taking-part collider with this id, or null (a collider that left, or an id from before it rejoined).
  Collider* find(ColliderId id) const;
  std::size_t colliderCount() const { return collisionWorld_.size(); }

  // Which pairs count (CollisionWorld::setTriggerPairRule); the default counts every collider in a volume.
  void setTriggerPairRule(TriggerPairRule rule) { collisionWorld_.setTriggerPairRule(rule); }
  // Read-only: colliders are added and changed through their components, which keep the world in step.
  const CollisionWorld& collisionWorld() const { return collisionWorld_; }

  // Debug lines for the desktop to draw over the scene: every ray cast is recorded (green to the hit, red for a
  // miss), and anyone may add lines or outline the colliders (collisionWorld().drawColliders(debugDraw())).
  // frameUpdate ages only the lines that were there at the previous frame update: one added during a frame up
  // to its frame update (physics steps, onFrame) is still there when the frame is drawn. A line added later in
  // the frame (a sequence casting a ray) is drawn in that frame and the next.
  DebugDraw& debugDraw() { return debugDraw_; }

 private:
  friend class Collider;

  // Names a volume pair by the ids its two colliders had when the pair began.
  struct PairKey {
    std::uint64_t volume = 0;
    std::uint64_t other = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
  };
  // A volume pair whose enter has been delivered and whose exit has not. A side hears the exit only if it was
  // told of the enter: a volume that deactivates itself in its enter handler ends the pair before the other
  // side's turn, and that side must not hear an exit from a volume it never entered.
  struct Pair {
    PairKey key;
    Ref<Collider> volume;
    Ref<Collider> other;
    bool volumeEntered = false;
    bool otherEntered = false;
  };
  // Orders pairs by key and finds them by key alone.
  struct PairOrder {
    static const PairKey& keyOf(const Pair& p) { return p.key; }
    static const PairKey& keyOf(const PairKey& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return keyOf(a) < keyOf(b);
    }
  };

  void join(Collider& c);
  void leave(Collider& c);
  void applyShape(Collider& c);
  void applyTrigger(Collider& c);
  void applyLayer(Collider& c);
  void syncAll();
  void sync(Collider& c);

  void handle(const TriggerEvent& e);
  void deliverExit(const Pair& p);
  // Calls `hook` with `argument` on every listening behaviour of `receiver`'s object, then of its body's object.
  // With `pair` set (enter and stay), each call first checks that the pair is still current.
  void deliver(const Ref<Collider>& receiver, const Ref<Collider>& argument, void (Behaviour::*hook)(Collider&),
               const PairKey* pair);
  void callBehaviours(const Ref<SceneObject>& target, const Ref<Collider>& receiver, const Ref<Collider>& argument,
                      void (Behaviour::*hook)(Collider&), const PairKey* pair);
  bool current(const PairKey& key) const;
  std::vector<Pair>::iterator findPair(const PairKey& key);

  // The collider's rigid body, looked up again only when the scene tree has changed.
  Rigidbody* bodyOf(Collider& c);

  World& world_;
  uint64_t syncedAt_ = UINT64_MAX;  // the scene version of the last pass over the colliders
  CollisionWorld collisionWorld_;
  DebugDraw debugDraw_;
  // By slot index of the collision world: the collider there and its full id. Entries of colliders that left
  // are cleared in leave(); at World teardown (no hooks) they may name freed components, but nothing reads them.
  struct Entry {
    ColliderId id;
    Collider* collider = nullptr;
  };
  std::vector<Entry> entries_;
  std::vector<Pair> pairs_;  // sorted by key
  // What a leaving collider's exits are delivered from; exit handlers may make more colliders leave (nested).
  ScratchVectors<Pair> ending_;
  std::vector<TriggerEvent> delivering_;  // this step's events, copied: handlers may add and remove colliders
  bool inStep_ = false;
  std::size_t linesSeen_ = 0;  // debug lines present at the last frame update
};

}  // namespace engine
