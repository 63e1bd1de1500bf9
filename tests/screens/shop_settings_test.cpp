// The shop's back button and video reward; the settings screen's quality levels, post-processing flag and the two
// volumes, stored and applied.
#include <gtest/gtest.h>

#include "content/economy.h"
#include "core/GameConstants.h"
#include "core/SoundManager.h"
#include "engine/audio/audio_system.h"
#include "platform/headless/headless_application.h"
#include "screens/SimpleRewardedVideoHandler.h"
#include "screens/screen_fixture.h"

namespace {

using game::GameConstants;
using testing_support::ScreenTest;
using State = game::GameManager::GameState;

TEST_F(ScreenTest, EachWatchedVideoInTheShopPaysTheVideoReward) {
  open("ShopBtn");
  const int before = coins();
  auto& video = the<game::SimpleRewardedVideoHandler>("RewardedBtn");
  for (int i = 1; i <= 2; ++i) {
    click("RewardedBtn");
    video.AdsManager_OnRewardedAdShown();
    EXPECT_EQ(coins(), before + i * content::kVideoReward);
  }
  runSeconds(0.5);
  // Two counters are shown (the menu's beneath and the shop's), both refreshed from the one stored balance.
  for (engine::SceneObject* counter : world().findAll("CurrencyText", true))
    EXPECT_EQ(counter->getComponent<engine::Label>()->text(), std::to_string(before + 2 * content::kVideoReward));
  click("BackBtn");
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_EQ(previousState(), State::Shop);
}

class SettingsTest : public ScreenTest {
 protected:
  engine::AudioSystem& audio() { return world().system<engine::AudioSystem>(); }
  float musicVolume() { return game::SoundManager::soundManager->GameMusicAudioSource->volume(); }
  int quality() { return session().application().qualityLevel(); }
  void set(const char* target, const nlohmann::json& value) {
    const nlohmann::json reply = ask({{"op", "set"}, {"target", target}, {"value", value}});
    EXPECT_TRUE(reply["ok"]) << target << ": " << reply.dump();
  }
};

TEST_F(SettingsTest, FirstOpeningStoresNothingAndLeavesTheMusicAtFullVolume) {
  open("SettingsBtn");
  EXPECT_TRUE(sounds() == std::vector<std::string>{"click"});  // the button's own, nothing from the sliders
  EXPECT_FLOAT_EQ(the<engine::Slider>("SoundSlider").value(), 1.0f);
  EXPECT_FLOAT_EQ(the<engine::Slider>("MusicSlider").value(), 1.0f);
  EXPECT_FALSE(prefs().hasKey("SoundLevel"));
  EXPECT_FALSE(prefs().hasKey("MusicLevel"));
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
  EXPECT_EQ(state(), State::GameSettings);
}

struct QualityCase {
  int option;
  int level;
};
void PrintTo(const QualityCase& c, std::ostream* os) { *os << "option " << c.option; }

class Quality : public SettingsTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(Quality, EachOptionSelectsItsLevel) {
  open("SettingsBtn");
  session().application().setQualityLevel(1);  // something no option gives
  // The drop-down opens on option 0: reaching option 0 as a change means coming from another one first.
  set("GraphicsSettingsDropDown", GetParam().option == 0 ? 1 : 0);
  sounds();
  set("GraphicsSettingsDropDown", GetParam().option);
  EXPECT_EQ(quality(), GetParam().level);
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  EXPECT_FALSE(prefs().hasKey("QualityLevel"));
}

INSTANTIATE_TEST_SUITE_P(Table, Quality, ::testing::Values(QualityCase{0, 5}, QualityCase{1, 3}, QualityCase{2, 0}));

TEST_F(SettingsTest, ThePostProcessingFlagFollowsTheToggleFromItsTemplateState) {
  GameConstants::PostProcessingStatus = false;
  open("SettingsBtn");
  sounds();
  const bool templateState = the<engine::Toggle>("PostProcessingToggle").isOn();
  EXPECT_EQ(GameConstants::PostProcessingStatus, templateState);  // taken from the toggle as the screen opens
  set("PostProcessingToggle", !templateState);
  EXPECT_EQ(GameConstants::PostProcessingStatus, !templateState);
  set("PostProcessingToggle", templateState);
  EXPECT_EQ(GameConstants::PostProcessingStatus, templateState);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"click", "click"}));
}

TEST_F(SettingsTest, SlidersStoreAndApplyTheirVolumes) {
  open("SettingsBtn");
  sounds();
  set("SoundSlider", 0.4);
  EXPECT_FLOAT_EQ(prefs().getFloat("SoundLevel", -1), 0.4f);
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.4f);
  EXPECT_FLOAT_EQ(session().audio().listenerVolume(), 0.4f);  // what the output was told
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);                       // the music source has its own volume
  set("MusicSlider", 0.25);
  EXPECT_FLOAT_EQ(prefs().getFloat("MusicLevel", -1), 0.25f);
  EXPECT_FLOAT_EQ(musicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.4f);
  // Every step of a drag: a click and a stored value each.
  for (double v : {0.3, 0.2, 0.1}) set("MusicSlider", v);
  EXPECT_EQ(sounds(), std::vector<std::string>(5, "click"));
  EXPECT_FLOAT_EQ(prefs().getFloat("MusicLevel", -1), 0.1f);
  // Both are flushed: they are in the database itself, with nothing left in the log.
  const auto wal = dir_.path() / "preferences.db-wal";
  EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
  click("BackBtn");
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_EQ(previousState(), State::GameSettings);
}

// After a restart the stored volumes come back when the settings screen opens: the sliders move to them, which
// stores and applies them as a player's move would.
TEST_F(SettingsTest, StoredVolumesAreAppliedWhenTheScreenOpens) {
  open("SettingsBtn");
  set("SoundSlider", 0.6);
  set("MusicSlider", 0.0);
  restart();
  runToMainMenu();
  forgetStartUp();
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 1.0f);  // not before the screen opens
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
  open("SettingsBtn");
  EXPECT_FLOAT_EQ(the<engine::Slider>("SoundSlider").value(), 0.6f);
  EXPECT_FLOAT_EQ(the<engine::Slider>("MusicSlider").value(), 0.0f);
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.6f);
  EXPECT_FLOAT_EQ(musicVolume(), 0.0f);                                        // silent as soon as the screen opens
  EXPECT_EQ(sounds(), (std::vector<std::string>{"click", "click", "click"}));  // the button, then each slider
  // The music the router starts later plays at the router's own volume.
  click("BackBtn");
  open("PlayBtn");
  click("Level1");
  EXPECT_FLOAT_EQ(musicVolume(), 0.25f);
}

}  // namespace
