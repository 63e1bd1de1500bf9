// Canvas: the root of one interface screen.
//
// Every screen of the game is laid out once, for a reference resolution, and scaled to whatever phone it runs
// on. The scale factor blends between fitting the width and fitting the height: matchWidthOrHeight 0 keeps the
// reference width across the screen, 1 keeps the reference height, and values between blend the two on a log
// scale (so that 0.5 treats a screen twice as wide and half as tall as the reference as a scale of 1, as the
// mobile engines' canvas scalers do). A canvas covers the whole screen; its object needs no RectLayout.
//
// Canvases are drawn in sort order, higher on top; among equal sort orders the one created later is on top. A
// Canvas below another Canvas is laid out and drawn as an ordinary part of the outer one: its sort order is not
// used (screens do not nest canvases to re-order them).
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/member_list.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas : public Component {
 public:
  Vec2 referenceResolution() const { return referenceResolution_; }
  // Both sides must be positive.
  void setReferenceResolution(Vec2 resolution);
  float matchWidthOrHeight() const { return match_; }
  // Clamped to 0..1.
  void setMatchWidthOrHeight(float match);
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }

  // Screen pixels per reference unit on a screen of this size (0 for an empty screen).
  float scaleFactor(Vec2 screenSize) const;
  // The whole screen.
  Rect screenRect(Vec2 screenSize) const { return {{0, 0}, screenSize}; }
  // The screen's size in reference units: what the layout "sees" on this screen.
  Vec2 referenceSize(Vec2 screenSize) const;

  // No Canvas on any ancestor: this canvas is drawn and hit-tested on its own.
  bool isRoot() const;
  // Order in which canvases joined the scene: breaks sort-order ties.
  uint64_t creationSerial() const { return serial_; }

 protected:
  void attached() override;
  void detaching() override;

 private:
  friend class UiSystem;
  ListSlot uiSlot_;  // in the UiSystem's list while attached
  Vec2 referenceResolution_{1920, 1080};
  float match_ = 0.5f;
  int sortOrder_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace engine
