// The ad networks' screen in a real window (SDL's offscreen driver), read back through the screenshot path: with
// --ads auto the game's own level-over interstitial covers the whole game, takes the taps meant for the menu
// beneath, shows its close button once its countdown is over, and a tap on that button closes it; the banner is
// drawn where AdScreen puts it.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "desktop/desktop_support.h"
#include "platform/gles/ad_overlay.h"
#include "platform/gles/frame_renderer.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_dialogs.h"

using testing_support::colourDistance;
using testing_support::Picture;

namespace {

// The share of a grid of points at which two pictures differ by more than a little.
double differing(const Picture& a, const Picture& b) {
  int differ = 0, total = 0;
  for (int y = 2; y < a.height; y += 12)
    for (int x = 2; x < a.width; x += 12, ++total) {
      const unsigned char* p = a.at(float(x), float(y));
      if (colourDistance(b.at(float(x), float(y)), p[0], p[1], p[2]) > 24) ++differ;
    }
  return total ? double(differ) / total : 0;
}

class DesktopAds : public testing_support::DesktopFixture {
 protected:
  void runSeconds(double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) game_->stepFrame();
  }
  void tap(engine::Vec2 p) {
    game_->router().pointerDown(p);
    game_->router().pointerUp(p);
  }
  // The main menu of a first start, its consent accepted and its loading cover gone.
  void reachMenu() {
    game_->start();
    ASSERT_TRUE(game_->session().dialogs().pressTopmost("Ok"));
    runSeconds(4);
    ASSERT_NE(game_->world().find("PlayBtn"), nullptr);
  }
  platform::AdScreen& ads() { return game_->session().ads(); }
};

TEST_F(DesktopAds, TheLevelOverInterstitialCoversTheGameAndItsCloseButtonClosesIt) {
  ASSERT_NO_FATAL_FAILURE(reachMenu());
  const Picture menu = shot();
  game::AdsManager* manager = game::AdsManager::Instance.get();
  ASSERT_NE(manager, nullptr);
  manager->Pacing = {};       // the drawing and the taps of an ad on screen, whenever the pacing would let it come
  manager->ShowGameOverAd();  // what a level's end asks for
  game_->stepFrame();
  const auto ad = ads().fullScreen();
  ASSERT_TRUE(ad) << "the interstitial loaded at set-up is shown";
  EXPECT_EQ(ad->network, "admob");
  EXPECT_EQ(ad->kind, "interstitial");
  EXPECT_FALSE(ad->closable);

  const Picture covered = shot();
  EXPECT_GT(differing(menu, covered), 0.9) << "the ad covers the whole game area";
  const engine::Rect play = engine::screenRectOf(*game_->world().find("PlayBtn"), screen());
  const auto colour = game_->world().find("PlayBtn")->getComponent<engine::Image>()->color;
  const unsigned char* atPlay = covered.at(play.min.x + 6, play.center().y);
  EXPECT_GT(colourDistance(atPlay, int(colour.r * 255 + 0.5f), int(colour.g * 255 + 0.5f), int(colour.b * 255 + 0.5f)),
            40)
      << "no trace of the menu's play button";

  // The player taps where the play button was: the ad takes it, the menu beneath hears nothing.
  tap(play.center());
  runSeconds(1);
  EXPECT_EQ(game_->world().find("LevelSelection"), nullptr);
  EXPECT_NE(game_->world().find("MainMenuCanvas"), nullptr);

  runSeconds(4);  // the 5 s countdown is over
  ASSERT_TRUE(ads().fullScreen());
  ASSERT_TRUE(ads().fullScreen()->closable);
  const platform::FullScreenAdLayout layout =
      platform::layoutFullScreenAd(*ads().fullScreen(), screen(), game_->renderer().font());
  ASSERT_GT(layout.closeButton.width(), 0);
  const Picture closable = shot();
  const unsigned char* button = closable.at(layout.closeButton.min.x + 8, layout.closeButton.center().y);
  EXPECT_LE(colourDistance(button, 0xF7, 0xF8, 0xFB), 12) << "the close button is drawn where it takes taps";
  EXPECT_GT(differing(covered, closable), 0.0) << "the countdown gave way to the close button";

  tap(layout.closeButton.center());
  EXPECT_FALSE(ads().fullScreen());
  // The menu again: its play button where it was (the hall behind the menu drifts, so the picture as a whole
  // moves on), and nothing of the ad left.
  const Picture after = shot();
  const unsigned char* playAgain = after.at(play.min.x + 6, play.center().y);
  EXPECT_LE(colourDistance(playAgain, int(colour.r * 255 + 0.5f), int(colour.g * 255 + 0.5f),
                           int(colour.b * 255 + 0.5f)),
            12)
      << "the menu's play button again";
  EXPECT_GT(differing(closable, after), 0.9) << "the ad is gone";
  EXPECT_LT(differing(menu, after), 0.25) << "the menu again, as it was but for the hall's drift";
}

TEST_F(DesktopAds, TheBannerIsDrawnWhereAdScreenPutsIt) {
  ASSERT_NO_FATAL_FAILURE(reachMenu());
  const auto banners = ads().banners();
  ASSERT_EQ(banners.size(), 1u) << "the banner loaded at set-up shows itself";
  EXPECT_EQ(banners[0].position, platform::AdPosition::Bottom);
  const engine::Rect area = platform::bannerArea(banners[0], screen());
  const Picture p = shot();
  EXPECT_LE(colourDistance(p.at(area.min.x + 3, area.min.y + 3), 0xF7, 0xF8, 0xFB), 12) << "inside it";
  EXPECT_LE(colourDistance(p.at(area.max.x - 3, area.max.y - 8), 0xF7, 0xF8, 0xFB), 12) << "inside it";
  // Just outside it the menu shows (the hall behind it, under the menu's tint): nothing of the banner's white.
  EXPECT_GT(colourDistance(p.at(area.min.x - 4, area.min.y + 3), 0xF7, 0xF8, 0xFB), 60) << "left of it";
  EXPECT_GT(colourDistance(p.at(area.center().x, area.max.y + 4), 0xF7, 0xF8, 0xFB), 60) << "above it";
}

}  // namespace
