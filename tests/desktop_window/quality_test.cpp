// Quality levels in a real window (SDL's offscreen driver, Mesa's software GL ES): each takes effect on the next
// frame with no restart, the 3D pass is drawn at the level's scale and samples while the interface stays at full
// resolution, shadows and scenery pictures follow the level, the settings screen's drop-down reaches the renderer,
// and a start picks the device's level anew whatever was chosen before.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/showcase.h"
#include "desktop/desktop_support.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "platform/gles/frame_renderer.h"
#include "platform/gles/scene_renderer.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_dialogs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/documents.h"
#include "platform/quality.h"

using testing_support::colourDistance;
using testing_support::Picture;

namespace {

constexpr int kLowest = 0, kHigh = 3, kHighest = platform::Application::kQualityLevelCount - 1;

class Quality : public testing_support::DesktopFixture {
 protected:
  void setLevel(int level) { game_->session().application().setQualityLevel(level); }
  platform::FrameRenderer& renderer() { return game_->renderer(); }
  engine::Vec2 project(engine::Vec3 p) {
    const auto at = engine::currentView(game_->world()).worldToScreenPoint(p, screen());
    EXPECT_TRUE(at.has_value());
    return at.value_or(engine::Vec2{});
  }
  // A button of the interface over the hall's left part, with a label.
  engine::SceneObject& addButton() {
    engine::SceneObject& hud = game_->world().createObject("Hud");
    hud.addComponent<engine::Canvas>();
    engine::SceneObject& b = game_->world().createObject("HudBtn", &hud);
    b.addComponent<engine::RectLayout>().setAnchors({0.05f, 0.05f}, {0.3f, 0.2f});
    b.addComponent<engine::Image>().color = engine::UiColor::rgb(0x2A66D9);
    b.addComponent<engine::Button>();
    game_->world().createObject("Text", &b).addComponent<engine::Label>().setText("Scan document");
    return b;
  }
};

// Drawn at each level in turn, and back: the 3D pass's size and samples change from one frame to the next, its
// buffers go when a level draws straight into the window, and the interface's pixels are the same at every level.
TEST_F(Quality, EachLevelTakesEffectOnTheNextFrameAndTheInterfaceStaysAtFullResolution) {
  content::buildShowcase(game_->world());
  engine::SceneObject& button = addButton();
  game_->stepFrame();
  const engine::Rect r = engine::screenRectOf(button, screen());
  // Inside the button's rounded corners, where only the interface is drawn.
  const engine::Rect inside{{r.min.x + 12, r.min.y + 12}, {r.max.x - 12, r.max.y - 12}};
  const auto interfacePixels = [&](const Picture& p) {
    std::vector<unsigned char> out;
    for (int y = int(inside.min.y); y < int(inside.max.y); ++y)
      for (int x = int(inside.min.x); x < int(inside.max.x); ++x) out.insert(out.end(), p.at(float(x), float(y)), p.at(float(x), float(y)) + 3);
    return out;
  };

  setLevel(kHigh);
  const Picture high = shot();
  EXPECT_EQ(renderer().scenePass(), game_->window().gameArea()) << "full resolution, straight into the window";
  EXPECT_EQ(renderer().target().bytes(), 0u);

  setLevel(kLowest);
  const Picture lowest = shot();
  const platform::QualityProfile& q0 = platform::qualityProfile(kLowest);
  EXPECT_EQ(renderer().scenePass().width, int(1280 * q0.renderScale + 0.5f));
  EXPECT_EQ(renderer().scenePass().height, int(720 * q0.renderScale + 0.5f));
  EXPECT_EQ(renderer().target().samples(), 0);
  EXPECT_GT(renderer().target().bytes(), 0u);
  EXPECT_EQ(interfacePixels(lowest), interfacePixels(high)) << "the interface is drawn at full resolution";
  EXPECT_EQ(renderer().counters().quality, "quality 0, 3D pass " + std::to_string(renderer().scenePass().width) + "x" +
                                                std::to_string(renderer().scenePass().height))
      << "what the debug overlay shows";
  int changed = 0;
  for (int y = 400; y < 700; y += 3)
    for (int x = 0; x < 1280; x += 3) changed += colourDistance(lowest.at(float(x), float(y)), high.at(float(x), float(y))[0], high.at(float(x), float(y))[1], high.at(float(x), float(y))[2]) > 4;
  EXPECT_GT(changed, 50) << "the 3D pass above the button is drawn coarser";

  setLevel(kHighest);
  const Picture highest = shot();
  EXPECT_EQ(renderer().scenePass().width, 1280);
  EXPECT_GE(renderer().target().samples(), 2) << "GL ES 3.0 offers at least four samples";
  EXPECT_NE(renderer().counters().quality.find(std::to_string(renderer().target().samples()) + "x"), std::string::npos);
  EXPECT_EQ(interfacePixels(highest), interfacePixels(high));
  // A box's edge against the floor: multisampled, the pixels along it take colours between the two.
  const engine::Vec3 box = game_->world().find("RedBox")->position();
  const engine::Vec2 c = project(box);
  const auto blended = [&](const Picture& p) {
    int n = 0;
    for (float x = c.x - 80; x < c.x + 80; x += 1)
      for (float y = c.y - 80; y < c.y + 80; y += 1) {
        const unsigned char* px = p.at(x, y);
        const bool red = px[0] > 120 && px[1] < 60 && px[2] < 60;
        const bool between = px[0] > 100 && px[1] > 60 && px[1] < 140 && px[0] > px[1] + 30;
        n += !red && between;
      }
    return n;
  };
  EXPECT_GT(blended(highest), blended(high)) << "the box's silhouette is smoothed";

  setLevel(kLowest);
  shot();
  EXPECT_EQ(renderer().scenePass().width, int(1280 * q0.renderScale + 0.5f)) << "and back down without a restart";
  setLevel(kHigh);
  shot();
  EXPECT_EQ(renderer().target().bytes(), 0u) << "the 3D pass's own buffers are freed";
}

// One batch of many more pieces than a draw call takes (one mesh, one material, several runs of copies): every
// piece is drawn where it stands and in its own colour, at the lowest and the highest level. A run that read its
// pieces from the wrong place in the frame's buffer would draw the colours of its neighbours (the colours repeat
// every three pieces, which neither a run's length nor the buffer's alignment divides) or leave cells empty.
TEST_F(Quality, ABatchLongerThanADrawCallDrawsEveryPieceInItsOwnPlaceAndColour) {
  content::buildShowcase(game_->world());
  game_->stepFrame();
  constexpr int kColumns = 32, kRows = 20, kCell = 36;
  static_assert(kColumns * kRows > 2 * platform::SceneRenderer::kInstancesPerDraw, "three runs at least");
  const engine::CameraView view = engine::currentView(game_->world());
  const engine::Rgba colours[3] = {{230, 20, 20, 255}, {20, 230, 20, 255}, {20, 20, 230, 255}};
  std::vector<engine::Vec2> centres;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const engine::Vec2 at{float(40 + column * kCell), float(20 + row * kCell)};
      // 80 cm from the eye, in front of the whole hall, a little over half a cell wide.
      const engine::Ray ray = view.screenPointToRay(at, screen());
      const engine::Ray beside = view.screenPointToRay({at.x + kCell, at.y}, screen());
      const float size = 0.55f * engine::length((beside.origin + beside.direction * 0.8f) - (ray.origin + ray.direction * 0.8f));
      engine::SceneObject& piece = game_->world().createObject("Piece" + std::to_string(centres.size()));
      piece.setLocalPosition(ray.origin + ray.direction * 0.8f);
      auto& mesh = piece.addComponent<engine::MeshRenderer>();
      mesh.setShape(engine::MeshShape::box({size, size, size}));
      mesh.material().setColour(colours[centres.size() % 3]);
      centres.push_back(at);
    }
  game_->stepFrame();
  for (const int level : {kLowest, kHighest}) {
    setLevel(level);
    const Picture p = shot();
    EXPECT_GE(renderer().scene().stats().drawn, centres.size());
    int wrong = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
      const unsigned char* px = p.at(centres[i].x, centres[i].y);
      const int own = int(i % 3), others[2] = {int((i + 1) % 3), int((i + 2) % 3)};
      const bool ok = px[own] > px[others[0]] + 40 && px[own] > px[others[1]] + 40;
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "level " << level << ": piece " << i << " at " << centres[i].x << "," << centres[i].y
                      << " shows " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    }
    EXPECT_EQ(wrong, 0) << "level " << level;
  }
}

