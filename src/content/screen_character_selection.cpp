// Character selection and its stage. The screen leaves the middle of the screen open, where the stage's model
// stands: back and the title on top, coins top-right with the free-coins button under them, the arrows at the
// left and right edges, the character's name and description bottom-left, its price with the unlock or select
// button bottom-right.
//
// The stage is part of the main scene, switched off until the screen opens it. Each model is built from a few
// flat-shaded shapes (capsule body, sphere head, a hat, a badge), stands on a platform before a backdrop wall
// and faces the stage camera, which looks along +z at it.
#include <vector>

#include "content/economy.h"
#include "content/menu_kit.h"
#include "content/menu_screens.h"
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
    addPanel(root, "TopBar", {{0.5f, 1}, {0, -105}, {4000, 210}}, palette::kBar).raycastTarget = false;
    screen.BackBtn = addBackButton(root);
    addTitle(root, "Choose Your Officer");
    addCoinCounter(root);
    const engine::Ref<game::CharacterSelectionUIHandler> handler(screen);
    // Under the coin counter, where a player short of coins looks.
    addRewardedButton(root, "Free coins +" + std::to_string(kVideoReward),
                      {{1, 1}, {-(kEdge + 160), -(kEdge + 120 + 30 + 65)}, {320, 130}}, "CharacterCoins", [handler] {
                        if (handler) handler->RewardedVideoCompleteAction();
                      });

    screen.LeftBtn =
        addMenuButton(root, "LeftBtn", "<", {{0, 0.5f}, {kEdge + 80, 40}, {160, 220}}, palette::kSecondary, 96);
    screen.RightBtn =
        addMenuButton(root, "RightBtn", ">", {{1, 0.5f}, {-(kEdge + 80), 40}, {160, 220}}, palette::kSecondary, 96);

    auto& info = addPanel(root, "InfoPanel", bottomLeft({760, 300}), palette::kBar);
    info.raycastTarget = false;
    screen.CharacterName = addLabel(info.object(), "CharacterName", "", {{0.5f, 1}, {0, -55}, {700, 80}}, 56);
    screen.CharacterName->alignment = engine::TextAlignment::Left;
    screen.CharacterInfo = addLabel(info.object(), "CharacterInfo", "", {{0.5f, 0}, {0, 100}, {700, 170}}, 34);
    screen.CharacterInfo->alignment = engine::TextAlignment::TopLeft;
    screen.CharacterInfo->color = palette::kMutedText;

    // The price panel is CharacterCost's parent: the screen shows it while the browsed character is locked.
    // Above the unlock button it goes with.
    auto& price =
        addPanel(root, "CostPanel", {{1, 0}, {-(kEdge + 230), kEdge + 140 + 30 + 55}, {460, 110}}, palette::kBar);
    SceneObject& coin = price.object().addChild("CoinIcon");
    place(coin, {{0, 0.5f}, {70, 0}, {64, 64}});
    coin.addComponent<engine::Image>().color = palette::kCoin;
    screen.CharacterCost = addLabel(price.object(), "CharacterCost", "", {{1, 0.5f}, {-170, 0}, {300, 90}}, 56);
    screen.CharacterCost->alignment = engine::TextAlignment::Right;
    screen.UnlockCharacterBtn =
        addMenuButton(root, "UnlockCharacterBtn", "Unlock", bottomRight({460, 140}), palette::kReward, 52);
    screen.SelectBtn = addMenuButton(root, "SelectBtn", "Select", bottomRight({460, 140}), palette::kPrimary, 52);
    screen.SelectBtn->object().setActive(false);
  });
}

// --- the stage

