#include "content/ui_kit.h"

namespace content {

engine::Canvas& makeCanvas(engine::SceneObject& root, int sortOrder) {
  auto& canvas = root.addComponent<engine::Canvas>();
  canvas.setReferenceResolution({1920, 1080});
  canvas.setMatchWidthOrHeight(0.5f);
  canvas.setSortOrder(sortOrder);
  return canvas;
}

engine::RectLayout& place(engine::SceneObject& obj, float x0, float y0, float x1, float y1) {
  auto& layout = obj.addComponent<engine::RectLayout>();
  layout.anchorMin = {x0, y0};
  layout.anchorMax = {x1, y1};
  return layout;
}

engine::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, float x0, float y0, float x1,
                        float y1, float fontSize) {
  engine::SceneObject& obj = parent.addChild(std::move(name));
  place(obj, x0, y0, x1, y1);
  auto& label = obj.addComponent<engine::Label>();
  label.setText(std::move(text));
  label.fontSize = fontSize;
  return label;
}

engine::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption, float x0, float y0,
                          float x1, float y1) {
  engine::SceneObject& obj = parent.addChild(std::move(name));
  place(obj, x0, y0, x1, y1);
  obj.addComponent<engine::Image>();
  auto& button = obj.addComponent<engine::Button>();
  addLabel(obj, "Text", std::move(caption), 0, 0, 1, 1, 40);
  return button;
}

}  // namespace content
