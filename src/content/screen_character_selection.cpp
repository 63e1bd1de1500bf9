// Character selection and its stage. The screen leaves the middle of the screen open, where the stage's model
// stands: back and the title on top, coins top-right with the free-coins button under them, the arrows at the
// left and right edges, the character's name and description bottom-left, its price with the unlock or select
// button bottom-right, both above the banner (on a 20:9 phone the arrows just fit between them and the top).
//
// The stage is part of the main scene, switched off until the screen opens it. Each officer's model
// (officers.h, the same one the levels show) stands on a platform before a backdrop wall and faces the stage
// camera, which looks along +z at it.
#include <vector>

#include "content/economy.h"
#include "content/level_models.h"
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "content/officers.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "screens/CharacterSelectionUIHandler.h"
#include "screens/SelectedCharacterTraits.h"

namespace content {

using engine::MeshShape;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;

engine::TemplateRef characterSelectionScreen() {
  return engine::makeTemplate("CharacterSelection", [](SceneObject& root) {
    makeCanvas(root, kMenuLayer);
    auto& screen = root.addComponent<game::CharacterSelectionUIHandler>();
    // No backdrop: the stage behind the screen is what the player looks at.
    addPanel(root, "TopBar", {{0.5f, 1}, {0, -105}, {4000, 210}}, palette::kBar, 0).raycastTarget = false;
    screen.BackBtn = addBackButton(root);
    backKeyPresses(root, *screen.BackBtn);
    addTitle(root, "Choose Your Officer");
    addCoinCounter(root);
    const engine::Ref<game::CharacterSelectionUIHandler> handler(screen);
    // Under the coin counter, where a player short of coins looks.
    addRewardedButton(root, "Free coins +" + std::to_string(kVideoReward),
                      {{1, 1}, {-(kEdge + 160), -(kEdge + 120 + 30 + 65)}, {320, 130}}, "CharacterCoins", [handler] {
                        if (handler) handler->RewardedVideoCompleteAction();
                      });

    // The arrows at the side edges, above the info panel, the model between them.
    const engine::Vec2 arrow{160, 160};
    screen.LeftBtn = addIconButton(root, "LeftBtn", "chevron_left", "<", {{0, 0.5f}, {kEdge + arrow.x / 2, 75}, arrow});
    screen.RightBtn =
        addIconButton(root, "RightBtn", "chevron_right", ">", {{1, 0.5f}, {-(kEdge + arrow.x / 2), 75}, arrow});

    // Narrow enough to stay clear of the officer on the stage at 4:3, where the screen is least wide.
    auto& info = addPanel(root, "InfoPanel", aboveBanner(bottomLeft({700, 210})), palette::kBar);
    info.raycastTarget = false;
    screen.CharacterName = addLabel(info.object(), "CharacterName", "", {{0.5f, 1}, {0, -45}, {640, 66}}, 52);
    screen.CharacterName->alignment = engine::TextAlignment::Left;
    screen.CharacterInfo = addLabel(info.object(), "CharacterInfo", "", {{0.5f, 0}, {0, 70}, {640, 116}}, 30);
    screen.CharacterInfo->alignment = engine::TextAlignment::TopLeft;
    screen.CharacterInfo->color = palette::kMutedText;

    // The price panel is CharacterCost's parent: the screen shows it while the browsed character is locked, just
    // above the unlock button it goes with and as wide: beside it, it would cover the stage (the handler's dog) on
    // a 4:3 screen, and this low it stays clear of the right arrow on a 20:9 one.
    constexpr engine::Vec2 kAction{360, 120};
    auto& price = addPanel(root, "CostPanel", aboveBanner(bottomRight({kAction.x, 80}), kAction.y + 10), palette::kBar);
    screen.CostCoin = addCoin(price.object(), {{0, 0.5f}, {50, 0}, {56, 56}}).object();
    screen.CharacterCost = addLabel(price.object(), "CharacterCost", "", {{1, 0.5f}, {-120, 0}, {200, 70}}, 48);
    screen.CharacterCost->alignment = engine::TextAlignment::Right;
    screen.CharacterCost->color = palette::kCoin;
    screen.UnlockCharacterBtn = addMenuButton(root, "UnlockCharacterBtn", "Unlock", aboveBanner(bottomRight(kAction)),
                                              palette::kReward, 48, "lock_open");
    screen.UnlockCaption = screen.UnlockCharacterBtn->object().find("Text")->getComponent<engine::Label>();
    screen.SelectBtn =
        addMenuButton(root, "SelectBtn", "Select", aboveBanner(bottomRight(kAction)), palette::kPrimary, 48, "check");
    screen.SelectBtn->object().setActive(false);
  });
}

// --- the stage

SceneObject& buildCharacterStage(engine::World& world) {
  SceneObject& stage = world.createObject("CharacterStage");
  auto& list = stage.addComponent<game::SelectedCharacterTraits>();

  // The stage's camera: in front of the models at eye height, tilted a little down. It draws while the stage is
  // open (the camera activated last wins among equal depths) and hands the view back when the stage closes.
  SceneObject& camera = world.createObject("StageCamera", &stage);
  camera.setLocalPosition(kStageCameraPosition);
  camera.setLocalEulerAngles({kStageCameraPitch, 0, 0});
  camera.addComponent<engine::Camera>().fieldOfView = kStageCameraFieldOfView;
  camera.setActive(false);
  list.SelectionCamera = camera;

  buildStageSet(world.createObject("Set", &stage));

  SceneObject& models = world.createObject("Characters", &stage);
  for (size_t i = 0; i < officers().size(); ++i) {
    const Officer& c = officers()[i];
    SceneObject& model = world.createObject("Character" + std::to_string(i), &models);
    buildOfficer(model, i);
    model.setActive(i == 0);
    list._CharacterAttributes.push_back({c.name, c.info, 0, model});
  }
  stage.setActive(false);
  return stage;
}

}  // namespace content
