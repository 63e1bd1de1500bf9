/*
 * Works out afresh each frame which documents the agent at the desk has, and fits the tray and the
 * viewer to the answer. Update drives it all: it picks the ID card and passport, has Show renew
 * the enlarged copies in the texture library, then sets what is visible. Open runs the same pass
 * first, so a tap acts on the desk as it is now. Once no undecided agent with a card is there,
 * that pass also hides the viewer.
 */
#include "gameplay/DocumentViewer.h"

#include "core/SoundManager.h"
#include "engine/render/texture_library.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "gameplay/SceneHelpers.h"

namespace game {

namespace {

// Serves both the car and the walking agent, which need only object() and decided in common. A
// null agent yields false.
template <class Agent>
bool undecided(const Agent* a) {
  return a && a->object().activeInHierarchy() && !a->decided;
}

bool on(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// The ID card's slot spans the card when the card is alone, its left half when the passport sits beside it.
void placeIdCard(const engine::Ref<engine::Image>& card, bool besidePassport) {
  engine::SceneObject* slot = card ? card->object().parent() : nullptr;
  auto* layout = slot ? slot->getComponent<engine::RectLayout>() : nullptr;
  if (layout) layout->anchorMax = {besidePassport ? 0.5f : 1.0f, layout->anchorMax.y};
}

}  // namespace

// With a factor of 3, source pixel (2, 1) fills the 3 by 3 block whose first corner is (6, 3).
engine::TextureRef EnlargedPicture(const engine::Texture& picture, int factor) {
  auto out = engine::makeTexture(picture.width() * factor, picture.height() * factor, picture.name() + ":enlarged");
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) out->fillRect(x * factor, y * factor, factor, factor, picture.pixel(x, y));
  return out;
}

void DocumentViewer::onFirstFrame() {
  // The listeners hold a Ref and test it before use, so a click after this behaviour has gone does
  // nothing.
  const engine::Ref<DocumentViewer> self(this);
  if (TrayBtn)
    TrayBtn->addListener([self] {
      if (!self) return;
      SoundManager::ButtonClick();
      self->Open();
    });
  if (CloseBtn)
    CloseBtn->addListener([self] {
      if (!self) return;
      SoundManager::ButtonClick();
      self->Close();
    });
  SetShown(Viewer, false);
}

void DocumentViewer::Open() {
  Update();
  if (idCard_) SetShown(Viewer, true);
}

void DocumentViewer::Close() { SetShown(Viewer, false); }

bool DocumentViewer::IsOpen() const { return on(Viewer); }

void DocumentViewer::onFrame() { Update(); }

void DocumentViewer::Show(const char* name, const engine::TextureRef& source, engine::TextureRef& shown,
                          std::uint64_t& version) {
  // The version catches a picture redrawn in place, where the texture object is still the same
  // one. Two nulls count as unchanged.
  if (source == shown && (!source || source->version() == version)) return;
  shown = source;
  version = source ? source->version() : 0;
  world().system<engine::TextureLibrary>().set(name, source ? EnlargedPicture(*source, kZoom) : nullptr);
}

void DocumentViewer::Update() {
  GameplayHandler* controller = GameplayHandler::Running();
  const LevelManager* level = GameplayHandler::RunningLevel();
  const PassengerHandler* desk = level ? level->table.get() : nullptr;
  idCard_.reset();
  passport_.reset();
  bool car = false;
  if (desk && desk->isCar && undecided(desk->carController.get())) {
    car = true;
    idCard_ = desk->carController->IDCard;
    // The controller keeps the last shown passport after its car is decided, so the car must match
    // too, or the next driver would appear with it.
    if (controller && controller->ShownPassportCar.get() == desk->carController.get())
      passport_ = controller->ShownPassport;
  } else if (desk && !desk->isCar && undecided(desk->aIPatrol.get())) {
    idCard_ = desk->aIPatrol->IDCard;
  }
  // Both calls come before the early return below, so that an empty desk also clears the old
  // pictures from the library.
  Show(kIdCardPicture, idCard_, idShown_, idVersion_);
  Show(kPassportPicture, passport_, passportShown_, passportVersion_);

  SetShown(TrayBtn, bool(idCard_));
  if (!idCard_) {
    SetShown(Viewer, false);
    return;
  }
  SetShown(TrayPassport, bool(passport_));
  const bool refused = desk && on(desk->Ban), approved = desk && on(desk->Approve);
  // Refused wins if both marks are active.
  for (const auto& [badge, text] : {std::pair{TrayStamp, TrayStampText}, std::pair{ViewerStamp, ViewerStampText}}) {
    SetShown(badge, refused || approved);
    if (text) {
      text->setText(refused ? "REFUSED" : "APPROVED");
      text->color = refused ? engine::UiColor::rgb(0xff6b5e) : engine::UiColor::rgb(0x6fdc8c);
    }
  }
  // The layout follows the car, not the passport: the card keeps to the left half while the hint
  // fills the right.
  placeIdCard(ViewerIdCard, car);
  SetShown(ViewerPassportSlot, car);
  SetShown(ViewerPassport, bool(passport_));
  SetShown(PassportHint, car && !passport_);
}

}  // namespace game
