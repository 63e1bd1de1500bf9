// The desktop game in a real window (SDL's offscreen driver: EGL with no X server, Mesa's software GL ES), read
// back through the screenshot path: the main menu is drawn after the brand video, a scene of mesh renderers is
// drawn from its camera with its textures and shadows, widgets and dialogs take taps where they are drawn, and
// sound plays through SDL's dummy driver. Skipped, saying why, only where no GL context can be made at all.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "content/showcase.h"
#include "desktop/desktop_support.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "platform/desktop/desktop_movie_player.h"
#include "platform/gles/dialog_overlay.h"
#include "platform/interface_style.h"
#include "platform/gles/frame_renderer.h"
#include "platform/desktop/mixer_audio_output.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"

using testing_support::colourDistance;
using testing_support::Picture;

namespace {

// The default view's background: what is drawn where nothing is.
constexpr int kSky[3] = {150, 178, 204};

class DesktopSmoke : public testing_support::DesktopFixture {
 protected:
  // Where a world point lands on the screen, from the camera that draws.
  engine::Vec2 project(engine::Vec3 p) {
    const auto at = engine::currentView(game_->world()).worldToScreenPoint(p, screen());
    EXPECT_TRUE(at.has_value());
    return at.value_or(engine::Vec2{});
  }
};

TEST_F(DesktopSmoke, TheMainMenuIsDrawnAfterTheBrandVideo) {
  EXPECT_EQ(game_->window().drawableWidth(), 1280);
  EXPECT_EQ(game_->window().drawableHeight(), 720);
  game_->start();
  EXPECT_GT(game_->moviePlayer().framesShown(), 60) << "the 2.5 s brand video was shown";
  ASSERT_EQ(game_->session().application().movies().size(), 1u);
  EXPECT_TRUE(game_->session().application().movies()[0].played);
  // A first start asks for consent in a modal dialog, whose shade would dim the menu: the player accepts.
  ASSERT_TRUE(game_->session().dialogs().pressTopmost("Ok"));
  for (int i = 0; i < 60 * 4; ++i) game_->stepFrame();  // past the loading cover
  const Picture p = shot();
  ASSERT_EQ(p.width, 1280);
  // The screen's own background, left of everything on it.
  const unsigned char* bg = p.at(4, screen().y / 2);
  auto inkIn = [&](const char* name) {
    engine::SceneObject* o = game_->world().find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return 0.0;
    const engine::Rect r = engine::screenRectOf(*o, screen());
    int ink = 0, total = 0;
    for (float y = r.min.y + 1; y < r.max.y - 1; y += 2)
      for (float x = r.min.x + 1; x < r.max.x - 1; x += 2, ++total)
        if (colourDistance(p.at(x, y), bg[0], bg[1], bg[2]) > 60) ++ink;
    return total ? double(ink) / total : 0.0;
  };
  EXPECT_GT(inkIn("TitleText"), 0.02) << "the title's letters are drawn in its box";
  EXPECT_GT(inkIn("PlayBtn"), 0.8) << "the play button is drawn over its whole box";
  // And drawn in its own colour where the player would tap it.
  engine::SceneObject* play = game_->world().find("PlayBtn");
  ASSERT_NE(play, nullptr);
  const engine::Rect r = engine::screenRectOf(*play, screen());
  const auto colour = play->getComponent<engine::Image>()->color;
  const unsigned char* at = p.at(r.min.x + r.width() * 0.12f, r.min.y + r.height() * 0.5f);
  EXPECT_LE(colourDistance(at, int(colour.r * 255 + 0.5f), int(colour.g * 255 + 0.5f), int(colour.b * 255 + 0.5f)), 8);
}

TEST_F(DesktopSmoke, MeshRenderersAreDrawnFromTheCameraWithTexturesAndShadows) {
  engine::SceneObject& hall = content::buildShowcase(game_->world());
  game_->stepFrame();
  const Picture p = shot();
  const engine::Vec3 box = hall.find("RedBox")->position();
  const unsigned char* red = p.at(project(box).x, project(box).y);
  EXPECT_GT(red[0], 120);
  EXPECT_LT(red[1], 60);
  EXPECT_LT(red[2], 60);
  EXPECT_LE(colourDistance(p.at(640, 715), kSky[0], kSky[1], kSky[2]), 8) << "the sky above the hall";

  // The laptop's screen shows its "_EmissionMap" (the ID card's light paper) over the dark lid.
  engine::SceneObject* screenObject = hall.find("Desk/Laptop/Lid/Screen");
  ASSERT_NE(screenObject, nullptr);
  const engine::Vec2 card = project(screenObject->transformPoint({0.05f, 0, 0.03f}));
  EXPECT_GT(int(p.at(card.x, card.y)[0]) + p.at(card.x, card.y)[1] + p.at(card.x, card.y)[2], 3 * 170);

  // A blob shadow darkens the open floor just in front of a box's foot, and not a metre and a half to its side
  // (the red box's own foot is behind the desk).
  const engine::Vec3 caster = testing_support::boxOnTheFloor(game_->world(), {1150, 330}, screen(), 0.6f).position();
  const Picture withShadow = shot();
  const engine::Vec2 near = project({caster.x, 0, caster.z - 0.42f});
  const engine::Vec2 far = project({caster.x - 1.5f, 0, caster.z - 0.42f});
  EXPECT_GT(int(withShadow.at(far.x, far.y)[0]) - int(withShadow.at(near.x, near.y)[0]), 25);

  const auto& stats = game_->renderer().scene().stats();
  EXPECT_EQ(stats.renderers, game_->world().system<engine::RenderScene>().renderers().size());
  EXPECT_LT(stats.drawCalls, stats.drawn / 4) << "pieces of one kind share instanced draws";
}

TEST_F(DesktopSmoke, TexturesAreUploadedAgainOnlyWhenTheyChange) {
  engine::SceneObject& hall = content::buildShowcase(game_->world());
  game_->present();
  const auto uploads = game_->renderer().scene().textures().uploads();
  EXPECT_EQ(uploads, 1u) << "the ID card";
  game_->present();
  EXPECT_EQ(game_->renderer().scene().textures().uploads(), uploads);
  auto* screenRenderer = hall.find("Desk/Laptop/Lid/Screen")->getComponent<engine::MeshRenderer>();
  screenRenderer->material().texture(engine::Material::kEmissionMap)->fill({0, 0, 0, 255});  // the next card
  game_->present();
  EXPECT_EQ(game_->renderer().scene().textures().uploads(), uploads + 1);
}

TEST_F(DesktopSmoke, WidgetsAndDialogsTakeTapsWhereTheyAreDrawn) {
  engine::SceneObject& hud = game_->world().createObject("Hud");
  hud.addComponent<engine::Canvas>();
  engine::SceneObject& o = game_->world().createObject("ScanBtn", &hud);
  o.addComponent<engine::RectLayout>().setAnchors({0.7f, 0.05f}, {0.9f, 0.15f});
  o.addComponent<engine::Image>().color = engine::UiColor::rgb(0x20C040);
  int clicks = 0;
  o.addComponent<engine::Button>().addListener([&] { ++clicks; });
  const engine::Rect r = engine::screenRectOf(o, screen());
  Picture p = shot();
  EXPECT_LE(colourDistance(p.at(r.center().x, r.center().y), 0x20, 0xC0, 0x40), 4);
  EXPECT_LE(colourDistance(p.at(r.min.x + 6, r.center().y), 0x20, 0xC0, 0x40), 4) << "inside its left edge";
  EXPECT_GT(colourDistance(p.at(r.max.x + 3, r.center().y), 0x20, 0xC0, 0x40), 40) << "just right of it";
  game_->router().pointerDown({r.min.x + 6, r.center().y});
  game_->router().pointerUp({r.min.x + 6, r.center().y});
  EXPECT_EQ(clicks, 1);

  bool yes = false;
  game_->session().dialogs().show("Exit Game", "Do you really want to quit?",
                                  {{"No", {}}, {"Yes", [&] { yes = true; }}});
  const auto layout =
      platform::layoutDialog(game_->session().dialogs().open().back(), screen(), game_->renderer().font());
  p = shot();
  const engine::Vec2 button = layout.buttons[1].center();
  const engine::UiColor primary = platform::style::kPrimary;
  EXPECT_LE(colourDistance(p.at(button.x, button.y - layout.buttons[1].height() * 0.35f), int(primary.r * 255 + 0.5f),
                           int(primary.g * 255 + 0.5f), int(primary.b * 255 + 0.5f)),
            6)
      << "the primary button is drawn where the overlay takes its taps";
  EXPECT_GT(colourDistance(p.at(r.center().x, r.center().y), 0x20, 0xC0, 0x40), 30) << "the game is shaded";
  game_->router().pointerDown(r.center());
  game_->router().pointerUp(r.center());
  EXPECT_EQ(clicks, 1) << "the dialog is modal";
  EXPECT_TRUE(game_->session().dialogs().open().empty()) << "a tap on the shade dismissed it";
  game_->session().dialogs().show("Exit Game", "Do you really want to quit?",
                                  {{"No", {}}, {"Yes", [&] { yes = true; }}});
  game_->router().pointerDown(button);
  game_->router().pointerUp(button);
  EXPECT_TRUE(yes);
}

TEST_F(DesktopSmoke, AWindowOfAnotherShapeLetterboxesTheGameArea) {
  ASSERT_NO_FATAL_FAILURE(open(800, 800));
  const Picture p = shot();
  EXPECT_EQ(game_->window().gameArea(), (platform::PixelBox{0, 100, 800, 600}));
  EXPECT_LE(colourDistance(&p.rgba[(10 * 800 + 400) * 4], 0, 0, 0), 0) << "a black bar above";
  EXPECT_LE(colourDistance(p.at(400, 300), kSky[0], kSky[1], kSky[2]), 2) << "the game in the middle";
}

TEST_F(DesktopSmoke, SoundPlaysThroughTheMixerAndTheListenerPausesIt) {
  ASSERT_TRUE(game_->audio().open()) << "SDL's dummy audio driver opens like a device";
  engine::World& w = game_->world();
  auto& source = w.createObject("Music").addComponent<engine::AudioSource>();
  source.setClip(engine::GameClips::synthesise().menuMusic);
  source.setLoop(true);
  source.play();
  EXPECT_EQ(game_->audio().soundingVoices(), 1);
  EXPECT_EQ(game_->session().audio().playing().size(), 1u) << "and is recorded for the automation interface";
  w.system<engine::AudioSystem>().setPaused(true);
  EXPECT_TRUE(game_->audio().paused());
  w.system<engine::AudioSystem>().setPaused(false);
  source.stop();
  EXPECT_EQ(game_->audio().soundingVoices(), 0);
}

// Each clip is kept converted to the device's format (16-bit stereo at the device's rate), and no more: SDL's
// converter asks for several times that room to work in, which once stayed allocated.
TEST_F(DesktopSmoke, TheMixerKeepsEachClipAtItsConvertedSize) {
  ASSERT_TRUE(game_->audio().open());
  engine::World& w = game_->world();
  const engine::GameClips clips = engine::GameClips::synthesise();
  double expected = 0;
  for (const engine::AudioClipRef& clip : clips.all()) {
    auto& source = w.createObject(clip->name()).addComponent<engine::AudioSource>();
    source.setClip(clip);
    source.play();
    expected += double(clip->sampleCount()) * 44100.0 / double(clip->sampleRate()) * 2 * sizeof(std::int16_t);
  }
  EXPECT_NEAR(double(game_->audio().bytesHeld()), expected, expected * 0.01);
}

TEST_F(DesktopSmoke, AVideoThatCannotBeDecodedIsSkippedAndTheGameGoesOn) {
  std::filesystem::create_directories(dir_.path() / "videos");
  std::ofstream(dir_.path() / "videos" / "tarnwick.mp4") << "not a video at all";
  ASSERT_NO_FATAL_FAILURE(open(640, 360, dir_.path() / "videos"));
  game_->start();
  const auto& movies = game_->session().application().movies();
  ASSERT_EQ(movies.size(), 1u);
  EXPECT_FALSE(movies[0].played);
  EXPECT_EQ(game_->moviePlayer().framesShown(), 0);
  for (int i = 0; i < 60 * 4; ++i) game_->stepFrame();
  EXPECT_NE(game_->world().find("MainMenuCanvas"), nullptr);
}

}  // namespace

