// Mesh renderers, their shape checks, and the RenderScene list of active ones.
#include "engine/render/mesh_renderer.h"

#include <cmath>
#include <stdexcept>

namespace engine {

// Validates shapes before a renderer stores them, and keeps the scene's list in step with which
// renderers are active. Activation adds a renderer to the list, while deactivation, detaching and
// destruction all go through leaveScene. Each renderer holds its own slot number in sceneIndex_,
// with SIZE_MAX meaning unlisted, so adding and removing need no search and repeating either one
// does nothing.
std::string_view meshKindName(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return "box";
    case MeshKind::Cylinder:
      return "cylinder";
    case MeshKind::Plane:
      return "plane";
    case MeshKind::Capsule:
      return "capsule";
    case MeshKind::Sphere:
      return "sphere";
  }
  return "?";
}

namespace {

bool positive(float v) { return std::isfinite(v) && v > 0; }

void checkShape(const MeshShape& s) {
  const std::string kind(meshKindName(s.kind));
  // MeshShape::plane sets size.y to 0, so a plane's height has to be exempt from the check.
  const bool usesY = s.kind != MeshKind::Plane;
  const bool usesZ = s.kind == MeshKind::Box || s.kind == MeshKind::Plane || s.kind == MeshKind::Sphere;
  if (!positive(s.size.x) || (usesY && !positive(s.size.y)) || (usesZ && !positive(s.size.z)))
    throw std::invalid_argument("MeshRenderer: a " + kind + "'s sizes must be finite and above 0");
  if (!std::isfinite(s.centre.x) || !std::isfinite(s.centre.y) || !std::isfinite(s.centre.z))
    throw std::invalid_argument("MeshRenderer: the " + kind + "'s centre must be finite");
  if (s.kind == MeshKind::Capsule && s.size.y < s.size.x)
    throw std::invalid_argument(
        "MeshRenderer: a capsule's height (size.y) includes its two caps, so it must be at "
        "least its diameter (size.x)");
}

}  // namespace

MeshRenderer::MeshRenderer(MeshShape shape, Material material) : material_(std::move(material)) { setShape(shape); }

MeshRenderer::~MeshRenderer() { leaveScene(); }

void MeshRenderer::setShape(MeshShape shape) {
  checkShape(shape);
  shape_ = shape;
}

void MeshRenderer::activeChanged(bool nowActive, bool /*objectChanged*/) {
  if (nowActive)
    world().system<RenderScene>().add(*this);
  else
    leaveScene();
}

void MeshRenderer::detaching() { leaveScene(); }

void MeshRenderer::leaveScene() {
  if (sceneIndex_ == SIZE_MAX) return;
  // The world may have no scene to leave, in which case only the index is reset.
  if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
  sceneIndex_ = SIZE_MAX;
}

RenderScene::RenderScene(World& /*world*/) {}

void RenderScene::add(MeshRenderer& renderer) {
  if (renderer.sceneIndex_ != SIZE_MAX) return;
  renderer.sceneIndex_ = renderers_.size();
  renderers_.push_back(&renderer);
}

void RenderScene::remove(MeshRenderer& renderer) {
  const size_t at = renderer.sceneIndex_;
  if (at == SIZE_MAX) return;
  // The last entry fills the gap: removing slot 1 of 4 moves slot 3 there and corrects its index.
  // When the renderer is itself the last, these two lines rewrite its own slot, so its index can
  // be cleared only after them.
  renderers_[at] = renderers_.back();
  renderers_[at]->sceneIndex_ = at;
  renderers_.pop_back();
  renderer.sceneIndex_ = SIZE_MAX;
}

}  // namespace engine
