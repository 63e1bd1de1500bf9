// The screens as a player meets them on every landscape shape from a 4:3 tablet to a 20:9 phone: everything on
// the screen, nothing overlapping, nothing sticking out of its card, every control large enough for a thumb, every
// caption fitting its box, each control the one a tap on it reaches, with nothing of the screens beneath
// reachable through the one on top, and no control under the advertising banner, which takes the taps on it, nor
// within a button's height of it, where a thumb aiming at the control lands on the ad.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/GameManager.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/widgets.h"
#include "gameplay/DocumentViewer.h"
#include "gameplay/CarController.h"
#include "gameplay/DriverInfo.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/PlayGuide.h"
#include "platform/ads/ad_screen.h"
#include "screens/SimpleButtonScaleUIHandler.h"
#include "screens/screen_fixture.h"

namespace {

using testing_support::ScreenTest;

// Smallest side of a control, reference units: about 8 mm on a 20:9 phone, whose 1080 pixels of height are some
// 65 mm and about 965 reference units.
constexpr float kMinTouch = 110;
// DejaVu Sans, the interface font, averages a little under 0.6 em per character of mixed text; lines are about
// 1.2 em apart. Captions wrap at their box's width (a long word breaks), so a caption fits when its lines do.
constexpr float kEmPerChar = 0.6f;
constexpr float kLineHeight = 1.2f;

const engine::Vec2 kScreens[] = {{1024, 768},  {2048, 1536}, {1280, 720}, {1920, 1080},
                                 {2160, 1080}, {2340, 1080}, {2400, 1080}};

struct Piece {
  const engine::SceneObject* object;
  engine::Rect rect;  // pixels
  bool control;       // a widget the player operates
};

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return std::min(a.max.x, b.max.x) > std::max(a.min.x, b.min.x) + 0.5f &&
         std::min(a.max.y, b.max.y) > std::max(a.min.y, b.min.y) + 0.5f;
}
bool within(const engine::Rect& r, const engine::Rect& box) {
  return r.min.x >= box.min.x - 0.5f && r.min.y >= box.min.y - 0.5f && r.max.x <= box.max.x + 0.5f &&
         r.max.y <= box.max.y + 0.5f;
}
bool inside(const engine::Rect& r, engine::Vec2 screen) { return within(r, {{0, 0}, screen}); }
// The rectangle grown by `by` on every side.
engine::Rect grown(const engine::Rect& r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }
// The banner the advertising manager creates, where it puts it (whether or not one has loaded yet).
platform::BannerOnScreen defaultBanner() {
  platform::BannerOnScreen banner;
  banner.size = platform::AdSize::standardBanner();
  if (game::AdsManager::Instance) banner.position = game::AdsManager::Instance->GeneralAdmobBannerAdPostion;
  return banner;
}
bool isControl(const engine::SceneObject& o) { return o.getComponent<engine::Selectable>() != nullptr; }
bool underControl(const engine::SceneObject& o) {
  for (const engine::SceneObject* p = o.parent(); p; p = p->parent())
    if (isControl(*p)) return true;
  return false;
}

class LayoutTest : public ScreenTest {
 protected:
  // The controls and the labels of `top` (captions inside controls are checked for fit only).
  static std::vector<Piece> pieces(const engine::SceneObject& top, engine::Vec2 screen,
                                   std::vector<const engine::Label*>& captions) {
    std::vector<Piece> out;
    auto visit = [&](auto& self, const engine::SceneObject& o) -> void {
      if (!o.activeInHierarchy()) return;
      if (auto* label = o.getComponent<engine::Label>()) captions.push_back(label);
      // A control inside a control (a locked tile's lock, which takes the taps the tile refuses) is part of it.
      if ((isControl(o) || o.getComponent<engine::Label>()) && !underControl(o))
        out.push_back({&o, engine::screenRectOf(o, screen), isControl(o)});
      for (const auto& c : o.children()) self(self, *c);
    };
    visit(visit, top);
    return out;
  }

