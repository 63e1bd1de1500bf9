#include "content/content.h"

#include "content/ads_content.h"
#include "content/economy.h"
#include "content/gameplay_screen.h"
#include "content/menu_screens.h"
#include "core/GameManager.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "core/StoreManager.h"
#include "core/VideoSplashScreen.h"
#include "engine/audio/audio.h"

namespace content {

const engine::GameClips& gameClips() {
  // Made once per process: every world of a test run shares the same immutable clips, whose samples are made on
  // first use (the headless game never needs them).
  static const engine::GameClips kClips = engine::GameClips::deferred();
  return kClips;
}

namespace {

using engine::SceneObject;

engine::AudioSource& addSource(SceneObject& parent, const char* name, bool loop) {
  auto& source = parent.addChild(name).addComponent<engine::AudioSource>();
  source.setLoop(loop);
  return source;
}

void buildStartupScene(engine::World& world) {
  world.createObject("GameManager").addComponent<game::GameManager>();
  addAdsManager(world);
  world.createObject("VideoSplash").addComponent<game::VideoSplashScreen>();
}

void buildMainScene(engine::World& world) {
  // Order matters: the router builds the main menu when it is created and plays music through the sound
  // manager, so the sound manager comes first.
  SceneObject& soundObj = world.createObject("SoundManager");
  auto& sound = soundObj.addComponent<game::SoundManager>();
  const engine::GameClips& c = gameClips();
  sound.ButtonSoundAudioClip = c.click;
  sound.LevelCompleteClip = c.levelComplete;
  sound.LevelFailClip = c.levelFailed;
  sound.MenuMusicClip = c.menuMusic;
  sound.GameplayMusicClip = c.gameplayMusic;
  sound.ButtonAudioSource = addSource(soundObj, "ButtonAudioSource", false);
  sound.LevelCompleteAudioSource = addSource(soundObj, "LevelCompleteAudioSource", false);
  sound.LevelFailAudioSource = addSource(soundObj, "LevelFailAudioSource", false);
  sound.GameMusicAudioSource = addSource(soundObj, "GameMusicAudioSource", true);

  auto& wallet = world.createObject("StoreManager").addComponent<game::StoreManager>();
  wallet.RewardPerLevel = kRewardPerLevel;
  wallet.CostOfProduct = kCostOfProduct;
  wallet.VideoReward = kVideoReward;

  SceneObject& stage = buildCharacterStage(world);

  SceneObject& routerObj = world.createObject("MenuHandler");
  auto& router = routerObj.addComponent<game::MenuHandler>();
  router.MainMenuCanvas = mainMenuScreen();
  router.GameplayCanvas = gameplayScreen();
  router.CharacterSelection = stage;
}

}  // namespace

void prepareSounds() { gameClips().prepare(); }

void install(engine::World& world) {
  world.resources().add(loadingScreen());
  world.resources().add(dialogPopup());
  world.setSceneList(
      {{"Startup", buildStartupScene}, {"Main", buildMainScene}, {"AdsTestPanel", buildAdsTestPanelScene}});
}

}  // namespace content
