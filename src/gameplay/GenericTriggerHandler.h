// A trigger relay: runs its action lists when a collider that matches a tag, or a given behaviour, enters,
// stays in or leaves its object's trigger volume. Levels wire it in their templates.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "gameplay/ActionList.h"

namespace game {

class GenericTriggerHandler : public engine::Behaviour {
 public:
  bool isInRoot = false;  // test the collider's root object instead of its own
  bool withTag = false;
  bool withBehaviour = false;
  engine::Ref<engine::Behaviour> CollisionWith;
  std::string CollisionTag;
  ActionList onEnterActions;
  ActionList onStayActions;
  ActionList onExitActions;

  void onVolumeEnter(engine::Collider& other) override;
  void onVolumeStay(engine::Collider& other) override;
  void onVolumeExit(engine::Collider& other) override;

 private:
  void Relay(engine::Collider& other, const ActionList& actions);
};

}  // namespace game
