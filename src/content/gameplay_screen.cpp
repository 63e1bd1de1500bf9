#include "content/gameplay_screen.h"

#include "content/levels.h"
#include "content/menu_kit.h"
#include "engine/render/bitmap_font.h"
#include "gameplay/GameplayHandler.h"

namespace content {

namespace {
using engine::SceneObject;
// The heads-up display sits with the other screens, under the level screens opened over it.
constexpr int kHudLayer = 0;
}  // namespace

engine::TextureRef idleLaptopPicture() {
  constexpr int kW = 320, kH = 200;
  auto picture = engine::makeTexture(kW, kH, "laptop:idle", engine::Rgba{18, 32, 64, 255});
  picture->fillRect(0, 0, kW, 36, engine::Rgba{40, 70, 140, 255});
  const engine::Rgba white = engine::kWhite;
  auto centred = [&](int y, const char* text, int scale, engine::Rgba colour) {
    engine::drawText(*picture, (kW - engine::textWidth(text, scale)) / 2, y, text, colour, scale);
  };
  centred(11, "BORDER CONTROL", 2, white);
  centred(80, "READY", 4, engine::Rgba{120, 220, 140, 255});
  centred(150, "CALL THE NEXT TRAVELLER", 1, engine::Rgba{180, 190, 210, 255});
  picture->frameRect(0, 0, kW, kH, 3, engine::Rgba{90, 100, 120, 255});
  return picture;
}

engine::TemplateRef gameplayScreen() {
  engine::TextureRef laptop = idleLaptopPicture();
  engine::TemplateRef pause = pauseMenu(), complete = levelCompleteMenu(), failed = levelFailMenu();
  return engine::makeTemplate("GameplayCanvas", [=](SceneObject& root) {
    makeCanvas(root, kHudLayer);
    auto& handler = root.addComponent<game::GameplayHandler>();
    // The band from 26% to 53% of the screen's height belongs to the level's own interface (the desk's buttons),
    // and the bottom 14% to the ad banner, with a button's height clear above it. Pause is an icon of fixed
    // size: no caption breaks on a narrow screen.
    handler.PauseBtn = addIconButton(root, "PauseBtn", "pause", "Pause", topLeft({130, 130}));

    SceneObject& box = root.addChild("objectiveBox");
    place(box, 0.18f, 0.79f, 0.82f, 0.985f);  // room for four lines: an objective tells what to look at and what to press
    auto& boxImage = box.addComponent<engine::Image>();
    boxImage.color = engine::UiColor::rgb(0x102040, 0.8f);
    boxImage.raycastTarget = false;  // a text to read, not to tap: taps go through to the level
    handler.objectiveBox = box;
    handler.objectiveText = addLabel(box, "objectiveText", "", 0.03f, 0.06f, 0.97f, 0.94f, 34);

    // The gameplay button group is one parent of the two buttons that come and go during an inspection. Hiding
    // the group (during a jail view) hides both without touching their own flags, so each comes back as the desk
    // and the view ray last left it; the pause button stays out of the group so that the player can always pause.
    SceneObject& group = root.addChild("GbBtn");
    handler.GbBtn = {group};
    // At the right edge, over the passport's place (level_builder.cpp) and under the objective box, at a fixed
    // size the captions fit.
    const engine::Vec2 side{380, 120};
    handler.DocScanBtn = addMenuButton(group, "DocScanBtn", "Scan Document",
                                       {{1, 0.49f}, {-(kEdge + side.x / 2), side.y / 2}, side}, palette::kReward, 38,
                                       "document_scanner");  // the step to take now
    handler.CarControllerBtn =
        addMenuButton(group, "CarControllerBtn", "Inspect", {{1, 0.49f}, {-(kEdge + side.x / 2), side.y * 1.5f + 20}, side},
                      palette::kSecondary, 38, "visibility");
    handler.DocScanBtn->object().setActive(false);
    handler.CarControllerBtn->object().setActive(false);

    SceneObject& passport = root.addChild("Passport");
    place(passport, 0.02f, 0.35f, 0.22f, 0.65f);
    auto& passportImage = passport.addComponent<engine::Image>();
    passportImage.raycastTarget = false;
    passportImage.preserveAspect = true;
    handler.Passport = passportImage;
    passport.setActive(false);

    // The view ray runs through the centre of the screen: a small cross there shows the player what they are
    // pointing at when they turn to a car's door or its driver. It takes no taps.
    for (const engine::Vec2 bar : {engine::Vec2{34, 6}, engine::Vec2{6, 34}}) {
      SceneObject& line = root.addChild("Reticle");
      place(line, Pin{{0.5f, 0.5f}, {0, 0}, bar});
      auto& image = line.addComponent<engine::Image>();
      image.color = engine::UiColor::rgb(0xffffff, 0.85f);
      image.raycastTarget = false;
    }

    handler.laptopTexture = laptop;
    handler.PauseMenu = pause;
    handler.LevelCompleteMenu = complete;
    handler.LevelFailMenu = failed;
    handler.Levels = levelTemplates();
  });
}

}  // namespace content
