// The game's content: the scene list (start-up scene 0, main scene 1) and the named resources, wired from the
// game's classes with the values a scene editor would hold.
#pragma once

#include "engine/audio/game_clips.h"
#include "engine/core/world.h"

namespace content {

// Scene numbers of the scene list.
constexpr int kStartupScene = 0;
constexpr int kMainScene = 1;
constexpr int kAdsTestPanelScene = 2;  // a start-up scene of its own: `checkpoint --ads-test-panel`

// The game's sound clips, made once per process and shared by every world.
const engine::GameClips& gameClips();

// Registers the scene list and the named resources ("Loading-Screen", "Dialoug Popup") on `world`.
void install(engine::World& world);

// Makes the samples of the game's clips now (they are otherwise made on their first play): a platform with a
// sound device calls it at start-up. The clips are shared by every world of the process.
void prepareSounds();

}  // namespace content