namespace {

struct Look {
  Rgba uniform;
  Rgba trousers;
  Rgba skin;
  Rgba hat;
  Rgba accent;  // badge, belt, tie
  enum class Hat { PeakedCap, Beret, Helmet, None } hatKind;
  bool reflectiveBand = false;  // a vest band round the chest
  bool dog = false;             // a sniffer dog at the officer's side
};

struct Character {
  const char* name;
  const char* info;
  Look look;
};

void piece(SceneObject& model, const char* name, MeshShape shape, Rgba colour, Vec3 position = {}) {
  SceneObject& part = model.addChild(name);
  part.setLocalPosition(position);
  part.addComponent<engine::MeshRenderer>(shape, engine::Material(colour));
}

constexpr Rgba kEyes{30, 30, 35, 255};

void buildDog(SceneObject& model) {
  SceneObject& dog = model.addChild("Dog");
  dog.setLocalPosition({0.85f, 0, -0.1f});
  const Rgba coat{120, 80, 45, 255};
  SceneObject& body = dog.addChild("DogBody");
  body.setLocalPosition({0, 0.5f, 0});
  body.setLocalEulerAngles({90, 0, 0});  // a capsule lies along its length, nose towards the camera
  body.addComponent<engine::MeshRenderer>(MeshShape::capsule(0.32f, 0.8f), engine::Material(coat));
  piece(dog, "DogHead", MeshShape::sphere(0.3f), coat, {0, 0.72f, -0.42f});
  piece(dog, "DogSnout", MeshShape::box({0.12f, 0.1f, 0.16f}), kEyes, {0, 0.68f, -0.6f});
  const float legX[] = {-0.1f, 0.1f, -0.1f, 0.1f}, legZ[] = {-0.25f, -0.25f, 0.25f, 0.25f};
  const char* legNames[] = {"DogLegFL", "DogLegFR", "DogLegBL", "DogLegBR"};
  for (int i = 0; i < 4; ++i) piece(dog, legNames[i], MeshShape::cylinder(0.09f, 0.4f), coat, {legX[i], 0.2f, legZ[i]});
}

// An officer standing on the platform (feet at y 0), front towards -z where the camera is.
void buildOfficer(SceneObject& model, const Look& look) {
  piece(model, "LegL", MeshShape::capsule(0.2f, 0.9f), look.trousers, {-0.11f, 0.45f, 0});
  piece(model, "LegR", MeshShape::capsule(0.2f, 0.9f), look.trousers, {0.11f, 0.45f, 0});
  piece(model, "Body", MeshShape::capsule(0.58f, 0.95f), look.uniform, {0, 1.3f, 0});
  piece(model, "Belt", MeshShape::cylinder(0.6f, 0.08f), look.accent, {0, 0.95f, 0});
  if (look.reflectiveBand)
    piece(model, "VestBand", MeshShape::cylinder(0.61f, 0.1f), Rgba{220, 230, 60, 255}, {0, 1.4f, 0});
  piece(model, "ArmL", MeshShape::capsule(0.17f, 0.8f), look.uniform, {-0.38f, 1.28f, 0});
  piece(model, "ArmR", MeshShape::capsule(0.17f, 0.8f), look.uniform, {0.38f, 1.28f, 0});
  piece(model, "Badge", MeshShape::box({0.1f, 0.12f, 0.04f}), look.accent, {-0.14f, 1.5f, -0.28f});
  piece(model, "Head", MeshShape::sphere(0.42f), look.skin, {0, 1.98f, 0});
  piece(model, "EyeL", MeshShape::sphere(0.05f), kEyes, {-0.08f, 2.02f, -0.19f});
  piece(model, "EyeR", MeshShape::sphere(0.05f), kEyes, {0.08f, 2.02f, -0.19f});
  switch (look.hatKind) {
    case Look::Hat::PeakedCap:
      piece(model, "Hat", MeshShape::cylinder(0.46f, 0.14f), look.hat, {0, 2.2f, 0});
      piece(model, "Peak", MeshShape::box({0.34f, 0.03f, 0.18f}), kEyes, {0, 2.14f, -0.24f});
      break;
    case Look::Hat::Beret:
      piece(model, "Hat", MeshShape{engine::MeshKind::Sphere, {0.5f, 0.14f, 0.48f}, {}}, look.hat, {0.04f, 2.2f, 0});
      break;
    case Look::Hat::Helmet:
      piece(model, "Hat", MeshShape{engine::MeshKind::Sphere, {0.48f, 0.32f, 0.48f}, {}}, look.hat, {0, 2.12f, 0});
      break;
    case Look::Hat::None:
      piece(model, "Tie", MeshShape::box({0.07f, 0.3f, 0.03f}), look.accent, {0, 1.5f, -0.29f});
      break;
  }
  if (look.dog) buildDog(model);
}

const std::vector<Character>& roster() {
  using Hat = Look::Hat;
  constexpr Rgba kNavy{28, 40, 78, 255}, kGold{230, 185, 50, 255};
  static const std::vector<Character> kRoster{
      {"Officer Pike",
       "Fresh from the academy. Follows the rule book to the letter and checks every stamp twice.",
       {{120, 165, 215, 255}, kNavy, {236, 196, 160, 255}, kNavy, {200, 200, 210, 255}, Hat::PeakedCap}},
      {"Sergeant Vance",
       "Twenty years at the gate. Has seen every forged stamp there is, and a few that are not.",
       {kNavy, kNavy, {190, 140, 100, 255}, kNavy, kGold, Hat::PeakedCap}},
      {"Handler Brandt",
       "Works the lanes with Rex, whose nose has never missed a parcel hidden in a spare tyre.",
       {{60, 90, 55, 255},
        {45, 55, 40, 255},
        {225, 180, 145, 255},
        {110, 30, 35, 255},
        kGold,
        Hat::Beret,
        false,
        true}},
      {"Inspector Hollis",
       "Customs specialist. Reads a passport like a novel and spots the missing chapter.",
       {{95, 95, 105, 255}, {60, 60, 70, 255}, {150, 105, 75, 255}, {0, 0, 0, 255}, {170, 30, 40, 255}, Hat::None}},
      {"Night Warden Ruiz",
       "Keeps the checkpoint running after dark, torch in hand and coffee never far away.",
       {{25, 25, 30, 255},
        {25, 25, 30, 255},
        {205, 160, 120, 255},
        {40, 40, 48, 255},
        {200, 200, 210, 255},
        Hat::Helmet,
        true}},
      {"Chief Adler",
       "Head of checkpoint security. Nothing crosses this border without the chief knowing.",
       {{240, 240, 245, 255}, kNavy, {230, 190, 155, 255}, {245, 245, 250, 255}, kGold, Hat::PeakedCap}},
  };
  return kRoster;
}

}  // namespace

