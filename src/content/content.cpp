#include "content/content.h"

#include "content/ads_content.h"
#include "content/economy.h"
#include "content/gameplay_screen.h"
#include "content/menu_screens.h"
#include "content/ui_kit.h"
#include "core/GameManager.h"
#include "core/LoadingHandler.h"
#include "core/MenuHandler.h"
#include "core/SoundManager.h"
#include "core/StoreManager.h"
#include "core/VideoSplashScreen.h"
#include "engine/audio/audio.h"

namespace content {

namespace {

using engine::SceneObject;

// Synthesised once per process: every world of a test run shares the same immutable clips.
const engine::GameClips& clips() {
  static const engine::GameClips kClips = engine::GameClips::synthesise();
  return kClips;
}

// Canvas sort orders: screens stay at the default 0, under the loading cover; popups (content/menu_screens.h) go
// over everything.
constexpr int kLoadingLayer = 100;

engine::TemplateRef loadingScreen() {
  return engine::makeTemplate("Loading-Screen", [](SceneObject& root) {
    makeCanvas(root, kLoadingLayer);
    SceneObject& cover = root.addChild("Background");
    place(cover, 0, 0, 1, 1);
    cover.addComponent<engine::Image>().raycastTarget = true;  // swallows clicks while the change is covered
    addLabel(root, "LoadingText", "Loading...", 0.3f, 0.45f, 0.7f, 0.55f, 64);
    SceneObject& bar = root.addChild("ProgressBar");
    place(bar, 0.2f, 0.3f, 0.8f, 0.34f);
    auto& progress = bar.addComponent<engine::ProgressIndicator>();
    progress.fillSpeed = float(1.0 / game::LoadingHandler::kCoverSeconds);  // full as the cover ends
    root.addComponent<game::LoadingHandler>().ProgressBar = progress;
  });
}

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
  const engine::GameClips& c = clips();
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

void install(engine::World& world) {
  world.resources().add(loadingScreen());
  world.resources().add(dialogPopup());
  world.setSceneList(
      {{"Startup", buildStartupScene}, {"Main", buildMainScene}, {"AdsTestPanel", buildAdsTestPanelScene}});
}

}  // namespace content