// The copies a mesh is held in: as many as a draw call takes where the mesh is small, fewer for a large one, and
// always a whole number of the driver's uniform buffer alignment (in pieces), so that every run starts on it.
TEST(SceneRendererCopies, FillADrawCallWithinTheVertexBudgetOnTheBuffersAlignment) {
  using platform::SceneRenderer;
  struct Case {
    size_t vertices, align, copies;
  };
  for (const Case& c : {Case{8, 1, SceneRenderer::kInstancesPerDraw}, Case{8, 4, SceneRenderer::kInstancesPerDraw},
                        Case{16, 4, SceneRenderer::kInstancesPerDraw}, Case{24, 4, 168}, Case{100, 1, 40}, Case{100, 3, 39},
                        Case{273, 4, 12}, Case{9000, 4, 4}, Case{9000, 1, 1}, Case{0, 4, SceneRenderer::kInstancesPerDraw}}) {
    const size_t copies = SceneRenderer::copiesFor(c.vertices, c.align);
    EXPECT_EQ(copies, c.copies) << c.vertices << " vertices, alignment " << c.align;
    EXPECT_EQ(copies % c.align, 0u);
    EXPECT_LE(copies * std::max<size_t>(c.vertices, 1), 65536u) << "16-bit indices";
  }
}