  // What holds for the pieces of whatever is on the screen together: on the screen, large enough to tap, clear
  // of the banner by the control's own height, overlapping nothing, captions fitting their boxes.
  static void checkPieces(const std::vector<Piece>& all, const std::vector<const engine::Label*>& captions,
                          engine::Vec2 screen, float unit) {
    ASSERT_FALSE(all.empty());
    ASSERT_NE(game::AdsManager::Instance.get(), nullptr);
    const engine::Rect banner = platform::bannerArea(defaultBanner(), screen);
    for (size_t i = 0; i < all.size(); ++i) {
      const Piece& p = all[i];
      const std::string& name = p.object->name();
      EXPECT_TRUE(inside(p.rect, screen)) << name << " leaves the screen";
      if (p.control) {
        EXPECT_GE(std::min(p.rect.width(), p.rect.height()) / unit, kMinTouch) << name << " is too small to tap";
        EXPECT_FALSE(overlap(p.rect, banner)) << name << " lies under the banner";
        EXPECT_FALSE(overlap(grown(p.rect, p.rect.height() - 0.5f), banner))
            << name << " lies within a button's height of the banner";
      }
      for (size_t j = i + 1; j < all.size(); ++j)
        EXPECT_FALSE(overlap(p.rect, all[j].rect)) << name << " overlaps " << all[j].object->name();
    }
    for (const engine::Label* label : captions) {
      const engine::Rect box = engine::screenRectOf(label->object(), screen);
      const float em = label->fontSize * unit;
      const float width = float(label->plainText().size()) * kEmPerChar * em;
      const float lines = std::max(1.0f, std::ceil(width / box.width()));
      EXPECT_LE(lines * kLineHeight * em, box.height() + 0.5f)
          << "'" << label->plainText() << "' (" << label->object().name() << ") does not fit its box";
    }
  }

  // `top` is a screen's root, or an overlay within one (the level's introduction, the document viewer): taps must
  // reach its subtree or nothing. With `overLevel` (the heads-up display of play, which lies over the level's own
  // interface) a tap where the display has nothing may reach the level's desk buttons.
  void checkScreen(const engine::SceneObject& top, engine::Vec2 screen, bool overLevel = false) {
    const float unit = engine::owningCanvas(top)->scaleFactor(screen);  // pixels per reference unit
    std::vector<const engine::Label*> captions;
    const std::vector<Piece> all = pieces(top, screen, captions);
    ASSERT_NO_FATAL_FAILURE(checkPieces(all, captions, screen, unit));
    // What sits on a card (a popup, a pause or result screen) stays on it.
    if (const engine::SceneObject* card = top.find("DialougRef")) {
      const engine::Rect box = engine::screenRectOf(*card, screen);
      for (const Piece& p : all) {
        bool onCard = false;
        for (const engine::SceneObject* o = p.object; o && !onCard; o = o->parent()) onCard = o == card;
        if (onCard) {
          EXPECT_TRUE(within(p.rect, box)) << p.object->name() << " sticks out of its card";
        }
      }
    }
    // A tap anywhere reaches the screen on top or nothing; a tap on a control's centre reaches that control.
    auto& ui = world().system<engine::UiSystem>();
    for (float y = 5; y < screen.y; y += 23)
      for (float x = 5; x < screen.x; x += 23)
        if (engine::Selectable* hit = ui.hitTestSelectable({x, y}, screen)) {
          const bool level = overLevel && hit->object().root().getComponent<game::LevelManager>();
          ASSERT_TRUE(underTop(hit->object(), top) || level)
              << "a tap at " << x << "," << y << " reaches " << hit->object().name() << " beneath the screen";
        }
    for (const Piece& p : all)
      if (p.control) {
        engine::Selectable* hit = ui.hitTestSelectable(p.rect.center(), screen);
        // The control itself, or a control that is part of it.
        const engine::SceneObject* reached = hit ? &hit->object() : nullptr;
        while (reached && reached != p.object && underControl(*reached)) reached = reached->parent();
        EXPECT_EQ(reached, p.object) << "a tap on " << p.object->name() << " goes elsewhere";
      }
  }
  void checkEveryShape(const engine::SceneObject& top, bool overLevel = false) {
    for (engine::Vec2 screen : kScreens) {
      SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
      checkScreen(top, screen, overLevel);
    }
  }
  static bool underTop(const engine::SceneObject& o, const engine::SceneObject& top) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
      if (p == &top) return true;
    return false;
  }
  engine::SceneObject& topmost(const char* root) {
    auto all = world().findAll(root, true);
    if (all.empty()) throw std::runtime_error(std::string("no active ") + root);
    return *all.back();
  }
};

