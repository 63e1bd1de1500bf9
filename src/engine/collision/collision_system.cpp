// CollisionSystem: pose sync, trigger volume delivery and ray casts (collision_system.h gives the rules).
//
// The delicate part is delivery, because handlers change the scene under it. Three things keep it safe: the
// step's events are a copy that names colliders by id, never by pointer; the pairs that are current (enter
// delivered, exit not yet) are the system's own list, which decides whether a call still makes sense; and every
// call re-checks its behaviour, its object and its argument through their life tokens just before it is made.
#include "engine/collision/collision_system.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/describe.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

std::uint64_t keyOf(ColliderId id) { return std::uint64_t{id.index} << 32 | id.generation; }

// The collision world only compares these (a body or none, one object or another); nothing turns them back into
// pointers, so a handle that outlives its object is harmless.
UserHandle handleOf(const SceneObject* o) { return UserHandle{reinterpret_cast<std::uintptr_t>(o)}; }

Pose poseOf(const SceneObject& o) { return {o.position(), o.rotation(), o.lossyScale()}; }

// What CollisionWorld::setPose would refuse: code that sets a NaN position must not stop the game from inside
// the physics step, so such a pose is caught here and the collider sits out instead.
bool usable(const Pose& p) {
  const Quat q = p.rotation;
  const float sq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return isFinite(p.position) && isFinite(p.scale) && std::isfinite(sq) && sq >= 1e-12f;
}

// A behaviour hears volume calls while it runs. The object test matters during a deactivation or a
// destruction: the whole subtree is inactive before its components are told one by one, and a behaviour not yet
// told must not hear about the collider that is leaving because of it.
bool listens(const Behaviour& b) {
  return b.isActiveAndEnabled() && b.object().activeInHierarchy() && !b.object().isDestroyed();
}

// Restores the flag however delivery ends (a handler may throw).
struct StepGuard {
  bool& flag;
  explicit StepGuard(bool& f) : flag(f) { flag = true; }
  ~StepGuard() { flag = false; }
};

}  // namespace

CollisionSystem::CollisionSystem(World& world) : world_(world) { collisionWorld_.setDebugDraw(&debugDraw_); }

CollisionSystem::~CollisionSystem() = default;

// --- Colliders joining and leaving -------------------------------------------------------------------------------

void CollisionSystem::join(Collider& c) {
  ENGINE_ASSERT(!c.id_, "CollisionSystem::join: the collider takes part already");
  SceneObject& obj = c.object();
  ColliderDesc d;
  d.shape = c.shape_;
  const Pose pose = poseOf(obj);
  c.poseUsable_ = usable(pose);
  if (c.poseUsable_) {
    d.pose = pose;
  } else {
    world_.log().error("Collider on '" + obj.name() + "': the object's pose is not finite (position " +
                       describe(pose.position) + "); it takes no part until it has a finite pose");
  }
  // The world now holds this pose (or none, when unusable) and this body: the caches start from here.
  c.pushedPosition_ = pose.position;
  c.pushedRotation_ = pose.rotation;
  c.pushedScale_ = pose.scale;
  d.enabled = c.poseUsable_;
  d.isTrigger = c.isTrigger_;
  d.layer = c.layer_;
  c.syncedTag_ = obj.tag();
  d.tag = c.syncedTag_.empty() ? TagId{} : collisionWorld_.internTag(c.syncedTag_);
  d.user = handleOf(&obj);
  c.bodyLookedUpAt_ = UINT64_MAX;  // a collider that left may have been re-parented since
  const Rigidbody* body = bodyOf(c);
  c.syncedBody_ = body ? handleOf(&body->object()) : UserHandle{};
  d.body = c.syncedBody_;
  // Cannot throw: the component checked its shape and layer, and the pose was checked above.
  const ColliderId id = collisionWorld_.add(d);
  if (entries_.size() <= id.index) entries_.resize(id.index + 1);
  entries_[id.index] = {id, &c};
  c.id_ = id;
}

void CollisionSystem::leave(Collider& c) {
  const ColliderId id = c.id_;
  collisionWorld_.remove(id);
  entries_[id.index] = {};
  c.id_ = {};
  // Its pairs come off the list before any exit is delivered: the handlers below may deactivate or destroy
  // more colliders, whose own leaving must not deliver these exits a second time.
  const std::uint64_t key = keyOf(id);
  auto ending = ending_.borrow();
  const auto involves = [key](const Pair& p) { return p.key.volume == key || p.key.other == key; };
  for (const Pair& p : pairs_)
    if (involves(p)) ending->push_back(p);
  if (ending->empty()) return;
  std::erase_if(pairs_, involves);
  for (const Pair& p : *ending) deliverExit(p);
}

