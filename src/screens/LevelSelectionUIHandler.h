// Level selection: one button per level, playable once unlocked; a level button starts its level through the
// screen router. Also carries the rewarded-video button that unlocks one more level (hidden once all ten are
// unlocked) and the operation that does the unlocking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
class AudioSource;
class Button;
class Label;
}

namespace game {

class LevelSelectionUIHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> BackBtn;
  engine::Ref<engine::Button> RewardedBtn;
  // Index = zero-based level. Each starts locked (not interactable, its lock overlay, child 1, shown); only the
  // router's InitLevelSelection unlocks them, and nothing locks one again.
  std::vector<engine::Ref<engine::Button>> Levels;
  // A line over the levels that says what just happened: a level unlocked, or what unlocks the tile tapped.
  engine::Ref<engine::SceneObject> Notice;
  engine::Ref<engine::Label> NoticeText;
  engine::Ref<engine::AudioSource> UnlockSound;
  engine::Ref<engine::AudioSource> LockedSound;
  static constexpr double kNoticeSeconds = 2.5;

  // Bound in the template to each level button's click with its own index. Plays no sound of its own.
  void PlayLevel(int Level);
  // One more level playable at once; stored and flushed. No upper bound of its own: RewardedBtn, its usual
  // caller, is hidden once the stored count is exactly the number of levels.
  void UnlockNextLevel();
  // A tap on a locked level's tile (on its lock): the tile shakes and the notice says what unlocks it.
  void LockedLevelTapped(int Level);

  void onCreated() override;
  void onFirstFrame() override;

 private:
  engine::Sequence CheckLevelsUnlockedState();
  void Announce(const std::string& text);
  engine::Sequence HideNotice(uint64_t serial);
  engine::Sequence Shake(engine::Ref<engine::SceneObject> tile);
  uint64_t notices_ = 0;
};

}  // namespace game
