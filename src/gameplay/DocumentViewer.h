// The documents of the agent at the desk, at a size a player can read on a phone. The laptop on the desk shows
// them too, but at a few pixels a letter; the tray at the screen's side shows what is on the desk (the ID card,
// and for a car the driver's passport once the player has had it handed over), and a tap on it opens the viewer:
// the documents over the scene, the ID card and the passport side by side for a car, each field's value some 30
// reference units tall, with the stamp once the document has been scanned. Close returns to the desk.
//
// The viewer shows the very pictures the laptop shows, enlarged without smoothing, so that the player compares
// what the desk holds and nothing else. Time runs on while it is open (play is never paused); it closes by
// itself when the agent has been decided or has gone.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace game {

class DocumentViewer : public engine::Behaviour {
 public:
  // The tray: a button with the documents on it, under the gameplay button group (a jail view hides it).
  engine::Ref<engine::Button> TrayBtn;
  engine::Ref<engine::Image> TrayIdCard;
  engine::Ref<engine::Image> TrayPassport;
  engine::Ref<engine::SceneObject> TrayStamp;
  engine::Ref<engine::Label> TrayStampText;
  // The viewer over the scene.
  engine::Ref<engine::SceneObject> Viewer;
  engine::Ref<engine::Image> ViewerIdCard;      // in a slot over the whole card, or its left half beside a passport
  engine::Ref<engine::Label> ViewerIdCaption;
  engine::Ref<engine::SceneObject> ViewerPassportSlot;  // the right half: the passport or where it will come
  engine::Ref<engine::Image> ViewerPassport;
  engine::Ref<engine::Label> PassportHint;  // where the passport goes until the player has seen it
  engine::Ref<engine::SceneObject> ViewerStamp;
  engine::Ref<engine::Label> ViewerStampText;
  engine::Ref<engine::Button> CloseBtn;

  // Names of the enlarged pictures in the engine's texture library (what the Images draw).
  static constexpr const char* kIdCardPicture = "desk:id-card";
  static constexpr const char* kPassportPicture = "desk:passport";
  // The enlargement: whole pixels, so every glyph of the document font keeps its edges.
  static constexpr int kZoom = 3;

  void Open();
  void Close();
  // Takes up what is on the desk now. The desk and the vehicle action call it as a document comes up, so that the
  // enlarged copy is made with the event that brought the document rather than on some later frame.
  void Refresh() { Update(); }
  bool IsOpen() const;
  // What is on the desk now: the agent's ID card and, for a car, the passport shown so far (null: none).
  const engine::TextureRef& IdCard() const { return idCard_; }
  const engine::TextureRef& PassportShown() const { return passport_; }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void Update();
  // Registers an enlarged copy of `source` under `name` when it is not the one registered there already.
  void Show(const char* name, const engine::TextureRef& source, engine::TextureRef& shown, std::uint64_t& version);

  engine::TextureRef idCard_, passport_;
  std::uint64_t idVersion_ = 0, passportVersion_ = 0;
  engine::TextureRef idShown_, passportShown_;
};

// A copy of `picture` `factor` times as large, each pixel a square block: a pixel font stays crisp.
engine::TextureRef EnlargedPicture(const engine::Texture& picture, int factor);

}  // namespace game