void CollisionSystem::applyShape(Collider& c) { collisionWorld_.setShape(c.id_, c.shape_); }
void CollisionSystem::applyTrigger(Collider& c) { collisionWorld_.setTrigger(c.id_, c.isTrigger_); }
void CollisionSystem::applyLayer(Collider& c) { collisionWorld_.setLayer(c.id_, c.layer_); }

Collider* CollisionSystem::find(ColliderId id) const {
  if (!id || id.index >= entries_.size() || entries_[id.index].id != id) return nullptr;
  return entries_[id.index].collider;
}

// --- Pose sync ---------------------------------------------------------------------------------------------------

void CollisionSystem::syncAll() {
  // Nothing moved, re-tagged or re-parented since the last pass (a ray cast right after a step, a step in a
  // frame where nothing walked): the collision world is up to date already.
  if (syncedAt_ == world_.sceneVersion()) return;
  // No hook runs in here, so the entries cannot change under the loop.
  for (const Entry& e : entries_)
    if (e.collider) sync(*e.collider);
  syncedAt_ = world_.sceneVersion();
}

void CollisionSystem::sync(Collider& c) {
  const ColliderId id = c.id_;
  const SceneObject& obj = c.object();
  const Pose pose = poseOf(obj);
  const bool moved =
      !(pose.position == c.pushedPosition_ && pose.rotation == c.pushedRotation_ && pose.scale == c.pushedScale_);
  if (!moved && c.poseUsable_) {
    // Unchanged since the last push: nothing to check or send.
  } else if (usable(pose)) {
    collisionWorld_.setPose(id, pose);  // an unmoved collider costs the world nothing
    c.pushedPosition_ = pose.position;
    c.pushedRotation_ = pose.rotation;
    c.pushedScale_ = pose.scale;
    if (!c.poseUsable_) {
      c.poseUsable_ = true;
      collisionWorld_.setEnabled(id, true);
    }
  } else if (c.poseUsable_) {
    // Once per spell of bad poses: a log line per step would bury everything else.
    c.poseUsable_ = false;
    collisionWorld_.setEnabled(id, false);
    world_.log().error("Collider on '" + obj.name() + "': the object's pose is not finite (position " +
                       describe(pose.position) + "); it takes no part until it has a finite pose");
  }
  if (obj.tag() != c.syncedTag_) {
    c.syncedTag_ = obj.tag();
    collisionWorld_.setTag(id, c.syncedTag_.empty() ? TagId{} : collisionWorld_.internTag(c.syncedTag_));
  }
  // Looked up again whenever the tree has changed (re-parenting, a component added, an object freed): nothing
  // else tells a collider that its object now sits under another body.
  const Rigidbody* body = bodyOf(c);
  const UserHandle bodyHandle = body ? handleOf(&body->object()) : UserHandle{};
  if (bodyHandle != c.syncedBody_) {
    c.syncedBody_ = bodyHandle;
    collisionWorld_.setBody(id, bodyHandle);
  }
}

Rigidbody* CollisionSystem::bodyOf(Collider& c) {
  // Looked up again whenever the tree has changed (re-parenting, a component added, an object freed): nothing
  // else tells a collider that its object now sits under another body.
  if (c.bodyLookedUpAt_ != world_.hierarchyVersion()) {
    c.bodyLookedUpAt_ = world_.hierarchyVersion();
    c.body_ = c.attachedRigidbody();
  }
  return c.body_.get();
}

// --- The physics step and delivery -------------------------------------------------------------------------------

void CollisionSystem::physicsStep(double /*dt*/) {
  ENGINE_ASSERT(!inStep_, "CollisionSystem::physicsStep re-entered: a volume handler must not step the world");
  syncAll();
  const std::vector<TriggerEvent>& events = collisionWorld_.step();
  delivering_.assign(events.begin(), events.end());
  StepGuard guard(inStep_);
  for (const TriggerEvent& e : delivering_) handle(e);
}

