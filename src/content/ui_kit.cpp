/*
 * Builds interface objects by stacking engine components on scene objects. The add helpers share
 * one path: make a child under the parent, give it a RectLayout through one of the two place
 * overloads, attach the visible component, and return that component by reference so the caller
 * can adjust it further. No state is kept between calls.
 */
#include "content/ui_kit.h"

namespace content {

namespace {

engine::Label& labelOn(engine::SceneObject& obj, std::string text, float fontSize) {
  auto& label = obj.addComponent<engine::Label>();
  label.setText(std::move(text));
  label.fontSize = fontSize;
  return label;
}

// The caption is a child stretched over the whole button, anchors (0,0) to (1,1). It is the first
// child added here, so on a fresh object it gets index 0; adding a child before it would shift
// that index.
engine::Button& buttonOn(engine::SceneObject& obj, std::string caption, float fontSize) {
  obj.addComponent<engine::Image>().color = palette::kSecondary;
  auto& button = obj.addComponent<engine::Button>();
  addLabel(obj, "Text", std::move(caption), 0, 0, 1, 1, fontSize);
  return button;
}

}  // namespace

engine::Canvas& makeCanvas(engine::SceneObject& root, int sortOrder) {
  auto& canvas = root.addComponent<engine::Canvas>();
  canvas.setReferenceResolution({1920, 1080});
  canvas.setMatchWidthOrHeight(0.5f);
  canvas.setSortOrder(sortOrder);
  return canvas;
}

// Sets only the anchors, so the box scales with its parent: (0.25, 0)-(0.75, 1) takes the middle
// half of the width at full height.
engine::RectLayout& place(engine::SceneObject& obj, float x0, float y0, float x1, float y1) {
  auto& layout = obj.addComponent<engine::RectLayout>();
  layout.anchorMin = {x0, y0};
  layout.anchorMax = {x1, y1};
  return layout;
}

// For example, anchor {1, 1}, centre {-100, -50} and size {200, 100} put the box flush in the
// parent's top-right corner. Adds a new RectLayout, so call one place overload once per object.
engine::RectLayout& place(engine::SceneObject& obj, const Pin& pin) {
  auto& layout = obj.addComponent<engine::RectLayout>();
  layout.setPoint(pin.anchor, pin.centre, pin.size);
  return layout;
}

engine::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, float x0, float y0, float x1,
                        float y1, float fontSize) {
  engine::SceneObject& obj = parent.addChild(std::move(name));
  place(obj, x0, y0, x1, y1);
  return labelOn(obj, std::move(text), fontSize);
}

engine::Label& addLabel(engine::SceneObject& parent, std::string name, std::string text, const Pin& pin,
                        float fontSize) {
  engine::SceneObject& obj = parent.addChild(std::move(name));
  place(obj, pin);
  return labelOn(obj, std::move(text), fontSize);
}

// The caption size is fixed at 40, the same as the default of the pinned overload.
engine::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption, float x0, float y0,
                          float x1, float y1) {
  engine::SceneObject& obj = parent.addChild(std::move(name));
  place(obj, x0, y0, x1, y1);
  return buttonOn(obj, std::move(caption), 40);
}

engine::Button& addButton(engine::SceneObject& parent, std::string name, std::string caption, const Pin& pin,
                          float fontSize) {
  engine::SceneObject& obj = parent.addChild(std::move(name));
  place(obj, pin);
  return buttonOn(obj, std::move(caption), fontSize);
}

engine::Icon& addIcon(engine::SceneObject& parent, std::string objectName, std::string name, std::string caption,
                      const Pin& pin, engine::UiColor colour) {
  engine::SceneObject& obj = parent.addChild(std::move(objectName));
  place(obj, pin);
  auto& icon = obj.addComponent<engine::Icon>();
  icon.name = std::move(name);
  icon.caption = std::move(caption);
  icon.color = colour;
  return icon;
}

}  // namespace content
