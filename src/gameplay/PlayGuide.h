// What play shows around the desk's rules so that a newcomer on a phone knows what to do, where to look and what
// a decision did. It changes no rule: it reads the desk, the level and the player's view, and the desk tells it
// when something happens (an agent at the desk, a verdict, a stamp, a decision).
//
//  - The level's introduction: a card with the level's number and goal (PrimaryObjectives) and what fails it, up
//    from the level's start (under the loading cover, so that it is there as the cover lifts) until the player
//    taps Start. It sits low, over the desk, so that an opening sign higher up stays in view.
//  - Where to look: the view glides to whoever needs the player (a car rolling up to the desk, a passenger in
//    the body scanner) and home again after each decision; an arrow at the screen's edge points at that target
//    while the player has turned away from it; the first car of a level that needs the player to aim at its
//    driver shows a drag hint until the player drags or the passport is up.
//  - What to press: the button the objective names pulses (the scanner's Arrest for a red door, Send to Desk for
//    a green one, Scan Document, Inspect, Pass and Arrest after a scan, Next when the desk is free).
//  - What a decision did: the stamp comes down with a thump, a pass or an arrest is answered on screen and by a
//    sound, and the tally of decisions moves. Whether the decision was right stays hidden until the level ends.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/world.h"

namespace engine {
class AnimatedView;
class AudioSource;
class Button;
class Image;
class Label;
}  // namespace engine

namespace game {

class CarController;
class PlayerView;

class PlayGuide : public engine::Behaviour {
 public:
  // The introduction card.
  engine::Ref<engine::SceneObject> Intro;  // shade and card, off until the cover lifts
  engine::Ref<engine::AnimatedView> IntroView;
  engine::Ref<engine::Label> IntroTitle;
  engine::Ref<engine::Label> IntroGoal;
  engine::Ref<engine::Label> IntroRules;
  engine::Ref<engine::Button> IntroStartBtn;
  // Where to look.
  engine::Ref<engine::SceneObject> ArrowLeft;
  engine::Ref<engine::SceneObject> ArrowRight;
  engine::Ref<engine::SceneObject> DragHint;
  engine::Ref<engine::SceneObject> DragHintHand;  // slides from side to side inside the hint
  // What a decision did.
  engine::Ref<engine::SceneObject> Answer;  // a badge in the middle of the screen, for a moment
  engine::Ref<engine::Label> AnswerText;
  engine::Ref<engine::Image> AnswerBadge;
  engine::Ref<engine::SceneObject> Tally;
  engine::Ref<engine::Label> TallyText;
  engine::Ref<engine::AudioSource> StampSound;
  engine::Ref<engine::AudioSource> PassSound;
  engine::Ref<engine::AudioSource> ArrestSound;

  // Seconds an answer stays up; the arrow shows once a target is this many degrees off the line of sight (the
  // half-width of the narrowest view, a 4:3 screen's, less a margin).
  static constexpr double kAnswerSeconds = 1.4;
  static constexpr float kOffViewDegrees = 32;

  // A new level instance: intro card, view and tally as a level start expects them.
  void OnLevelStart();
  // The introduction's Start: the card goes and the desk is the player's.
  void StartLevel();
  // Whoever needs the player now.
  void OnCarAtDesk(CarController& car);
  void OnScannerVerdict(engine::SceneObject& scanner);
  void OnPassengerAtDesk();
  // A stamp came down on the document.
  void OnStamp(engine::SceneObject& stamp);
  // A decision was taken (at its click): the answer, the sound, and the view home.
  void OnDecision(bool isArrest);

  // The buttons the objective names right now (for the pulse and for tests): at most two (Arrest and Pass).
  struct Highlight {
    std::array<engine::Button*, 2> buttons{};
    size_t count = 0;
    void add(engine::Button* b) {
      if (b && count < buttons.size()) buttons[count++] = b;
    }
    bool has(const engine::Button* b) const {
      for (size_t i = 0; i < count; ++i)
        if (buttons[i] == b) return true;
      return false;
    }
  };
  Highlight HighlightedButtons() const;
  // The edge arrow's side: -1 left, +1 right, 0 none.
  int ArrowSide() const { return arrowSide_; }
  bool DragHintShown() const;

  void onFrame() override;

 private:
  void UpdateHighlight();
  void UpdateArrows();
  void UpdateDragHint();
  void UpdateAnswer();
  void UpdateTally();
  void Play(const engine::Ref<engine::AudioSource>& sound);
  // The running level's view (found once per level instance).
  PlayerView* View();

  engine::Ref<PlayerView> view_;
  std::array<engine::Ref<engine::Button>, 2> pulsing_;
  int arrowSide_ = 0;
  bool dragHintDone_ = false;  // once per level instance
  double answerSince_ = -1;
  int tallyShown_ = -1;
  double tallySince_ = -1;
};

}  // namespace game
