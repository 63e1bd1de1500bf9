// The small interface behaviours: the coin counter's pace, the button pulse, the fill bar's watch, the
// rewarded-video button's matching of actions, and the message popup's close.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "core/GameManager.h"
#include "core/StoreManager.h"
#include "engine/tween/tween_system.h"
#include "screens/CurrenyUpdateUIHandler.h"
#include "screens/SimpleButtonScaleUIHandler.h"
#include "screens/SimpleFillAmount_Handler.h"
#include "screens/SimpleRewardedVideoHandler.h"
#include "screens/screen_fixture.h"

namespace {

using testing_support::ScreenTest;

class WidgetTest : public ScreenTest {
 protected:
  // A widget on an object of its own, built as a template is: every field set before its hooks run.
  template <class T>
  T& build(const char* name, std::function<void(engine::SceneObject&, T&)> wire) {
    auto t = engine::makeTemplate(name, [&](engine::SceneObject& root) { wire(root, root.addComponent<T>()); });
    return *world().instantiate(t).template getComponent<T>();
  }
  size_t sequencesOf(const engine::Behaviour& b) {
    size_t n = 0;
    for (const auto& info : world().scheduler().live()) n += info.owner == &b ? 1 : 0;
    return n;
  }
};

class CoinCounter : public WidgetTest {
 protected:
  game::CurrenyUpdateUIHandler& counter() {
    return build<game::CurrenyUpdateUIHandler>(
        "Counter", [](engine::SceneObject& root, auto& c) { c.CurrencyText = root.addComponent<engine::Label>(); });
  }
};

TEST_F(CoinCounter, ShowsTheBalanceAtOnceAndThenEveryHalfSecond) {
  prefs().setInt("TotalCoinsEarned", 0);
  auto& c = counter();
  EXPECT_EQ(c.CurrencyText->text(), "0");  // at once, not after the first wait
  prefs().setInt("TotalCoinsEarned", 1234567);
  int frames = 0;
  while (c.CurrencyText->text() == "0" && frames < 100) {
    runFrames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 30);  // half a second at 60 frames a second, however large the change
  EXPECT_EQ(c.CurrencyText->text(), "1234567");
  game::StoreManager::storeManager->SetTotalEarnedCoins(5);  // any writer: the counter reads the store
  runSeconds(0.5);
  EXPECT_EQ(c.CurrencyText->text(), "5");
}

TEST_F(CoinCounter, DisablingStopsItAndEnablingRunsOneAfresh) {
  auto& c = counter();
  EXPECT_EQ(sequencesOf(c), 1u);
  c.setEnabled(false);
  EXPECT_EQ(sequencesOf(c), 0u);  // the behaviour alone was switched off: the engine would have kept it
  prefs().setInt("TotalCoinsEarned", 42);
  runSeconds(1);
  EXPECT_NE(c.CurrencyText->text(), "42");
  c.setEnabled(true);
  EXPECT_EQ(c.CurrencyText->text(), "42");
  EXPECT_EQ(sequencesOf(c), 1u);
  c.object().setActive(false);
  c.object().setActive(true);
  EXPECT_EQ(sequencesOf(c), 1u);
}

class Pulse : public WidgetTest {
 protected:
  game::SimpleButtonScaleUIHandler& pulse() {
    return build<game::SimpleButtonScaleUIHandler>("Pulse", [](engine::SceneObject&, auto&) {});
  }
};

TEST_F(Pulse, GrowsTowardsOneAndAQuarterAndBackEverySixTenthsOfASecond) {
  auto& p = pulse();
  engine::SceneObject& o = p.object();
  std::vector<float> scale;
  for (int i = 0; i < 72; ++i) {  // two cycles of 0.1 + 0.5 s
    runFrames(1);
    scale.push_back(o.localScale().x);
    EXPECT_FLOAT_EQ(o.localScale().x, o.localScale().y);
  }
  const float peak = *std::max_element(scale.begin(), scale.begin() + 36);
  EXPECT_GT(peak, 1.1f);             // it got most of the way...
  EXPECT_LT(peak, 1.25f);            // ...and turned back before 1.25, as the scale-down replaces the scale-up
  EXPECT_FLOAT_EQ(scale[34], 1.0f);  // back to its size and resting before the next cycle
  const float secondPeak = *std::max_element(scale.begin() + 36, scale.end());
  EXPECT_NEAR(secondPeak, peak, 0.02f);
}

TEST_F(Pulse, SwitchedOffMidPulseItSettlesAtItsOwnSize) {
  auto& p = pulse();
  runFrames(3);  // growing: the scale-up has its target at 1.25
  ASSERT_GT(p.object().localScale().x, 1.05f);
  p.setEnabled(false);
  runSeconds(1);
  EXPECT_FLOAT_EQ(p.object().localScale().x, 1.0f);
  EXPECT_EQ(sequencesOf(p), 0u);
  p.setEnabled(true);
  EXPECT_EQ(sequencesOf(p), 1u);
}

class FillBar : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    bar_ = &build<game::SimpleFillAmount_Handler>("FillBar", [](engine::SceneObject& root, auto& b) {
      auto& image = root.addChild("Fill").addComponent<engine::Image>();
      image.setFillAmount(0);
      b.FillingImage = image;
    });
    bar_->FillingComplete.Add([this] { completions.push_back(bar_->FillingImage->fillAmount()); });
  }
  game::SimpleFillAmount_Handler& bar() { return *bar_; }
  // One step a frame until the bar has taken `steps` of them or has completed.
  void fill(int steps) {
    for (int i = 0; i < steps && completions.empty(); ++i) {
      bar().FillAmountAdder();
      runFrames(1);
    }
  }
  std::vector<float> completions;  // the fill amount each completion saw

 private:
  game::SimpleFillAmount_Handler* bar_ = nullptr;
};