void CollisionSystem::handle(const TriggerEvent& e) {
  const PairKey key{keyOf(e.volume.id), keyOf(e.other.id)};
  switch (e.phase) {
    case TriggerPhase::Enter: {
      Collider* volume = find(e.volume.id);
      Collider* other = find(e.other.id);
      // Either side may have left earlier in this delivery, or rejoined under a new id (its new pairs come with
      // the next step).
      if (!volume || !other) return;
      const auto at = std::lower_bound(pairs_.begin(), pairs_.end(), key, PairOrder{});
      if (at != pairs_.end() && at->key == key) return;
      const Ref<Collider> v(volume);
      const Ref<Collider> o(other);
      pairs_.insert(at, Pair{key, v, o, true, false});
      deliver(v, o, &Behaviour::onVolumeEnter, &key);
      // Found again: the handlers just called may have ended the pair or changed the list around it.
      const auto still = findPair(key);
      if (still == pairs_.end()) return;
      still->otherEntered = true;
      deliver(o, v, &Behaviour::onVolumeEnter, &key);
      return;
    }
    case TriggerPhase::Stay: {
      const auto at = findPair(key);
      if (at == pairs_.end()) return;
      // Copies: the list may change under the calls.
      const Ref<Collider> v = at->volume;
      const Ref<Collider> o = at->other;
      deliver(v, o, &Behaviour::onVolumeStay, &key);
      deliver(o, v, &Behaviour::onVolumeStay, &key);
      return;
    }
    case TriggerPhase::Exit: {
      // Not on the list: its exit was delivered already, when one side left.
      const auto at = findPair(key);
      if (at == pairs_.end()) return;
      const Pair ended = std::move(*at);
      pairs_.erase(at);
      deliverExit(ended);
      return;
    }
  }
}

void CollisionSystem::deliverExit(const Pair& p) {
  if (p.volumeEntered) deliver(p.volume, p.other, &Behaviour::onVolumeExit, nullptr);
  if (p.otherEntered) deliver(p.other, p.volume, &Behaviour::onVolumeExit, nullptr);
}

void CollisionSystem::deliver(const Ref<Collider>& receiver, const Ref<Collider>& argument,
                              void (Behaviour::*hook)(Collider&), const PairKey* pair) {
  if (!receiver.alive()) return;
  const Ref<SceneObject> own(&receiver->object());
  const Rigidbody* body = bodyOf(*receiver);
  const Ref<SceneObject> bodyObject(body && &body->object() != own.get() ? &body->object() : nullptr);
  callBehaviours(own, receiver, argument, hook, pair);
  if (bodyObject.alive()) callBehaviours(bodyObject, receiver, argument, hook, pair);
}

void CollisionSystem::callBehaviours(const Ref<SceneObject>& target, const Ref<Collider>& receiver,
                                     const Ref<Collider>& argument, void (Behaviour::*hook)(Collider&),
                                     const PairKey* pair) {
  if (!target.alive()) return;
  // The count is taken up front: a behaviour added by a handler hears from the next event on. Components are
  // only ever appended to an object, so an index keeps naming the same one.
  const std::size_t n = target->components().size();
  for (std::size_t i = 0; i < n; ++i) {
    // A handler may have freed either side (a scene load) or ended the pair (deactivated a side); either ends
    // this delivery.
    if (!target.alive() || !receiver.alive() || !argument.alive()) return;
    if (pair && !current(*pair)) return;
    Behaviour* b = target->components()[i]->asBehaviour();
    if (!b || !listens(*b)) continue;
    (b->*hook)(*argument);
  }
}

bool CollisionSystem::current(const PairKey& key) const {
  return std::binary_search(pairs_.begin(), pairs_.end(), key, PairOrder{});
}

std::vector<CollisionSystem::Pair>::iterator CollisionSystem::findPair(const PairKey& key) {
  const auto at = std::lower_bound(pairs_.begin(), pairs_.end(), key, PairOrder{});
  if (at != pairs_.end() && at->key == key) return at;
  return pairs_.end();
}

// --- Ray casts and debug lines -----------------------------------------------------------------------------------

std::optional<RaycastHit> CollisionSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                   LayerMask layerMask) {
  syncAll();
  const std::optional<RayHit> hit =
      collisionWorld_.raycast(origin, direction, maxDistance, layerMask, TriggerHits::Ignore);
  if (!hit) return std::nullopt;
  Collider* c = find(hit->collider);
  ENGINE_ASSERT(c,
                "CollisionSystem::raycast: the hit collider has no component; colliders are added only by "
                "their components");
  return RaycastHit{hit->point, hit->distance, hit->normal, c, bodyOf(*c)};
}

void CollisionSystem::frameUpdate(double dt) {
  // Only lines that were there at the last frame update are aged: a ray cast in this frame's onFrame has not been
  // drawn yet.
  debugDraw_.age(float(dt), std::min(linesSeen_, debugDraw_.lines().size()));
  linesSeen_ = debugDraw_.lines().size();
}

}  // namespace engine