struct ScreenCase {
  const char* name;
  const char* root;                 // the screen on top
  std::vector<const char*> clicks;  // how the player gets there from the main menu
  bool firstCharacterBought = false;
  bool popup = false;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class Layout : public LayoutTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Layout, FitsEveryLandscapeShape) {
  const ScreenCase& c = GetParam();
  prefs().setInt("UnlockedLevel", 4);  // locked and unlocked level buttons side by side
  if (c.firstCharacterBought) prefs().setInt("UnlockedCharacter0", 1);
  for (const char* button : c.clicks) open(button);
  if (c.popup)
    game::GameManager::gameManager->CreateDialoug("Not Enough Coins",
                                                  "You do not have enough coins to buy this product.");
  runSeconds(1);  // opening animations done
  checkEveryShape(topmost(c.root));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Layout,
    ::testing::Values(ScreenCase{"MainMenu", "MainMenuCanvas", {}},
                      ScreenCase{"LevelSelection", "LevelSelection", {"PlayBtn"}},
                      ScreenCase{"CharacterLocked", "CharacterSelection", {"CharacterSelectionBtn"}},
                      ScreenCase{"CharacterUnlocked", "CharacterSelection", {"CharacterSelectionBtn"}, true},
                      ScreenCase{"CharacterMiddle", "CharacterSelection", {"CharacterSelectionBtn", "RightBtn"}},
                      ScreenCase{"Shop", "Shop", {"ShopBtn"}}, ScreenCase{"Settings", "Settings", {"SettingsBtn"}},
                      ScreenCase{"Popup", "Dialoug Popup", {}, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The screens over a level: pause, level complete with each star display, level failed, and a pause opened over
// a result screen.
struct LevelScreenCase {
  const char* name;
  const char* root;
  int stars = 0;            // the complete screen's display
  bool overResult = false;  // the pause opened over the level complete screen
};
void PrintTo(const LevelScreenCase& c, std::ostream* os) { *os << c.name; }

class LevelScreenLayout : public LayoutTest, public ::testing::WithParamInterface<LevelScreenCase> {};

TEST_P(LevelScreenLayout, FitsEveryLandscapeShape) {
  const LevelScreenCase& c = GetParam();
  open("PlayBtn");
  open("Level1");
  runSeconds(4);  // the level's loading cover gone
  game::GameplayHandler* controller = game::GameplayHandler::Running();
  ASSERT_NE(controller, nullptr);
  const std::string root = c.root;
  // The debrief at its longest: more wrong decisions of the longest kind than its box can list.
  const std::string longest =
      "You passed MARGARETHE OSTRAVAN-KLEIN's car: the passport's photo, name and number did not match the ID card.";
  controller->CurrentSpawnedLevel()->table->Debrief.assign(6, longest);
  if (root == "LevelCompleteMenu" || c.overResult) {
    controller->Stars = c.stars;
    controller->isLevelComplete = true;
    runFrames(1);
  }
  if (root == "LevelFailMenu") {
    controller->isLevelFailed = true;
    runFrames(1);
  }
  if (root == "PauseMenu") open("PauseBtn");
  runSeconds(1);  // opening animations done
  engine::SceneObject& top = topmost(c.root);
  // The counters at their widest: a four-digit reward and a six-digit balance.
  if (engine::SceneObject* earned = top.find("DialougRef/CoinsEarned"))
    earned->getComponent<engine::Label>()->setText("coins earned:\t\t9999");
  if (engine::SceneObject* total = top.find("DialougRef/TotalCoinEarned"))
    total->getComponent<engine::Label>()->setText("total coins:\t\t\t999999");
  // The news of an unlock beside the debrief.
  if (engine::SceneObject* debrief = top.find("DialougRef/Debrief/DebriefText")) {
    EXPECT_NE(debrief->getComponent<engine::Label>()->plainText().find("more wrong decisions"), std::string::npos);
  }
  if (engine::SceneObject* unlock = top.find("DialougRef/UnlockText")) {
    unlock->setActive(true);
    unlock->getComponent<engine::Label>()->setText("Level 10 unlocked!");
  }
  checkEveryShape(top);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelScreenLayout,
                         ::testing::Values(LevelScreenCase{"Paused", "PauseMenu"},
                                           LevelScreenCase{"CompleteThreeStars", "LevelCompleteMenu", 0},
                                           LevelScreenCase{"CompleteTwoStars", "LevelCompleteMenu", 1},
                                           LevelScreenCase{"CompleteOneStar", "LevelCompleteMenu", 2},
                                           LevelScreenCase{"Failed", "LevelFailMenu"},
                                           LevelScreenCase{"PausedOverComplete", "PauseMenu", 0, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Play itself: the heads-up display and the desk's buttons together, every button the desk and the view ray can
// show at once, on every shape. The level's introduction comes first, on its own (PlayOverlayLayout checks it):
// the desk is the player's once they tap its Start. The guidance pulses the button the objective names (Next at
// first, the body scanner's pair once it is up), so the layout holds at every moment of a beat.
TEST_F(LayoutTest, PlayFitsEveryLandscapeShapeWithEveryButtonShown) {
  open("PlayBtn");
  open("Level1");
  runSeconds(4);  // the level's loading cover gone
  ASSERT_NE(game::GameplayHandler::Running(), nullptr);
  engine::SceneObject& hud = topmost("GameplayCanvas");
  ASSERT_TRUE(hud.find("LevelIntro")->activeInHierarchy()) << "the introduction is the first thing of the level";
  open("IntroStartBtn");
  ASSERT_FALSE(hud.find("LevelIntro")->activeInHierarchy()) << "Start takes the introduction away";
  engine::SceneObject& desk = topmost("LevelUI");
  auto checkOverABeat = [&] {
    for (int frame = 0; frame < 60; ++frame) {  // a beat is 1/1.1 s
      runFrames(1);
      for (engine::Vec2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + ", frame " +
                     std::to_string(frame));
        std::vector<const engine::Label*> captions;
        std::vector<Piece> all = pieces(hud, screen, captions);
        for (const Piece& p : pieces(desk, screen, captions)) all.push_back(p);
        checkPieces(all, captions, screen, engine::owningCanvas(hud)->scaleFactor(screen));
      }
    }
  };
  {
    SCOPED_TRACE("Next pulsing");
    checkOverABeat();
  }
  for (const char* path : {"NextBtn", "ArrestBtn", "PassBtn", "ScanArrestBtn", "TableBtn"}) {
    engine::SceneObject* button = desk.find(path);
    ASSERT_NE(button, nullptr) << path;
    button->setActive(true);
  }
  for (const char* path : {"GbBtn/DocScanBtn", "GbBtn/CarControllerBtn"}) {
    engine::SceneObject* button = hud.find(path);
    ASSERT_NE(button, nullptr) << path;
    button->setActive(true);
  }
  SCOPED_TRACE("every button shown");
  checkOverABeat();
}

// The player decides by what the laptop and the stamp show, so the buttons that can be up at the desk never
// hide them: on every shape, from the view the level starts with, the middle of every piece of the laptop's screen
// and of both stamps lies outside the desk's buttons and the scan and inspect buttons.
TEST_F(LayoutTest, TheDesksButtonsLeaveTheLaptopAndTheStampInSight) {
  open("PlayBtn");
  open("Level1");
  runSeconds(4);
  game::GameplayHandler* controller = game::GameplayHandler::Running();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->SpawnedLevel.get(), nullptr);
  engine::SceneObject& level = *controller->SpawnedLevel;
  engine::SceneObject& hud = controller->object();
  engine::SceneObject& desk = topmost("LevelUI");
  std::vector<engine::SceneObject*> buttons;
  for (const char* path : {"ArrestBtn", "PassBtn"}) buttons.push_back(desk.find(path));
  for (const char* path : {"GbBtn/DocScanBtn", "GbBtn/CarControllerBtn"}) buttons.push_back(hud.find(path));
  std::vector<engine::Vec3> watched;  // world points the player reads
  for (const char* path : {"Desk/Laptop", "Desk/Approve", "Desk/Ban"}) {
    engine::SceneObject* piece = level.find(path);
    ASSERT_NE(piece, nullptr) << path;
    piece->setActive(true);
    std::vector<engine::MeshRenderer*> meshes;
    const auto collect = [&](auto& self, engine::SceneObject& o) -> void {
      if (auto* m = o.getComponent<engine::MeshRenderer>()) meshes.push_back(m);
      for (const auto& child : o.children()) self(self, *child);
    };
    collect(collect, *piece);
    ASSERT_FALSE(meshes.empty()) << path;
    for (const engine::MeshRenderer* m : meshes) {
      const engine::SceneObject& o = m->object();
      const engine::Vec3 s = o.lossyScale(), c = m->shape().centre;
      watched.push_back(o.position() + o.rotation() * engine::Vec3{c.x * s.x, c.y * s.y, c.z * s.z});
    }
  }
  for (engine::SceneObject* b : buttons) {
    ASSERT_NE(b, nullptr);
    b->setActive(true);
  }
  runFrames(1);
  for (engine::Vec2 screen : kScreens) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    const engine::CameraView view = engine::currentView(world());
    for (const engine::Vec3& p : watched) {
      const std::optional<engine::Vec2> at = view.worldToScreenPoint(p, screen);
      ASSERT_TRUE(at.has_value());
      const engine::Vec2 up = *at;  // pixels from the bottom-left, as the interface's rectangles
      for (const engine::SceneObject* b : buttons) {
        const engine::Rect r = engine::screenRectOf(*b, screen);
        EXPECT_FALSE(up.x > r.min.x && up.x < r.max.x && up.y > r.min.y && up.y < r.max.y)
            << b->name() << " hides a piece of the desk at " << up.x << "," << up.y;
      }
    }
  }
}

// What play shows over the level: the introduction, the heads-up display with every piece of guidance up at once
// (the tally, the document tray with a passport, the scan and inspect buttons, an edge arrow, the drag hint, a
// decision's answer, the objective), and the document viewer with one document and with two.
struct PlayOverlayCase {
  const char* name;
  const char* top;  // the overlay checked, under the gameplay screen
  bool car = false;  // a car at the desk (the viewer shows the ID card and the passport)
};
void PrintTo(const PlayOverlayCase& c, std::ostream* os) { *os << c.name; }

class PlayOverlayLayout : public LayoutTest, public ::testing::WithParamInterface<PlayOverlayCase> {};

TEST_P(PlayOverlayLayout, FitsEveryLandscapeShape) {
  const PlayOverlayCase& c = GetParam();
  prefs().setInt("UnlockedLevel", 10);
  open("PlayBtn");
  open(c.car ? "Level5" : "Level1");
  runSeconds(4);  // the level's loading cover gone
  game::GameplayHandler* controller = game::GameplayHandler::Running();
  ASSERT_NE(controller, nullptr);
  engine::SceneObject& hud = controller->object();
  const std::string top = c.top;
  if (top != "LevelIntro") {
    controller->Guide->StartLevel();
    // The first agent to the desk: a passenger through Next, or level 5's first car, whose driver hands over the
    // passport.
    open("NextBtn");
    game::PassengerHandler& desk = *controller->CurrentSpawnedLevel()->table;
    for (int i = 0; i < 60 * 20 && !(c.car ? bool(desk.carController) : bool(desk.aIPatrol)); ++i) runFrames(1);
    ASSERT_TRUE(c.car ? bool(desk.carController) : bool(desk.aIPatrol)) << "nobody reached the desk";
    runSeconds(2);
    if (c.car) {
      controller->ShownPassport = desk.carController->object().getComponentInChildren<game::DriverInfo>()->PassPort;
      controller->ShownPassportCar = desk.carController;
      controller->Documents->Refresh();
    }
  }
  if (top == "DocumentViewer") controller->Documents->Open();
  if (top == "GameplayCanvas") {
    // Everything the display can show, at once.
    for (const char* piece : {"objectiveBox", "DocScanBtn", "CarControllerBtn", "ArrowLeft", "ArrowRight", "DragHint",
                              "Answer", "TrayPassport", "Stamp"})
      if (engine::SceneObject* o = hud.find(piece)) o->setActive(true);
    hud.find("objectiveBox/objectiveText")->getComponent<engine::Label>()->setText(
        "Compare the passport with the ID card (tap the documents to read them). A cross or any difference: Arrest.");
  }
  runSeconds(1);  // opening animations done
  engine::SceneObject& checked = top == "GameplayCanvas" ? hud : *hud.find(c.top);
  ASSERT_TRUE(checked.activeInHierarchy()) << c.top << " is not up";
  checkEveryShape(checked, top == "GameplayCanvas");
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayOverlayLayout,
                         ::testing::Values(PlayOverlayCase{"Introduction", "LevelIntro"},
                                           PlayOverlayCase{"HeadsUpDisplay", "GameplayCanvas"},
                                           PlayOverlayCase{"DocumentViewerOneDocument", "DocumentViewer"},
                                           PlayOverlayCase{"DocumentViewerIdCardAndPassport", "DocumentViewer", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The play button pulses to 1.25 times its size; at its largest it still overlaps nothing.
TEST_F(LayoutTest, TheMainMenuFitsWithThePlayButtonAtItsLargest) {
  engine::SceneObject& menu = topmost("MainMenuCanvas");
  engine::SceneObject& play = *menu.find("PlayBtn");
  play.getComponent<game::SimpleButtonScaleUIHandler>()->setEnabled(false);
  world().system<engine::TweenSystem>().killAll(play);
  play.setLocalScale({1.25f, 1.25f, 1.25f});
  checkEveryShape(menu);
}

// The ads test panel (`checkpoint --ads-test-panel`) is a screen a tester taps on a phone like any other, with the
// banner over it: its buttons fit every shape and none lies under the banner.
class TestPanelLayout : public LayoutTest {
 protected:
  void configure(app::SessionConfig& config) override { config.adsTestPanel = true; }
};

TEST_F(TestPanelLayout, FitsEveryLandscapeShape) { checkEveryShape(topmost("AdsTestPanel")); }

}  // namespace
