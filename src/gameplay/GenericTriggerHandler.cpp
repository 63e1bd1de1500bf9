#include "gameplay/GenericTriggerHandler.h"

#include "engine/collision/collider_component.h"

namespace game {

void GenericTriggerHandler::onVolumeEnter(engine::Collider& other) { Relay(other, onEnterActions); }
void GenericTriggerHandler::onVolumeStay(engine::Collider& other) { Relay(other, onStayActions); }
void GenericTriggerHandler::onVolumeExit(engine::Collider& other) { Relay(other, onExitActions); }

void GenericTriggerHandler::Relay(engine::Collider& other, const ActionList& actions) {
  engine::SceneObject& subject = isInRoot ? other.object().root() : other.object();
  // The two tests are independent: a subject that passes both runs the actions twice, as levels were built
  // expecting.
  if (withTag && subject.tag() == CollisionTag) actions.Invoke();
  if (withBehaviour) {
    engine::Behaviour* first = nullptr;
    for (const auto& c : subject.components())
      if ((first = c->asBehaviour())) break;
    // An empty (or gone) CollisionWith matches a subject that carries no behaviour at all.
    if (first == CollisionWith.get()) actions.Invoke();
  }
}

}  // namespace game
