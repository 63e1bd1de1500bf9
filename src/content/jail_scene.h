// The jail scene an arrest shows: a cell with the arrested agent's figure at its bars and the officer who brought
// them in on guard beside it. The desk switches the scene's object on when it shows the jail view and off 6.5 s
// later; when and for how long are the desk's. The scene decides only how it looks meanwhile (JailScene):
//
//  - Nothing shows while the arrested agent is still where the player last saw it: a passenger waits out the
//    1.1 s before it vanishes at the desk or in the body scanner, a car pulls away from the desk. A person is
//    never seen twice, standing at the desk and sitting in the cell.
//  - Then the scene grows out of the floor in kJailPopSeconds, overshooting a little as a pop does, and in the
//    last kJailPopSeconds before the desk hides it shrinks back into the floor.
//
// Frame of the scene: the cell's front (its bars) faces +z, towards the player; the guard stands on the cell's
// +x side, which is the player's left when the front faces them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "content/level_models.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace content {

// How long the desk shows a jail view once it has switched it on (the desk's own timing, which the scene follows).
constexpr double kJailViewSeconds = 6.5;
// How long the scene takes to grow in and to shrink out; it is gone kJailGoneEarlySeconds before the desk hides it,
// so that the last frames drawn of the view show no leftover speck of it.
constexpr double kJailPopSeconds = 0.4;
constexpr double kJailGoneEarlySeconds = 0.05;
// The scene shows once the agent is this far from where it stood when the view began, or gone from the scene...
constexpr float kJailLeftDistance = 2.0f;
// ...and at the latest this long after the view began (a car is removed within 3 s of being sent off).
constexpr double kJailRevealLatestSeconds = 3.0;
// The scale of the scene while hidden (its pieces are not drawn then): never zero, as the renderer inverts each
// piece's matrix.
constexpr float kJailHiddenScale = 0.001f;

// The scene's scale `sinceShown` seconds after the desk switched it on, `sinceRevealed` seconds after the agent
// left (negative: not yet). Pure, so that the curve can be checked on its own.
float jailSceneScale(double sinceShown, double sinceRevealed);

class JailScene : public engine::Behaviour {
 public:
  // The agent whose figure the cell holds; empty for a cell with nobody in it, which shows at once.
  engine::Ref<engine::SceneObject> occupant;

  // When the view began and when the agent left, in game seconds (revealedAt < 0: not yet).
  double shownAt() const { return shownAt_; }
  double revealedAt() const { return revealedAt_; }

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  bool occupantHasLeft() const;
  void apply();
  void setDrawn(bool drawn);

  double shownAt_ = 0;
  double revealedAt_ = -1;
  engine::Vec3 occupantStart_;
  bool drawn_ = true;
  std::vector<engine::Ref<engine::MeshRenderer>> pieces_;
};

// Where the guard stands and how big it is drawn: at a passenger's height (the stage draws the officers a size
// larger). kGuardRoom is the box, in the scene's frame, that every officer fits in (with a dog, a torch or a
// clipboard): the validator keeps it clear of walls as it does the cell.
constexpr engine::Vec3 kGuardSpot{1.85f, 0, 0.3f};
constexpr float kGuardScale = 0.8f;
constexpr engine::Vec3 kGuardRoomSize{1.3f, 2.0f, 1.5f};
constexpr engine::Vec3 kGuardRoomCentre{kGuardSpot.x, 1.0f, kGuardSpot.z + 0.1f};

// The jail scene on `jail` (placed, and switched off by the caller): the cell, "Occupant" (the figure in `look`,
// gripping the bars; none when `look` is null) and "Escort" (officer `officer`, facing out of the cell's front),
// with the JailScene that shows them, watching `occupantAgent`.
void buildJailScene(engine::SceneObject& jail, const PersonLook* look, std::size_t officer,
                    engine::Ref<engine::SceneObject> occupantAgent);

// The boxes the scene takes up in its own frame (size, centre): the cell and the guard's room. Nothing solid of a
// level may reach into them.
std::vector<std::pair<engine::Vec3, engine::Vec3>> jailSceneBoxes();

}  // namespace content
