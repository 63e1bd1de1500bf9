// Settings: back top-left, and under the title a panel with one row per setting, its icon and name on the left
// and its control on the right: graphics quality, post-processing, sound volume, music volume.
#include "content/menu_kit.h"
#include "content/menu_screens.h"
#include "screens/SettingsUIHandler.h"

namespace content {

namespace {

constexpr float kRowHeight = 125;

// Row `row` (0 at the top of four): its icon and name label, and the pin of its control's box.
Pin settingRow(engine::SceneObject& panel, int row, const char* name, std::string text, const char* icon) {
  const float y = (1.5f - float(row)) * kRowHeight;
  addIcon(panel, std::string(name) + "Icon", icon, "", centred({-520, y}, {72, 72}), palette::kHeading);
  auto& label = addLabel(panel, name, std::move(text), centred({-250, y}, {420, 110}), 46);
  label.alignment = engine::TextAlignment::Left;
  return centred({270, y}, {560, 115});
}

template <class Widget>
Widget& addControl(engine::SceneObject& panel, const char* name, const Pin& pin) {
  engine::SceneObject& obj = panel.addChild(name);
  place(obj, pin);
  obj.addComponent<engine::Image>().color = palette::kSecondary;
  return obj.addComponent<Widget>();
}

}  // namespace

engine::TemplateRef settingsScreen() {
  return engine::makeTemplate("Settings", [](engine::SceneObject& root) {
    auto& settings = root.addComponent<game::SettingsUIHandler>();
    settings.BackBtn = addScreenFrame(root, "Settings");

    engine::SceneObject& panel =
        addPanel(root, "SettingsPanel", {{0.5f, 1}, {0, -(190 + (4 * kRowHeight + 40) / 2)}, {1260, 4 * kRowHeight + 40}})
            .object();
    auto& quality = addControl<engine::Dropdown>(panel, "GraphicsSettingsDropDown",
                                                 settingRow(panel, 0, "GraphicsLabel", "Graphics", "tune"));
    // Option 0 is the engine's highest level; the list opens on it whatever level the device started at.
    quality.options = {"High", "Medium", "Low"};
    settings.GraphicsSettingsDropDown = quality;

    Pin toggleBox = settingRow(panel, 1, "PostProcessingLabel", "Post-processing", "auto_awesome");
    toggleBox.centre.x -= 180;
    toggleBox.size.x = 200;
    auto& post = addControl<engine::Toggle>(panel, "PostProcessingToggle", toggleBox);
    post.setIsOnWithoutNotify(true);
    settings.PostProcessingToggle = post;

    // Both sliders open at the stored volume's default, so that a first opening changes and stores nothing.
    auto& sound = addControl<engine::Slider>(panel, "SoundSlider", settingRow(panel, 2, "SoundLabel", "Sound", "volume_up"));
    sound.setValueWithoutNotify(1);
    settings.SoundSlider = sound;
    auto& music = addControl<engine::Slider>(panel, "MusicSlider", settingRow(panel, 3, "MusicLabel", "Music", "music_note"));
    music.setValueWithoutNotify(1);
    settings.MusicSlider = music;
  });
}

}  // namespace content
