// The World: one running game. It owns the scene tree, the frame loop and its clock, the timed sequences, input,
// the log, named resources, the scene list and the engine systems (collision, navigation, animation, tweens,
// audio, interface), and gives the game's platform services to whoever asks.
//
// Frame order (the same headless and on the desktop; docs/architecture.md explains each step):
//   1. input sampled
//   2. onFirstFrame of behaviours enabled since the last frame (one enabled after this starts next frame)
//   3. each physics step due (every 0.02 s): onPhysicsStep, then the systems' physics step (trigger volumes)
//   4. onFrame
//   5. the systems' frame update (navigation agents, animators, tweens, audio, widget animations)
//   6. timed sequences whose wait is over resume
//   7. deferred destructions
//   8. a requested scene load (the latest of the frame's requests)
// Nothing reads real time here: a runner calls stepFrame() as often as its clock says (headless: exactly).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/template.h"

namespace engine {

// An engine module that runs inside the frame loop. Created on first use by World::system<T>(), one per world.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Systems run in ascending order; ties in creation order.
  virtual int order() const { return 0; }
  virtual void physicsStep(double /*dt*/) {}
  virtual void frameUpdate(double /*dt*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  FrameClock& clock() { return clock_; }
  const FrameClock& clock() const { return clock_; }
  double time() const { return clock_.time(); }
  uint64_t frame() const { return clock_.frame(); }
  Scheduler& scheduler() { return scheduler_; }
  Input& input() { return input_; }
  Log& log() { return log_; }
  Resources& resources() { return resources_; }

  // --- objects
  // A new, empty, active object (a root when parent is null). Inside a template build it joins that tree.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Builds the template's tree at this pose, then runs the lifecycle: onCreated on every behaviour in tree order,
  // then onEnabled on each active one.
  SceneObject& instantiate(const Template& t, Vec3 position = {}, Quat rotation = {}, SceneObject* parent = nullptr);
  SceneObject& instantiate(const TemplateRef& t, Vec3 position = {}, Quat rotation = {}, SceneObject* parent = nullptr);
  // Deferred to the end of the frame (see SceneObject::destroy).
  void destroy(SceneObject& object) { object.destroy(); }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Live objects named `name` in tree order (activeOnly: those active in the hierarchy).
  std::vector<SceneObject*> findAll(std::string_view name, bool activeOnly) const;
  // The first live, active object of that name, or null.
  SceneObject* find(std::string_view name) const;
  // Every live behaviour of type T in tree order.
  template <class T>
  std::vector<T*> findAllOfType(bool activeOnly = true) const;

  // --- scenes (by number in the scene list)
  void setSceneList(std::vector<SceneDef> scenes) { scenes_ = std::move(scenes); }
  // Replaces the scene at the end of this frame: every root not kept across loads is freed, then the scene is
  // built. The returned operation is done from then on. Of several requests in one frame the latest decides the
  // scene, and all of them are done once it is built.
  std::shared_ptr<SceneLoad> loadSceneAsync(int index);
  // Replaces the scene now (start-up, tests); not from inside a frame's hooks.
  void loadScene(int index);
  int activeScene() const { return activeScene_; }
  size_t sceneCount() const { return scenes_.size(); }

  // --- the frame loop
  void stepFrame();
  void stepFrames(int count) {
    for (int i = 0; i < count; ++i) stepFrame();
  }
  // The application asks to quit; the runner sees it after the frame and calls shutdown().
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // onQuit on every running (active and enabled) behaviour, in tree order. The objects are freed with the World.
  void shutdown();

  // --- engine systems and platform services
  template <class T>
  T& system();
  template <class T>
  T* findSystem() const;
  // Platform services are provided by the runner (headless or desktop) and looked up by type.
  template <class T>
  void provide(T* service);
  template <class T>
  T& service() const;
  template <class T>
  T* findService() const;

  // Changes whenever an object is re-parented, gains a component or is freed: systems that cache what they found
  // by walking the tree (a collider's rigid body) look again only when it has moved on.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  // Changes whenever any transform or tag is set, or the tree changes: a system that mirrors poses (collision)
  // can skip a pass over its objects when nothing has moved since the last one.
  uint64_t sceneVersion() const { return sceneVersion_ + hierarchyVersion_; }

  // Number of behaviours that receive onFrame (for benchmarks and the debug overlay).
  size_t dispatchCount() const { return dispatch_.count(); }
  // Step 4 of the frame alone: onFrame on every behaviour that was running when the frame began. stepFrame()
  // calls it; it is public so that a benchmark can hold the dispatch against a plain loop of calls.
  void runFrameCalls() { dispatchPass<&Behaviour::onFrame>(); }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Behaviour;

  SceneObject& adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent);
  void beginConstruction() { ++constructionDepth_; }
  void endConstruction();
  void goLive(const std::vector<SceneObject*>& subtreeRoots);
  void queueDestroy(SceneObject& obj);
  void processDestroys();
  void freeObject(SceneObject& obj);
  void processSceneLoad();
  void buildScene(int index);
  void runFirstFrames();
  void enlist(Behaviour& b);
  void delist(Behaviour& b);
  void compactDispatch();
  // Calls `hook` on every behaviour listed when the frame's passes began (frameEnd_). A behaviour enabled at any
  // point of the frame (in onFirstFrame, a physics step, a trigger call, onFrame) joins behind that mark and
  // starts in the next frame; one disabled during a pass leaves a hole that is skipped.
  // The hook is a template argument so that each pass compiles to a plain virtual call.
  template <void (Behaviour::*Hook)()>
  void dispatchPass() {
    // Behaviours live wherever their objects were allocated; fetching a few ahead hides most of the cache misses
    // that walking thousands of them would otherwise cost (the loop is otherwise as cheap as a vector of calls).
    constexpr size_t kAhead = 8;
    const size_t n = frameEnd_;
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < dispatch_.size()) __builtin_prefetch(dispatch_[i + kAhead]);
      if (Behaviour* b = dispatch_[i]) (b->*Hook)();
    }
  }
  const std::vector<EngineSystem*>& snapshotSystems();

  FrameClock clock_;
  Log log_;
  Input input_;
  Resources resources_{log_};
  Scheduler scheduler_{clock_};
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  MemberList<Behaviour> dispatch_;  // behaviours that get onPhysicsStep/onFrame
  // The dispatch slots this frame's passes walk: set once the frame's first frames have joined, and at the end
  // of the frame after compaction (so a benchmark calling runFrameCalls between frames walks them all).
  size_t frameEnd_ = 0;
  std::vector<Ref<Behaviour>> firstFramePending_;
  int constructionDepth_ = 0;
  std::vector<SceneObject*> pendingLive_;
  std::vector<SceneDef> scenes_;
  int activeScene_ = -1;
  std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;  // asked for this frame; the last one decides
  uint64_t hierarchyVersion_ = 0;
  uint64_t sceneVersion_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool tearingDown_ = false;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  std::vector<EngineSystem*> systemSnapshot_;
  std::vector<std::pair<std::type_index, void*>> services_;
};

template <class T>
std::vector<T*> World::findAllOfType(bool activeOnly) const {
  std::vector<T*> out;
  for (const auto& r : roots_) {
    if (!r->live_) continue;
    for (T* t : r->getComponentsInChildren<T>(!activeOnly)) out.push_back(t);
  }
  return out;
}

template <class T>
T& World::system() {
  static_assert(std::is_base_of_v<EngineSystem, T>, "World::system<T>: T must derive from engine::EngineSystem");
  if (T* s = findSystem<T>()) return *s;
  auto created = std::make_unique<T>(*this);
  T& ref = *created;
  auto it = systems_.begin();
  while (it != systems_.end() && it->second->order() <= ref.order()) ++it;
  systems_.emplace(it, std::type_index(typeid(T)), std::move(created));
  return ref;
}

template <class T>
T* World::findSystem() const {
  for (const auto& [type, s] : systems_)
    if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
  return nullptr;
}

template <class T>
void World::provide(T* service) {
  for (auto& [type, p] : services_)
    if (type == std::type_index(typeid(T))) {
      p = service;
      return;
    }
  services_.emplace_back(std::type_index(typeid(T)), service);
}

template <class T>
T* World::findService() const {
  for (const auto& [type, p] : services_)
    if (type == std::type_index(typeid(T))) return static_cast<T*>(p);
  return nullptr;
}

template <class T>
T& World::service() const {
  T* s = findService<T>();
  ENGINE_ASSERT(s, "World::service<T>: no such platform service was provided; the runner must provide it");
  return *s;
}

}  // namespace engine
