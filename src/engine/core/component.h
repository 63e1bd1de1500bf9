// Components: what a scene object is made of. Behaviours are the game's logic; the engine's built-in kinds
// (collider, navigation agent, animator, audio source, interface widgets) are components too.
//
// A component is "effectively active" when it is enabled and its object is active in the hierarchy. The engine
// tells each component when that changes (activeChanged); a behaviour turns it into the game-facing hooks. The
// order of the hooks is written in docs/architecture.md and tested with a recording probe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component_pool.h"
#include "engine/core/handle.h"
#include "engine/core/member_list.h"
#include "engine/core/sequence.h"

namespace engine {

class SceneObject;
class World;
class Collider;
class Behaviour;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Components are packed by size (see component_pool.h); the sized delete returns each block to its class.
  static void* operator new(std::size_t size) { return component_pool::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { component_pool::release(block, size); }

  SceneObject& object() const { return *object_; }
  World& world() const;
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and the object active in the hierarchy.
  bool isActiveAndEnabled() const { return effectiveActive_; }

  // A readable kind name for debug views ("Button", "GameManager"); defaults to the demangled type name.
  virtual std::string kindName() const;

  // This component as a behaviour, or null: the engine asks on hot paths (volume calls, activation), where a
  // dynamic_cast would compare type names.
  virtual Behaviour* asBehaviour() { return nullptr; }
  const Behaviour* asBehaviour() const { return const_cast<Component*>(this)->asBehaviour(); }

 protected:
  // Engine-internal notifications, in the order the World calls them.
  virtual void attached() {}  // after construction (for a template: once the tree is built)
  virtual void activeChanged(bool /*nowActive*/, bool /*objectChanged*/) {}
  virtual void detaching() {}  // just before the component is freed

 private:
  friend class SceneObject;
  friend class World;
  void refreshActive(bool objectChanged);

  SceneObject* object_ = nullptr;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  bool enabled_ = true;
  bool effectiveActive_ = false;
  bool attached_ = false;
};

// Base of the game's behaviours. Override the hooks you need; each is called on the main thread, at the
// moment docs/architecture.md gives.
class Behaviour : public Component {
 public:
  Behaviour* asBehaviour() final { return this; }

  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onDisabled() {}
  virtual void onFirstFrame() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onVolumeEnter(Collider& /*other*/) {}
  virtual void onVolumeStay(Collider& /*other*/) {}
  virtual void onVolumeExit(Collider& /*other*/) {}
  virtual void onQuit() {}

  // Runs `seq` now up to its first wait; it then belongs to this behaviour. Refused (logged, empty id) while
  // the object is inactive. The name is interned (see Scheduler::start): starting under a name seen before
  // allocates nothing.
  SequenceId startSequence(std::string_view name, Sequence seq);
  void stopSequence(SequenceId id);
  void stopAllSequences();

 protected:
  void attached() override;
  void activeChanged(bool nowActive, bool objectChanged) override;
  void detaching() override;

 private:
  friend class World;
  bool created_ = false;
  bool firstFrameDone_ = false;
  bool firstFramePending_ = false;
  ListSlot dispatchSlot_;  // in the World's dispatch list while running
  // Sequences of this behaviour the scheduler holds: deactivating or freeing a level stops every behaviour's
  // sequences, and most behaviours have none, so stopping them costs no search.
  uint32_t liveSequences_ = 0;
  friend class Scheduler;
};

}  // namespace engine
