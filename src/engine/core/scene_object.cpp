#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  life_->alive = false;
  // Children and components go with the object; their own destructors clear their life tokens.
  children_.clear();
  components_.clear();
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!live_) return;  // a tree under construction gets its state when it goes live
  std::vector<SceneObject*> changed;
  propagateActive(parent_ ? parent_->activeInHierarchy_ : true, changed);
  applyActivity(*world_, changed);
}

void SceneObject::applyActivity(World& world, const std::vector<SceneObject*>& changed) {
  // The sequences of every behaviour on an object that went inactive stop first, enabled or not (a behaviour
  // disabled earlier kept its sequences, and no activeChanged would reach it now), and before any hook runs, so
  // that a hook that brings the object straight back and starts a sequence keeps it.
  Scheduler& scheduler = world.scheduler();
  for (SceneObject* o : changed) {
    if (o->activeInHierarchy_) continue;
    for (const auto& c : o->components_)
      if (Behaviour* b = c->asBehaviour()) scheduler.stopAll(*b);
  }
  // Snapshot the components first: a hook may add, destroy or re-activate objects while we notify.
  std::vector<Ref<Component>> affected;
  for (SceneObject* o : changed)
    for (const auto& c : o->components_) affected.emplace_back(c.get());
  for (auto& c : affected)
    if (c.alive()) c->refreshActive(true);
}

void SceneObject::propagateActive(bool parentActive, std::vector<SceneObject*>& changed) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;  // children keep their state too
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (const auto& ch : children_) ch->propagateActive(now, changed);
}

void SceneObject::destroy() {
  if (destroyPending_) return;
  markDestroyPending();
  world_->queueDestroy(*this);
}

void SceneObject::markDestroyPending() {
  destroyPending_ = true;
  // A destroyed object's sequences stop now, not at the end of the frame: none of them may resume in between.
  for (const auto& c : components_)
    if (Behaviour* b = c->asBehaviour()) world_->scheduler().stopAll(*b);
  for (const auto& ch : children_) ch->markDestroyPending();
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

SceneObject& SceneObject::child(size_t index) const {
  ENGINE_ASSERT(index < children_.size(), "SceneObject::child: index past the last child; check childCount()");
  return *children_[index];
}

SceneObject& SceneObject::addChild(std::string name) { return world_->createObject(std::move(name), this); }

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    ENGINE_ASSERT(p != this, "SceneObject::setParent: an object cannot become a child of itself or its children");
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  auto& from = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  ENGINE_ASSERT(it != from.end(), "SceneObject::setParent: object not found under its parent");
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  parent_ = newParent;
  (newParent ? newParent->children_ : world_->roots_).push_back(std::move(self));
  ++world_->hierarchyVersion_;

  if (keepWorldPose) {
    setPosition(worldPos);
    setRotation(worldRot);
    const Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                   ps.z != 0 ? worldScale.z / ps.z : 0};
  }
  // A mark of destruction is never undone, wherever the object goes: moved out of a marked tree it is queued on
  // its own (freeing the old parent no longer reaches it); moved into one it is marked with it.
  if (destroyPending_)
    world_->queueDestroy(*this);
  else if (newParent && newParent->destroyPending_)
    markDestroyPending();
  if (live_) {
    std::vector<SceneObject*> changed;
    propagateActive(newParent ? newParent->activeInHierarchy_ : true, changed);
    applyActivity(*world_, changed);
  }
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& ch : at->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

void SceneObject::keepAcrossSceneLoads() { root().keepAcrossLoads_ = true; }

Vec3 SceneObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void SceneObject::touched() { ++world_->sceneVersion_; }

void SceneObject::setPosition(Vec3 world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  const Vec3 rel = parent_->rotation().inverse() * (world - parent_->position());
  const Vec3 s = parent_->lossyScale();
  setLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

Quat SceneObject::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void SceneObject::setRotation(Quat world) { setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world); }

Vec3 SceneObject::lossyScale() const {
  return parent_ ? engine::scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
  return position() + rotation() * engine::scale(lossyScale(), local);
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  ++world_->hierarchyVersion_;
  if (live_) {
    // Added to a live object: created and enabled at once, as a template's components are when it goes live.
    ref.attached_ = true;
    ref.attached();
    if (ref.life_->alive) ref.refreshActive(false);
  }
  return ref;
}

}  // namespace engine
