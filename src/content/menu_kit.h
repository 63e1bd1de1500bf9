// The pieces the menu screens have in common (backdrop, title, back button, coin counter, rewarded-video
// button) and their colours, so that every screen looks and sits the same.
#pragma once

#include <functional>
#include <string>

#include "content/ui_kit.h"

namespace game {
class SimpleRewardedVideoHandler;
}

namespace content {

// Distance of the pinned pieces from the screen's edges, reference units.
constexpr float kEdge = 40;
// Distance of the pieces pinned above the advertising banner from its top edge, reference units.
constexpr float kBannerGap = 20;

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

// An image over the whole parent that takes the taps meant for what lies beneath.
engine::Image& addBackdrop(engine::SceneObject& parent, engine::UiColor colour = palette::kBackdrop);
engine::Image& addPanel(engine::SceneObject& parent, std::string name, const Pin& pin,
                        engine::UiColor colour = palette::kPanel);
engine::Label& addTitle(engine::SceneObject& parent, std::string text);
engine::Button& addMenuButton(engine::SceneObject& parent, std::string name, std::string caption, const Pin& pin,
                              engine::UiColor colour = palette::kSecondary, float fontSize = 44);
// The frame of a screen opened over the main menu: its canvas, a backdrop that hides the menu and takes its taps,
// "BackBtn" top-left and the title. Returns the back button.
engine::Button& addScreenFrame(engine::SceneObject& root, std::string title);
// The frame of a popup or a level screen (the canvas is the caller's): a dimmed "Shade" over everything beneath,
// which takes its taps, and a panel of `size`, "DialougRef", that scales in each time the screen opens. The panel
// sits in the middle of the part of the screen above the banner. Returns the panel's animated view.
engine::AnimatedView& addDialogFrame(engine::SceneObject& root, engine::Vec2 size);
// "BackBtn", top-left.
engine::Button& addBackButton(engine::SceneObject& parent);
// The coin counter, top-right: a panel with a coin and "CurrencyText", kept up to date by its own behaviour.
engine::SceneObject& addCoinCounter(engine::SceneObject& parent, float dx = 0);
// A "RewardedBtn" whose click records `action` and asks the advertising manager for a rewarded video, and whose
// reward, once a rewarded ad pays out, is `reward` (its SimpleRewardedVideoHandler sits on the button's object).
// The screen that holds it (the root of `parent`) gets a RewardedAdReceiver, which connects its buttons to the
// rewarded-ad event while it is open.
engine::Button& addRewardedButton(engine::SceneObject& parent, std::string caption, const Pin& pin,
                                  const std::string& action, std::function<void()> reward);

}  // namespace content
