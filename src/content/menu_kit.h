// The pieces the menu screens have in common (backdrop, title, back button, coin counter, rewarded-video
// button) and their colours, so that every screen looks and sits the same.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "content/ui_kit.h"

namespace game {
class SimpleRewardedVideoHandler;
}

namespace content {

// How long a menu screen takes to fade in over the main menu, and the menu to step back behind it.
constexpr float kMenuFadeSeconds = 0.25f;

// Distance of the pinned pieces from the screen's edges, reference units.
constexpr float kEdge = 40;
// Clear space kept round the advertising banner, reference units: at least the height of a button, so that a
// thumb aiming at a button does not land on the ad.
constexpr float kBannerGap = 130;

// A point of the parent at a fixed distance from its top-left, top-right, ... corner, for a box of `size`: the
// centre such a box needs for its edges to sit kEdge (plus `dx`, `dy`) inside the corner.
Pin topLeft(engine::Vec2 size, float dx = 0);
Pin topRight(engine::Vec2 size, float dx = 0);
Pin bottomLeft(engine::Vec2 size, float dx = 0);
Pin bottomRight(engine::Vec2 size, float dx = 0);
Pin topCentre(engine::Vec2 size);
Pin bottomCentre(engine::Vec2 size);
Pin centred(engine::Vec2 offset, engine::Vec2 size);
// The banner lies across the bottom centre of every screen (platform::bannerArea) and takes the taps on it; it is
// the same share of the screen's height on every shape, and so is the line these pins hang from. `bottomPin` is
// one of the bottom pins above: its box moves up to sit kBannerGap (plus `dy`) above the banner's top edge
// instead of kEdge above the screen's bottom. The parent must cover the screen.
Pin aboveBanner(Pin bottomPin, float dy = 0);
// The banner's top edge, as a share of the screen's height.
float bannerTop();
// The play's action column at the right edge, above the banner's clear space: a button `width` wide and 120 high
// in slot 0 (the lowest), 1, 2 or 3, each slot 140 above the one below. The buttons a player presses at the desk
// stand there, away from the laptop and the stamp in the middle of the desk, which they must not hide.
Pin actionSlot(int slot, float width);

// An image over the whole parent that takes the taps meant for what lies beneath.
engine::Image& addBackdrop(engine::SceneObject& parent, engine::UiColor colour = palette::kBackdrop);
// A rounded panel (radius 0: square, for bars across the screen).
engine::Image& addPanel(engine::SceneObject& parent, std::string name, const Pin& pin,
                        engine::UiColor colour = palette::kPanel, float radius = kPanelRadius);
engine::Label& addTitle(engine::SceneObject& parent, std::string text);
// A button with its caption; with `icon`, that icon of the set stands at the caption's left.
engine::Button& addMenuButton(engine::SceneObject& parent, std::string name, std::string caption, const Pin& pin,
                              engine::UiColor colour = palette::kSecondary, float fontSize = 44,
                              const std::string& icon = {});
// A button of fixed size that shows only an icon, for where a caption cannot fit (pause, sound, settings, back);
// `caption` says what it does, and is drawn instead where the icon cannot be.
engine::Button& addIconButton(engine::SceneObject& parent, std::string name, const std::string& icon,
                              std::string caption, const Pin& pin, engine::UiColor colour = palette::kSecondary);
// A button of fixed size with an icon over a short caption (the main menu's side buttons).
engine::Button& addTileButton(engine::SceneObject& parent, std::string name, const std::string& icon,
                              std::string caption, const Pin& pin, engine::UiColor colour = palette::kSecondary);
// The frame of a screen opened over the main menu: its canvas, a tint over the checkpoint behind that takes the
// taps meant for the menu, "BackBtn" top-left (the back key presses it too) and the title. The screen fades in,
// and the main menu steps back while it is open. Returns the back button.
engine::Button& addScreenFrame(engine::SceneObject& root, std::string title);
// The frame of a popup or a level screen (the canvas is the caller's): a dimmed "Shade" over everything beneath,
// which takes its taps and comes and goes with the panel, and a card of `size`, "DialougRef", that scales in
// each time the screen opens. The card sits in the middle of the part of the screen above the banner and the clear
// space round it; on a 20:9 phone, the shortest shape, that leaves room for a card 680 units high. Returns the
// card's animated view.
engine::AnimatedView& addDialogFrame(engine::SceneObject& root, engine::Vec2 size);
// A band across the top of a card for its heading, with its title; returns the title.
engine::Label& addCardHeading(engine::SceneObject& card, engine::Vec2 cardSize, float bandHeight, std::string text,
                              engine::UiColor colour = palette::kHeading, float fontSize = 72);
// "BackBtn", top-left.
engine::Button& addBackButton(engine::SceneObject& parent);
// The back key on `screen` (its root): `onBack` runs when the key is pressed while this is the topmost screen
// that listens to it. Without an action the screen only keeps the key from the screens beneath it.
void onBackKey(engine::SceneObject& screen, std::function<void()> onBack);
// The back key presses `button`, as a tap would (nothing when it cannot be pressed).
void backKeyPresses(engine::SceneObject& screen, engine::Button& button);
// A coin: the interface's coin icon in `pin`'s box.
engine::Icon& addCoin(engine::SceneObject& parent, const Pin& pin, std::string name = "CoinIcon");
// The coin counter, top-right: a panel with a coin and "CurrencyText", kept up to date by its own behaviour.
engine::SceneObject& addCoinCounter(engine::SceneObject& parent, float dx = 0);
// A "RewardedBtn" whose click records `action` and asks the advertising manager for a rewarded video, and whose
// reward, once a rewarded ad pays out, is `reward` (its SimpleRewardedVideoHandler sits on the button's object).
// The screen that holds it (the root of `parent`) gets a RewardedAdReceiver, which connects its buttons to the
// rewarded-ad event while it is open.
engine::Button& addRewardedButton(engine::SceneObject& parent, std::string caption, const Pin& pin,
                                  const std::string& action, std::function<void()> reward);

}  // namespace content
