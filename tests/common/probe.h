// A behaviour that records every hook it receives, for lifecycle and frame-order tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace testing_support {

// Shared journal of "<name>.<hook>" entries, in call order.
using Journal = std::vector<std::string>;

class Probe : public engine::Behaviour {
 public:
  Probe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

  void onCreated() override { note("created"); }
  void onEnabled() override { note("enabled"); }
  void onDisabled() override { note("disabled"); }
  void onFirstFrame() override { note("first"); }
  void onFrame() override {
    note("frame");
    if (onFrameDo) onFrameDo(*this);
  }
  void onPhysicsStep() override { note("physics"); }
  void onQuit() override { note("quit"); }

  // Optional action run inside onFrame (after recording), to change the scene from a hook.
  std::function<void(Probe&)> onFrameDo;
  // Records into the journal from outside a hook (sequences, system hooks).
  void note(const std::string& what) { journal_->push_back(label_ + "." + what); }
  using engine::Behaviour::startSequence;

 private:
  Journal* journal_;
  std::string label_;
};

// The entries of `journal` that belong to `label` or match `hook` (use "" for any).
Journal filtered(const Journal& journal, const std::string& label, const std::string& hook = "");

}  // namespace testing_support
