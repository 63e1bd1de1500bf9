#include "content/jail_scene.h"

#include <algorithm>

#include "content/officers.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

// Ease out with a small overshoot (a gentler "back" ease than the usual 1.70158, so that the cell barely grows
// past its size: it stands close to the lane's partition).
float popCurve(float t) {
  constexpr float kOvershoot = 1.2f;
  const float u = t - 1;
  return 1 + (kOvershoot + 1) * u * u * u + kOvershoot * u * u;
}

}  // namespace

float jailSceneScale(double sinceShown, double sinceRevealed) {
  if (sinceRevealed < 0) return kJailHiddenScale;
  const double in = std::clamp(sinceRevealed / kJailPopSeconds, 0.0, 1.0);
  const double out = std::clamp((kJailViewSeconds - kJailGoneEarlySeconds - sinceShown) / kJailPopSeconds, 0.0, 1.0);
  // Shrinking out plays the pop backwards: a last small swell, then down into the floor.
  return std::max(kJailHiddenScale, popCurve(float(std::min(in, out))));
}

void JailScene::onCreated() {
  // Listed once, with the level: showing and hiding the scene during play then allocates nothing.
  for (engine::MeshRenderer* r : object().getComponentsInChildren<engine::MeshRenderer>(true)) pieces_.emplace_back(r);
}

void JailScene::onEnabled() {
  shownAt_ = world().time();
  revealedAt_ = -1;
  if (occupant) occupantStart_ = occupant->position();
  // At once, not on the next frame: the frame drawn after the desk's click must not show the cell yet.
  if (occupantHasLeft()) revealedAt_ = shownAt_;
  apply();
}

void JailScene::onDisabled() {
  // Switched off, the scene is as it was built: full size, every piece drawn when it is next switched on.
  object().setLocalScale(engine::Vec3::one());
  setDrawn(true);
}

void JailScene::onFrame() {
  if (revealedAt_ < 0 && (occupantHasLeft() || world().time() - shownAt_ >= kJailRevealLatestSeconds))
    revealedAt_ = world().time();
  apply();
}

bool JailScene::occupantHasLeft() const {
  if (!occupant || !occupant->activeInHierarchy()) return true;
  return engine::distance(occupant->position(), occupantStart_) >= kJailLeftDistance;
}

void JailScene::apply() {
  const double now = world().time();
  const float s = jailSceneScale(now - shownAt_, revealedAt_ < 0 ? -1.0 : now - revealedAt_);
  object().setLocalScale({s, s, s});
  // Shrunk to nothing it is not drawn at all: even a speck of a scene would leave its pieces' soft shadows on the
  // floor.
  setDrawn(s > kJailHiddenScale);
}

void JailScene::setDrawn(bool drawn) {
  if (drawn == drawn_) return;
  drawn_ = drawn;
  for (const engine::Ref<engine::MeshRenderer>& piece : pieces_)
    if (piece) piece->setEnabled(drawn);
}

void buildJailScene(engine::SceneObject& jail, const PersonLook* look, std::size_t officer,
                    engine::Ref<engine::SceneObject> occupantAgent) {
  buildJailCell(jail);
  if (look) {
    // Up at the bars, both hands round them.
    engine::SceneObject& figure = jail.addChild("Occupant");
    figure.setLocalPosition({0, 0, 0.42f});
    buildPerson(figure, *look);
    for (const char* arm : {"LeftArm", "RightArm"})
      if (engine::SceneObject* pivot = figure.find(arm)) pivot->setLocalEulerAngles({-75, 0, 0});
  }
  engine::SceneObject& guard = jail.addChild("Escort");
  guard.setLocalPosition(kGuardSpot);
  guard.setLocalEulerAngles({0, 180, 0});  // an officer's front is its -z
  guard.setLocalScale({kGuardScale, kGuardScale, kGuardScale});
  buildOfficer(guard, officer);
  jail.addComponent<JailScene>().occupant = std::move(occupantAgent);
}

std::vector<std::pair<engine::Vec3, engine::Vec3>> jailSceneBoxes() {
  const ModelInfo& cell = *findModel("jailCell");
  return {{cell.footprint, cell.footprintCentre}, {kGuardRoomSize, kGuardRoomCentre}};
}

}  // namespace content