TEST_F(FillBar, CompletesOnceBeforeEmptyingAndHidingItself) {
  bar().FillingAmountStatus(true);
  bar().StartFilling();
  fill(200);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_GT(completions[0], 0.95f);  // run while the bar was still full
  EXPECT_FLOAT_EQ(bar().FillingImage->fillAmount(), 0.0f);
  EXPECT_FALSE(bar().FillingImage->object().activeSelf());
  EXPECT_FALSE(bar().object().activeSelf());
  EXPECT_FALSE(bar().disableFillAmount);
  runSeconds(1);
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(FillBar, WithoutTheFlagTheWatchEndsAtOnce) {
  bar().StartFilling();
  EXPECT_EQ(sequencesOf(bar()), 0u);
  fill(120);
  EXPECT_TRUE(completions.empty());
  EXPECT_TRUE(bar().object().activeSelf());
}

TEST_F(FillBar, ClearingTheFlagMidwayStopsTheWatch) {
  bar().FillingAmountStatus(true);
  bar().StartFilling();
  fill(40);
  bar().FillingAmountStatus(false);
  fill(100);
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(sequencesOf(bar()), 0u);
}

// A bar that stands at exactly 0.95 is neither full nor filling by the two tests; it is kept watched, so the next
// step completes it instead of leaving it full for ever.
TEST_F(FillBar, ABarStandingAtExactlyTheMarkIsStillWatched) {
  bar().FillingImage->setFillAmount(game::SimpleFillAmount_Handler::kFull);
  bar().FillingAmountStatus(true);
  bar().StartFilling();
  runSeconds(1);
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(sequencesOf(bar()), 1u);
  fill(1);
  runSeconds(0.2);
  EXPECT_EQ(completions.size(), 1u);
}

struct RewardCase {
  std::optional<std::string> own;      // CurrentRewardedVideoAction
  std::optional<std::string> clicked;  // what the last click recorded (absent: no click)
  bool rewarded;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << (c.own ? "'" + *c.own + "'" : "absent") << " vs " << (c.clicked ? "'" + *c.clicked + "'" : "absent");
}

class RewardedButton : public WidgetTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedButton, RewardsOnlyTheActionItStandsFor) {
  const RewardCase& c = GetParam();
  int rewards = 0;
  auto& button = build<game::SimpleRewardedVideoHandler>("Video", [&](engine::SceneObject&, auto& v) {
    v.CurrentRewardedVideoAction = c.own;
    v.RewardedAction.Add([&rewards] { ++rewards; });
  });
  if (c.clicked) {
    button.ShowRewardedVideo(*c.clicked);
    EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  }
  button.AdsManager_OnRewardedAdShown();
  EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
  // A reward forgets the click; an ignored one keeps what was recorded.
  EXPECT_EQ(button.ButtonClickedAction, c.rewarded ? std::nullopt : c.clicked);
  EXPECT_TRUE(adRequests().empty());  // the button itself asks for no ad
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewardedButton,
    ::testing::Values(RewardCase{"UnlockNextLevel", "UnlockNextLevel", true},
                      RewardCase{"UnlockNextLevel", "ShopCoins", false},
                      RewardCase{"UnlockNextLevel", "unlocknextlevel", false},  // ordinal: case matters
                      RewardCase{"UnlockNextLevel", std::nullopt, false},       // a payout without a click here
                      RewardCase{std::nullopt, std::nullopt, true},             // two absent names are equal
                      RewardCase{"", std::nullopt, false},                      // absent is not empty
                      RewardCase{std::nullopt, "", false}, RewardCase{"", "", true}));

class Popup : public WidgetTest {
 protected:
  engine::SceneObject& openPopup() {
    game::GameManager::gameManager->CreateDialoug("Not Enough Coins",
                                                  "You do not have enough coins to buy this product.");
    const auto popups = world().findAll("Dialoug Popup", true);
    if (popups.empty()) throw std::runtime_error("no popup opened");
    return *popups.back();
  }
};

TEST_F(Popup, ClosesOneSecondAfterOk) {
  engine::Ref<engine::SceneObject> popup = openPopup();
  EXPECT_EQ(popup->find("DialougRef")->getComponent<engine::AnimatedView>()->state(),
            engine::AnimatedView::State::Showing);  // it scales in
  runFrames(1);                                     // armed on its first frame
  runSeconds(2);
  EXPECT_TRUE(popup.alive()) << "a popup waits for its button";
  click("OkBtn");
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  EXPECT_EQ(popup->find("DialougRef")->getComponent<engine::AnimatedView>()->state(),
            engine::AnimatedView::State::Hiding);
  runFrames(59);
  EXPECT_TRUE(popup.alive());
  EXPECT_TRUE(popup->activeSelf());
  runFrames(1);  // one second: it switches itself off, and that removes it at the end of the frame
  EXPECT_FALSE(popup.alive());
}

}  // namespace
