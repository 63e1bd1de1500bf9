// Scene objects: named, tagged nodes of the scene tree with a transform and components.
//
// Objects are owned by their parent (roots by the World) and referred to with Ref<SceneObject>. "Active" has
// two meanings, as in the mobile engines: activeSelf is the object's own flag; activeInHierarchy is true when
// the object and all its ancestors are active, and is what decides whether its components run.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class World;

class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  // --- identity
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    touched();
  }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // --- activity
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Calls onEnabled / onDisabled at once on the behaviours whose state changes, in tree order. Deactivating
  // also stops the timed sequences of every behaviour of the subtree, disabled ones included.
  void setActive(bool active);
  // Marked for destruction at the end of this frame.
  bool isDestroyed() const { return destroyPending_; }
  // Deferred to the end of the frame: the subtree is then disabled and freed.
  void destroy();

  // --- hierarchy
  SceneObject* parent() const { return parent_; }
  SceneObject& root();
  size_t childCount() const { return children_.size(); }
  SceneObject& child(size_t index) const;
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Creates a child (during template construction no hooks run until the tree is complete).
  SceneObject& addChild(std::string name);
  // Re-parents this object (nullptr: becomes a root). keepWorldPose keeps its world position and rotation. An
  // object marked for destruction is still freed at the end of the frame wherever it goes; one moved under a
  // marked parent is marked too.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  // Direct child by name, or a path "A/B/C" below this object. Inactive objects are found too.
  SceneObject* find(std::string_view path) const;
  // Survives scene loads by number (applies to the object's root, as only roots can).
  void keepAcrossSceneLoads();
  bool keptAcrossSceneLoads() const { return keepAcrossLoads_; }

  // --- transform (local values are relative to the parent)
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    touched();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    touched();
  }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    touched();
  }
  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  // World scale, ignoring the shear that rotated non-uniform parents would add.
  Vec3 lossyScale() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 forward() const { return rotation() * Vec3::forward(); }

  // --- components
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  Component& attach(std::unique_ptr<Component> c);
  // Counts a change of a transform or a tag in the World's scene version. Setters that write the value already
  // held count nothing, so agents standing still and clips that have ended leave the version alone.
  void touched();
  void propagateActive(bool parentActive, std::vector<SceneObject*>& changed);
  // After propagateActive: stops the sequences on the objects that went inactive, then tells their components.
  static void applyActivity(World& world, const std::vector<SceneObject*>& changed);
  void markDestroyPending();

  World* world_;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object enters the live scene
  bool destroyPending_ = false;
  bool keepAcrossLoads_ = false;
  bool live_ = false;  // part of the live scene (hooks run); false while a template is built
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
};

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from engine::Component");
  static_assert(alignof(T) <= alignof(std::max_align_t),
                "addComponent<T>: component storage gives ordinary alignment; keep over-aligned data in a member "
                "allocated on its own");
  return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (const auto& ch : children_)
    if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto visit = [&](auto& self, const SceneObject& o) -> void {
    if (!includeInactive && !o.activeInHierarchy_ && o.live_) return;
    for (const auto& c : o.components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : o.children_) self(self, *ch);
  };
  visit(visit, *this);
  return out;
}

}  // namespace engine