// The blobs under what stands on the floor are drawn at every level but the lowest: the open floor just in front
// of a box is darker than a metre and a half to its side, and at the lowest level it is not.
TEST_F(Quality, TheLowestLevelDrawsNoShadows) {
  content::buildShowcase(game_->world());
  const engine::Vec3 box = testing_support::boxOnTheFloor(game_->world(), {1150, 330}, screen(), 0.6f).position();
  game_->stepFrame();
  const engine::Vec2 near = project({box.x, 0, box.z - 0.42f}), far = project({box.x - 1.5f, 0, box.z - 0.42f});
  const auto shade = [&](int level) {
    setLevel(level);
    const Picture p = shot();
    return int(p.at(far.x, far.y)[0]) - int(p.at(near.x, near.y)[0]);
  };
  EXPECT_GT(shade(kHigh), 25);
  EXPECT_GT(renderer().scene().stats().blobs, 0u);
  EXPECT_LT(std::abs(shade(kLowest)), 6);
  EXPECT_EQ(renderer().scene().stats().blobs, 0u);
}

// A sign's face, larger than any document, is uploaded halved at the lowest levels and at its size above; the ID
// card on the laptop keeps every texel at every level.
TEST_F(Quality, OnlyPicturesLargerThanADocumentAreReduced) {
  engine::SceneObject& hall = content::buildShowcase(game_->world());
  // A sign's face on the red box, in view.
  hall.find("RedBox")->getComponent<engine::MeshRenderer>()->material().setTexture(
      engine::Material::kAlbedoMap, engine::makeTexture(512, 256, "sign", engine::kWhite));
  game_->stepFrame();
  const size_t card = size_t(engine::kIdCardWidth) * engine::kIdCardHeight * 4;
  setLevel(kHigh);
  shot();
  EXPECT_EQ(renderer().scene().textures().bytes(), card + 512 * 256 * 4);
  setLevel(kLowest);
  shot();
  EXPECT_EQ(renderer().scene().textures().bytes(), card + 256 * 128 * 4);
  setLevel(kHighest);
  shot();
  EXPECT_EQ(renderer().scene().textures().bytes(), card + 512 * 256 * 4) << "uploaded again at its size";
}

// The settings screen's drop-down sets the quality level through the application, and the next frame is drawn
// at it; a new start on the same data directory picks the device's level again (the level is never stored).
TEST_F(Quality, TheSettingsDropDownReachesTheRendererAndANewStartPicksTheDevicesLevelAgain) {
  ASSERT_NO_FATAL_FAILURE(open(1280, 720, {}, -1));
  auto& app = game_->session().application();
  const int deviceLevel = platform::defaultQualityLevel(game_->window().renderer(), 1280, 720);
  EXPECT_EQ(app.qualityLevel(), deviceLevel);
  game_->start();
  ASSERT_TRUE(game_->session().dialogs().pressTopmost("Ok"));  // the first start's consent
  for (int i = 0; i < 60 * 4; ++i) game_->stepFrame();
  engine::SceneObject* settingsButton = game_->world().find("SettingsBtn");
  ASSERT_NE(settingsButton, nullptr);
  ASSERT_TRUE(settingsButton->getComponent<engine::Button>()->click());
  for (int i = 0; i < 30; ++i) game_->stepFrame();
  engine::SceneObject* dropDown = game_->world().find("GraphicsSettingsDropDown");
  ASSERT_NE(dropDown, nullptr);
  const std::vector<engine::PrefEntry> stored = game_->session().prefs().entries();
  dropDown->getComponent<engine::Dropdown>()->setValue(2);  // "Low": the engine's lowest level
  EXPECT_EQ(app.qualityLevel(), kLowest);
  game_->present();
  EXPECT_EQ(renderer().scenePass().height, int(720 * platform::qualityProfile(kLowest).renderScale + 0.5f));
  dropDown->getComponent<engine::Dropdown>()->setValue(0);  // "High": the highest
  game_->present();
  EXPECT_EQ(renderer().quality(), platform::qualityProfile(kHighest));
  dropDown->getComponent<engine::Dropdown>()->setValue(2);
  EXPECT_EQ(game_->session().prefs().entries(), stored) << "a chosen level is not stored";
  game_->session().quit();

  // The same player's next start, on the same data directory.
  const auto data = game_->session().config().dataDir;
  game_.reset();
  platform::DesktopWindow::Failure failure = platform::DesktopWindow::Failure::None;
  std::string why;
  game_ = app::DesktopGame::openDriven(data, {}, &failure, &why);
  ASSERT_TRUE(game_) << why;
  EXPECT_EQ(game_->session().application().qualityLevel(), deviceLevel);
  // A level given at start (--quality) is taken instead of the device's.
  game_.reset();
  platform::WindowConfig asked;
  asked.quality = 4;
  game_ = app::DesktopGame::openDriven(data, asked, &failure, &why);
  ASSERT_TRUE(game_) << why;
  EXPECT_EQ(game_->session().application().qualityLevel(), 4);
}

}  // namespace
