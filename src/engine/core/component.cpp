#include "engine/core/component.h"

#include <cxxabi.h>

#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() { life_->alive = false; }

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (attached_) refreshActive(false);
}

void Component::refreshActive(bool objectChanged) {
  const bool now = attached_ && enabled_ && object_->live_ && object_->activeInHierarchy_;
  if (now == effectiveActive_) return;
  effectiveActive_ = now;
  activeChanged(now, objectChanged);
}

std::string Component::kindName() const {
  int status = 0;
  const char* mangled = typeid(*this).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  if (auto pos = out.rfind("::"); pos != std::string::npos) out = out.substr(pos + 2);
  return out;
}

void Behaviour::attached() {
  created_ = true;
  onCreated();
}

void Behaviour::activeChanged(bool nowActive, bool /*objectChanged*/) {
  World& w = world();
  if (nowActive) {
    w.enlist(*this);
    onEnabled();
  } else {
    w.delist(*this);
    // Only deactivating the object stops its sequences (SceneObject::applyActivity does it for the whole subtree,
    // disabled behaviours included); disabling the behaviour alone does not (as in the mobile engines), so a
    // behaviour may pause its frame calls and keep its timers.
    onDisabled();
  }
}

void Behaviour::detaching() { world().scheduler().stopAll(*this); }

SequenceId Behaviour::startSequence(std::string name, Sequence seq) {
  if (!object().activeInHierarchy()) {
    world().log().warning("Sequence '" + name + "' not started: object '" + object().name() + "' is inactive");
    return {};
  }
  return world().scheduler().start(*this, std::move(name), std::move(seq));
}

void Behaviour::stopSequence(SequenceId id) { world().scheduler().stop(id); }

void Behaviour::stopAllSequences() { world().scheduler().stopAll(*this); }

}  // namespace engine
