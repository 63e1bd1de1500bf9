#include "engine/core/world.h"

#include <algorithm>

namespace engine {

World::World() = default;

World::~World() {
  // Teardown frees without hooks: onQuit (shutdown) was the last call the game gets. Sequence frames go first,
  // while the objects their locals may refer to still exist; systems go last, after the components that use them.
  tearingDown_ = true;
  scheduler_.clear();
  roots_.clear();
  systems_.clear();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  return adopt(std::make_unique<SceneObject>(*this, std::move(name)), parent);
}

SceneObject& World::adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent) {
  SceneObject& ref = *obj;
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(obj));
  const bool parentLive = parent ? parent->live_ : true;
  if (constructionDepth_ == 0 && parentLive) {
    goLive({&ref});
  } else if (!parent || parentLive) {
    // The top of a tree under construction: it goes live (with all it holds) when construction ends.
    pendingLive_.push_back(&ref);
  }
  return ref;
}

SceneObject& World::instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
  ENGINE_ASSERT(t.build, "World::instantiate: the template has no build function");
  beginConstruction();
  SceneObject& root = createObject(t.name, parent);
  t.build(root);
  if (parent) {
    root.setPosition(position);
    root.setRotation(rotation);
  } else {
    root.setLocalPosition(position);
    root.setLocalRotation(rotation);
  }
  endConstruction();
  return root;
}

SceneObject& World::instantiate(const TemplateRef& t, Vec3 position, Quat rotation, SceneObject* parent) {
  ENGINE_ASSERT(t, "World::instantiate: empty template reference (was the resource found?)");
  return instantiate(*t, position, rotation, parent);
}

void World::endConstruction() {
  ENGINE_ASSERT(constructionDepth_ > 0, "World::endConstruction without beginConstruction");
  if (--constructionDepth_ > 0) return;
  std::vector<SceneObject*> batch;
  batch.swap(pendingLive_);
  goLive(batch);
}

void World::goLive(const std::vector<SceneObject*>& subtreeRoots) {
  // Mark the trees live and give every object its hierarchy state before any hook runs, so that onCreated sees
  // the finished tree.
  std::vector<Ref<Component>> components;
  auto visit = [&](auto& self, SceneObject& o) -> void {
    o.live_ = true;
    o.activeInHierarchy_ = o.activeSelf_ && (o.parent_ ? o.parent_->activeInHierarchy_ : true);
    for (const auto& c : o.components_) components.emplace_back(c.get());
    for (const auto& ch : o.children_) self(self, *ch);
  };
  for (SceneObject* r : subtreeRoots) visit(visit, *r);

  // The built-in components (audio sources, widgets, colliders, ...) join their systems and come up first, so
  // that the game's hooks below find them working: a router that starts music when it is created needs its
  // audio source running already. Then onCreated for every behaviour in tree order, then onEnabled for the
  // active ones. A hook may change the scene: each component is re-checked before it is called.
  auto isBehaviour = [](const Component& c) { return c.asBehaviour() != nullptr; };
  for (auto& c : components)
    if (c.alive() && !c->attached_ && !isBehaviour(*c)) {
      c->attached_ = true;
      c->attached();
      if (c.alive()) c->refreshActive(false);
    }
  for (auto& c : components)
    if (c.alive() && !c->attached_) {
      c->attached_ = true;
      c->attached();
    }
  for (auto& c : components)
    if (c.alive()) c->refreshActive(false);
}

std::vector<SceneObject*> World::findAll(std::string_view name, bool activeOnly) const {
  std::vector<SceneObject*> out;
  auto visit = [&](auto& self, SceneObject& o) -> void {
    if (!o.live_) return;
    if (o.name_ == name && (!activeOnly || o.activeInHierarchy_)) out.push_back(&o);
    for (const auto& ch : o.children_) self(self, *ch);
  };
  for (const auto& r : roots_) visit(visit, *r);
  return out;
}

SceneObject* World::find(std::string_view name) const {
  auto all = findAll(name, true);
  return all.empty() ? nullptr : all.front();
}

void World::queueDestroy(SceneObject& obj) { destroyQueue_.emplace_back(&obj); }

void World::processDestroys() {
  // A hook run while freeing may destroy more objects; those are freed in this same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    Ref<SceneObject> r = destroyQueue_[i];
    if (r.alive()) freeObject(*r);
  }
  destroyQueue_.clear();
}

void World::freeObject(SceneObject& obj) {
  // Disable first (onDisabled on the active behaviours, sequences stopped), as the mobile engines do, then let
  // the built-in components leave their systems, then free the tree.
  if (obj.live_ && obj.activeInHierarchy_) {
    auto changed = scratchObjects_.borrow();
    obj.propagateActive(false, *changed);
    SceneObject::applyActivity(*this, *changed);
  }
  Ref<SceneObject> self(&obj);
  if (!self.alive()) return;  // a hook above freed it already
  auto all = scratchComponents_.borrow();
  auto collect = [&](auto& rec, SceneObject& o) -> void {
    for (const auto& c : o.components_) all->emplace_back(c.get());
    for (const auto& ch : o.children_) rec(rec, *ch);
  };
  collect(collect, obj);
  for (auto& c : *all)
    if (c.alive() && c->attached_) c->detaching();
  if (!self.alive()) return;

  auto& siblings = obj.parent_ ? obj.parent_->children_ : roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &obj; });
  ENGINE_ASSERT(it != siblings.end(), "World: destroyed object not found under its parent");
  std::unique_ptr<SceneObject> doomed = std::move(*it);
  siblings.erase(it);
  doomed.reset();
  ++hierarchyVersion_;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int index) {
  ENGINE_ASSERT(index >= 0 && size_t(index) < scenes_.size(),
                "World::loadSceneAsync: no scene with that number in the scene list");
  auto op = std::make_shared<SceneLoad>();
  op->index = index;
  pendingLoads_.push_back(op);
  return op;
}