SceneObject& buildCharacterStage(engine::World& world) {
  SceneObject& stage = world.createObject("CharacterStage");
  auto& list = stage.addComponent<game::SelectedCharacterTraits>();

  // The stage's camera: in front of the models at eye height, tilted a little down. It draws while the stage is
  // open (the camera activated last wins among equal depths) and hands the view back when the stage closes.
  SceneObject& camera = world.createObject("StageCamera", &stage);
  camera.setLocalPosition({0, 1.45f, -4.2f});
  camera.setLocalEulerAngles({8, 0, 0});
  camera.addComponent<engine::Camera>().fieldOfView = 50;
  camera.setActive(false);
  list.SelectionCamera = camera;

  SceneObject& set = world.createObject("Set", &stage);
  piece(set, "Platform", MeshShape::cylinder(2.4f, 0.2f), Rgba{70, 80, 100, 255}, {0, -0.1f, 0});
  piece(set, "Backdrop", MeshShape::box({9, 5, 0.2f}), Rgba{32, 48, 86, 255}, {0, 2.2f, 2.6f});
  piece(set, "Floor", MeshShape::plane(12, 8), Rgba{45, 52, 66, 255}, {0, -0.2f, 1});

  SceneObject& models = world.createObject("Characters", &stage);
  for (size_t i = 0; i < roster().size(); ++i) {
    const Character& c = roster()[i];
    SceneObject& model = world.createObject("Character" + std::to_string(i), &models);
    buildOfficer(model, c.look);
    model.setActive(i == 0);
    list._CharacterAttributes.push_back({c.name, c.info, 0, model});
  }
  stage.setActive(false);
  return stage;
}

}  // namespace content