// A link the game asks for in a player's run reaches the browser launcher as one untouched argument, once, and
// the same link is not launched again on the next frame. The launcher here is a stand-in xdg-open on PATH that
// writes what it was given.
TEST_F(DesktopSmoke, TheLinksTheGameAsksForGoToTheBrowserLauncherOnce) {
  const std::filesystem::path bin = dir_.path() / "bin", out = dir_.path() / "launched.txt";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << out.string() << "'\n";
  }
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);

  const std::string url = "https://example.com/rate?x=$(touch$IFS" + (dir_.path() / "ran").string() + ")&y='1'";
  auto& app = game_->session().application();
  EXPECT_TRUE(app.openLink(url));
  EXPECT_FALSE(app.openLink("file:///etc/passwd"));
  game_->openRequestedLinks();
  game_->openRequestedLinks();
  // The launcher runs on its own; wait for it to have written its line (a few seconds at most on a busy machine).
  std::string lines;
  for (int i = 0; i < 500 && lines.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    lines.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a second launch, if there were one, lands too
  std::ifstream in(out);
  lines.assign(std::istreambuf_iterator<char>(in), {});
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(lines, url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "ran"));
}

// The glyph atlas holds the glyphs of every size drawn; a frame that needs more than it holds starts it afresh
// halfway through, after drawing what is queued, so that no text of that frame goes missing (a flicker to the
// player: a label blank for one frame while a badge grows through many sizes).
TEST_F(DesktopSmoke, TextDrawnAfterTheGlyphAtlasFillsInTheSameFrameIsStillDrawn) {
  engine::SceneObject& hud = game_->world().createObject("Hud");
  hud.addComponent<engine::Canvas>();
  // Faint lines in many sizes, one over the other: together far more glyphs than the atlas holds.
  for (int size = 40; size <= 200; size += 4) {
    engine::SceneObject& o = game_->world().createObject("Filler" + std::to_string(size), &hud);
    o.addComponent<engine::RectLayout>().setAnchors({0, 0}, {1, 0.6f});
    auto& label = o.addComponent<engine::Label>();
    label.setText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    label.fontSize = float(size);
    label.color = {1, 1, 1, 0.02f};
  }
  engine::SceneObject& last = game_->world().createObject("Last", &hud);
  last.addComponent<engine::RectLayout>().setAnchors({0.05f, 0.7f}, {0.95f, 0.95f});
  auto& label = last.addComponent<engine::Label>();
  label.setText("88888888");  // glyphs none of the lines before it has
  label.fontSize = 122;
  label.color = {0, 0, 0, 1};
  const engine::Rect r = engine::screenRectOf(last, screen());
  const Picture p = shot();
  int dark = 0, all = 0;
  for (int y = int(r.min.y); y < int(r.max.y); y += 2)
    for (int x = int(r.min.x); x < int(r.max.x); x += 2, ++all)
      if (colourDistance(p.at(float(x), float(y)), 0, 0, 0) < 40) ++dark;
  EXPECT_GT(dark, all / 50) << "the last label of the frame is drawn (" << dark << " of " << all << " pixels)";
}