void World::loadScene(int index) {
  ENGINE_ASSERT(index >= 0 && size_t(index) < scenes_.size(),
                "World::loadScene: no scene with that number in the scene list");
  buildScene(index);
}

void World::processSceneLoad() {
  if (pendingLoads_.empty()) return;
  // One load per frame: the latest request decides the scene, and every operation asked for completes with it,
  // so that nothing waits for ever on a request that a later one overrode. A request made by the new scene's
  // hooks is for the next frame.
  std::vector<std::shared_ptr<SceneLoad>> ops;
  ops.swap(pendingLoads_);
  buildScene(ops.back()->index);
  for (auto& op : ops) op->done = true;
}

void World::buildScene(int index) {
  // Free every root that does not survive scene loads, then build the new scene as one batch: all its objects
  // exist before the first onCreated runs, as in a scene file.
  std::vector<Ref<SceneObject>> doomed;
  for (const auto& r : roots_)
    if (!r->keepAcrossLoads_) doomed.emplace_back(r.get());
  for (auto& r : doomed) {
    if (!r.alive()) continue;
    r->markDestroyPending();
    freeObject(*r);
  }
  activeScene_ = index;
  beginConstruction();
  scenes_[size_t(index)].build(*this);
  endConstruction();
}

void World::enlist(Behaviour& b) {
  if (!b.firstFrameDone_) {
    if (!b.firstFramePending_) {
      b.firstFramePending_ = true;
      firstFramePending_.emplace_back(&b);
    }
    return;
  }
  dispatch_.add(b, b.dispatchSlot_);
}

void World::delist(Behaviour& b) { dispatch_.remove(b.dispatchSlot_); }

void World::compactDispatch() {
  dispatch_.compact([](Behaviour& b) -> ListSlot& { return b.dispatchSlot_; });
}

void World::runFirstFrames() {
  if (firstFramePending_.empty()) {
    frameEnd_ = dispatch_.size();
    return;
  }
  // Swapped with a kept buffer, so that neither list is made anew for each behaviour enabled during play.
  std::vector<Ref<Behaviour>>& batch = firstFrameBatch_;
  batch.swap(firstFramePending_);
  // The behaviours that get their first frame now join the dispatch before any onFirstFrame runs, and this
  // frame's passes end after them: whatever one of their hooks enables joins behind and starts next frame.
  for (auto& r : batch) {
    if (!r.alive()) continue;
    Behaviour& b = *r;
    b.firstFramePending_ = false;
    if (b.firstFrameDone_ || !b.isActiveAndEnabled()) continue;  // enlisted again when next enabled
    // Marked for destruction before its first frame (a later copy of a single instance removes itself while it is
    // created): it never starts, as in the mobile engines, so it hears no first frame, step or frame call.
    if (b.object().isDestroyed()) continue;
    dispatch_.add(b, b.dispatchSlot_);
  }
  frameEnd_ = dispatch_.size();
  for (auto& r : batch) {
    // One switched off by an earlier onFirstFrame left the dispatch again; it is queued anew when next enabled.
    if (!r.alive() || r->firstFrameDone_ || !r->dispatchSlot_.listed()) continue;
    r->firstFrameDone_ = true;
    r->onFirstFrame();
  }
  batch.clear();
}

void World::stepFrame() {
  ENGINE_ASSERT(!shutDown_, "World::stepFrame after shutdown");
  const int steps = clock_.advanceFrame();
  input_.sample();
  runFirstFrames();
  for (int s = 0; s < steps; ++s) {
    dispatchPass<&Behaviour::onPhysicsStep>();
    for (EngineSystem* sys : snapshotSystems()) sys->physicsStep(FrameClock::kPhysicsStepSeconds);
  }
  dispatchPass<&Behaviour::onFrame>();
  for (EngineSystem* sys : snapshotSystems()) sys->frameUpdate(FrameClock::kFrameSeconds);
  scheduler_.resumeDue();
  processDestroys();
  processSceneLoad();
  compactDispatch();
  frameEnd_ = dispatch_.size();
}

const std::vector<EngineSystem*>& World::snapshotSystems() {
  // A hook run by a system may create another system (a template with the first animator of the game, say);
  // iterating a copy keeps that safe. The copy's storage is reused, so this allocates nothing in steady state.
  systemSnapshot_.clear();
  for (auto& entry : systems_) systemSnapshot_.push_back(entry.second.get());
  return systemSnapshot_;
}

void World::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Running behaviours only, each re-checked before its call: a quit hook may switch others off.
  std::vector<Ref<Behaviour>> running;
  for (Behaviour* b : findAllOfType<Behaviour>(true))
    if (b->isActiveAndEnabled()) running.emplace_back(b);
  for (auto& r : running)
    if (r.alive() && r->isActiveAndEnabled()) r->onQuit();
}

}  // namespace engine
