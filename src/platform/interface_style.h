// The look the game's screens and the native dialogs drawn over them share (one palette, one panel style): the
// game's interface (content::palette) takes its colours from here, and so does the dialog overlay of the window
// and the browser, so a message popup of the game and a native dialog read as one set.
#pragma once

#include "engine/ui/ui_types.h"

namespace platform::style {

constexpr engine::UiColor kPanel = engine::UiColor::rgb(0x1f3160);      // cards, dialogs, popups
constexpr engine::UiColor kPanelEdge = engine::UiColor::rgb(0x3b5488);  // the thin rim round a card
constexpr engine::UiColor kText = engine::UiColor::white();
constexpr engine::UiColor kMutedText = engine::UiColor::rgb(0xb8c4dc);
constexpr engine::UiColor kHeading = engine::UiColor::rgb(0xf2c230);    // a card's title
constexpr engine::UiColor kPrimary = engine::UiColor::rgb(0x2e9e5b);    // the main action
constexpr engine::UiColor kSecondary = engine::UiColor::rgb(0x3a6ea5);  // every other action
constexpr engine::UiColor kShade = engine::UiColor::rgb(0x050a16, 0.6f);  // over what a card or dialog covers

// Corner radii as shares of the shape's shorter side: a button's, and a card's (of the screen's height, so that
// cards of every size have the same corners).
constexpr float kButtonCorner = 0.22f;
constexpr float kCardCorner = 0.037f;

}  // namespace platform::style
