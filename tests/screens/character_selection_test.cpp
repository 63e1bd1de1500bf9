// Character selection: browsing the stage, what the screen shows for a locked and an unlocked character, buying
// with coins (enough, exactly enough, not enough), confirming, leaving, and the stage's models.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/log_lines.h"
#include "content/economy.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "core/StoreManager.h"
#include "engine/render/mesh_renderer.h"
#include "screens/CharacterSelectionUIHandler.h"
#include "screens/SelectedCharacterTraits.h"
#include "screens/SimpleRewardedVideoHandler.h"
#include "screens/screen_fixture.h"

namespace {

using game::GameConstants;
using game::SelectedCharacterTraits;
using testing_support::ScreenTest;
using State = game::GameManager::GameState;

class CharacterTest : public ScreenTest {
 protected:
  void openScreen() {
    open("CharacterSelectionBtn");
    sounds();
  }
  SelectedCharacterTraits& list() { return *SelectedCharacterTraits::CharacterTraits; }
  int count() { return list().CharacterCount(); }
  engine::SceneObject& model(int i) { return *list()._CharacterAttributes[size_t(i)].CharacterObjectReference; }
  std::vector<int> shownModels() {
    std::vector<int> shown;
    for (int i = 0; i < count(); ++i)
      if (model(i).activeInHierarchy()) shown.push_back(i);
    return shown;
  }
  void browseTo(int index) {
    for (int i = 0; i < index; ++i) click("RightBtn");
  }
  // What the screen shows for the browsed character `i`.
  void expectShowing(int i, bool unlocked) {
    EXPECT_EQ(shownModels(), std::vector<int>{i});
    EXPECT_EQ(text("CharacterName"), list().ReturnCharacterName(i));
    EXPECT_EQ(text("CharacterInfo"), list().ReturnCharacterInfo(i));
    EXPECT_EQ(active("SelectBtn"), unlocked);
    EXPECT_EQ(active("UnlockCharacterBtn"), !unlocked);
    EXPECT_EQ(active("CostPanel"), !unlocked);
    if (!unlocked) {
      const int price = content::kCostOfProduct[size_t(i)];
      EXPECT_EQ(text("CharacterCost"), price == 0 ? "Free" : std::to_string(price));
      EXPECT_EQ(unlockCaption(), price == 0 ? "Get" : "Unlock");
    }
  }
  std::string key(int i) { return game::CharacterSelectionUIHandler::UnlockKey(i); }
  std::string unlockCaption() {
    return the<engine::Button>("UnlockCharacterBtn").object().find("Text")->getComponent<engine::Label>()->text();
  }
};

TEST_F(CharacterTest, TheStageHasAtLeastFiveCharactersEachPricedNamedAndModelled) {
  ASSERT_GE(count(), 5);
  EXPECT_EQ(size_t(count()), content::kCostOfProduct.size()) << "one price per character";
  std::set<std::string> names;
  for (int i = 0; i < count(); ++i) {
    EXPECT_FALSE(list().ReturnCharacterName(i).empty());
    EXPECT_FALSE(list().ReturnCharacterInfo(i).empty());
    names.insert(list().ReturnCharacterName(i));
    // The desktop draws the model: a body and a round head with a face at least.
    for (const char* part : {"Body", "Head", "EyeL", "EyeR", "Mouth"}) {
      const engine::SceneObject* o = model(i).find(part);
      ASSERT_NE(o, nullptr) << i << " has no " << part;
      EXPECT_NE(o->getComponent<engine::MeshRenderer>(), nullptr) << i << " " << part;
    }
    EXPECT_EQ(model(i).find("Head")->getComponent<engine::MeshRenderer>()->shape().kind, engine::MeshKind::Sphere);
  }
  EXPECT_EQ(names.size(), size_t(count()));
  EXPECT_FALSE(list().object().activeSelf()) << "the stage is off until the screen opens it";
  EXPECT_EQ(list().SelectionCamera->name(), "StageCamera");
}

TEST_F(CharacterTest, OpeningShowsTheFirstCharacterLockedOnAnActiveStage) {
  // The shipped price of character 0 is nothing, so a 5 on the label can only have come from the
  // wallet.
  game::StoreManager::storeManager->CostOfProduct[0] = 5;  // prices are taken from the wallet on every opening
  openScreen();
  EXPECT_TRUE(list().object().activeInHierarchy());
  EXPECT_TRUE(list().SelectionCamera->activeInHierarchy());
  EXPECT_EQ(shownModels(), std::vector<int>{0});
  EXPECT_EQ(text("CharacterCost"), "5");  // nothing is unlocked by default, the free one included
  EXPECT_TRUE(active("UnlockCharacterBtn"));
  EXPECT_FALSE(active("SelectBtn"));
  EXPECT_FALSE(active("LeftBtn"));
  EXPECT_TRUE(active("RightBtn"));
  EXPECT_FALSE(active("MainMenuCanvas"));
}

TEST_F(CharacterTest, ArrowsBrowseEveryCharacterAndHideAtTheEnds) {
  openScreen();
  for (int i = 0; i < count(); ++i) {
    SCOPED_TRACE("character " + std::to_string(i));
    // No unlock key is stored in this test, so each character has to appear locked, the free one
    // too.
    expectShowing(i, false);
    EXPECT_EQ(active("LeftBtn"), i > 0);
    EXPECT_EQ(active("RightBtn"), i < count() - 1);
    // The right arrow is hidden on the last character, so the loop stops pressing it one step
    // earlier.
    if (i < count() - 1) {
      click("RightBtn");
      EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
    }
  }
  for (int i = count() - 1; i > 0; --i) click("LeftBtn");
  expectShowing(0, false);
}

// Reopening starts at the first character again, and only its model stands on the stage, whatever was browsed.
TEST_F(CharacterTest, ReopeningShowsOnlyTheFirstModel) {
  openScreen();
  browseTo(3);
  click("BackBtn");
  runFrames(1);
  EXPECT_FALSE(list().object().activeSelf());
  EXPECT_FALSE(list().SelectionCamera->activeSelf());
  openScreen();
  expectShowing(0, false);
  click("RightBtn");
  expectShowing(1, false);  // one model, not the leftover and the browsed one
}

// The balance is given relative to the price, so the cases keep their meaning when prices change.
struct BuyCase {
  int character;
  int balanceOverPrice;  // the balance minus the price
  bool bought;
};
// GoogleTest calls this to describe a failing case, for example "character 1, price-1". A negative
// number brings its own sign, so only the others get a plus.
void PrintTo(const BuyCase& c, std::ostream* os) {
  *os << "character " << c.character << ", price" << (c.balanceOverPrice >= 0 ? "+" : "") << c.balanceOverPrice;
}

class Buying : public CharacterTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, ABalanceThatCoversThePriceBuysAndOneThatDoesNotChangesNothing) {
  const BuyCase& c = GetParam();
  const int price = content::kCostOfProduct[size_t(c.character)];
  // An offset of -1 leaves the player one coin short, and 0 leaves exactly the price.
  const int balance = price + c.balanceOverPrice;
  prefs().setInt("TotalCoinsEarned", balance);  // committed, not flushed
  openScreen();
  browseTo(c.character);
  // The browsing clicks are discarded here, so the next read holds the purchase click alone.
  sounds();
  click("UnlockCharacterBtn");
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
  if (c.bought) {
    EXPECT_EQ(coins(), balance - price);
    // The default of 0 makes a missing key fail the check.
    EXPECT_EQ(prefs().getInt(key(c.character), 0), 1);
    expectShowing(c.character, true);  // at once
    EXPECT_EQ(activeCount("Dialoug Popup"), 0u);
    // Flushed together with the payment: the log has been checkpointed into the database.
    const auto wal = dir_.path() / "preferences.db-wal";
    // A log file that is gone and one of zero length both mean that everything reached the
    // database. The balance written above was left unflushed, so the purchase has to bring this
    // about.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
  } else {
    EXPECT_EQ(coins(), balance);
    // A refused purchase must leave no key at all, not even one holding 0.
    EXPECT_FALSE(prefs().hasKey(key(c.character)));
    expectShowing(c.character, false);
    // The full popup list is compared, so a second popup would fail as well.
    const nlohmann::json popups = ask({{"op", "state"}})["popups"];
    EXPECT_EQ(popups, nlohmann::json::array({{{"heading", "Not Enough Coins"},
                                              {"message", "You do not have enough coins to buy this product."}}}));
  }
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 0) << "buying does not confirm";
  EXPECT_EQ(state(), State::CharacterSelection);
}

// Characters 1 and 5 are each tried at the exact price and one coin below, which pins the limit
// from both sides.
INSTANTIATE_TEST_SUITE_P(Table, Buying,
                         ::testing::Values(BuyCase{0, 0, true},  // free: bought at no cost with no coins at all
                                           BuyCase{1, 0, true},  // exactly the price: bought, 0 left
                                           BuyCase{1, 250, true}, BuyCase{1, -1, false}, BuyCase{5, -1, false},
                                           BuyCase{5, 0, true}));

// Character 1 has a stored 2 and character 2 a stored 1. A test for any nonzero value would
// wrongly unlock both.
TEST_F(CharacterTest, OnlyAStoredOneCountsAsBought) {
  prefs().setInt(key(1), 2);
  prefs().setInt(key(2), 1);
  openScreen();
  click("RightBtn");
  expectShowing(1, false);
  click("RightBtn");
  expectShowing(2, true);
}

TEST_F(CharacterTest, SelectConfirmsTheBrowsedCharacterAndBuildsAFreshMenuWithoutACover) {
  // The character must be owned beforehand, because the select button is hidden for a locked one.
  prefs().setInt(key(2), 1);
  openScreen();
  browseTo(2);
  sounds();
  click("SelectBtn");
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 2);
  EXPECT_EQ(state(), State::MainMenu);
  EXPECT_EQ(previousState(), State::CharacterSelection);
  EXPECT_EQ(sounds(), std::vector<std::string>{"click"});  // no music change
  EXPECT_EQ(activeCount("Loading-Screen"), 0u);
  // The camera is checked straight after the click, while the old screen and the stage are checked
  // one frame later.
  EXPECT_FALSE(list().SelectionCamera->activeSelf());
  engine::SceneObject* menu = game::MenuHandler::menuHandler->SpawnedMainMenu.get();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->name(), "MainMenuCanvas");
  runFrames(1);
  EXPECT_FALSE(active("CharacterSelection"));
  EXPECT_FALSE(list().object().activeSelf());
  // The wait gives a delayed advertisement request time to appear before the list is expected to
  // be empty.
  runSeconds(4);
  EXPECT_TRUE(adRequests().empty());
}

TEST_F(CharacterTest, BackKeepsTheConfirmedCharacterAndSelectSetsItEvenUnchanged) {
  prefs().setInt(key(0), 1);
  prefs().setInt(key(3), 1);
  // The screen opens on character 0 whatever is selected, so pressing select without browsing
  // changes the choice from 3 to 0.
  GameConstants::CurrentSelectedCharacter = 3;
  openScreen();
  click("SelectBtn");  // character 0, browsed at opening
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 0);
  runFrames(1);
  openScreen();
  browseTo(3);
  click("SelectBtn");
  runFrames(1);
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 3);
  openScreen();
  click("SelectBtn");
  runFrames(1);
  openScreen();
  // Browsing to 3 and going back must leave the confirmed 0 in place, although 3 is owned and on
  // show.
  browseTo(3);
  click("BackBtn");
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 0);
  // And the same index again.
  runFrames(1);
  openScreen();
  click("SelectBtn");
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 0);
}

// Select and Back in one frame: the first leaves, and the second finds the screen gone (one new menu, not two).
TEST_F(CharacterTest, SelectAndBackInOneFrameLeaveOnce) {
  prefs().setInt(key(0), 1);
  openScreen();
  click("SelectBtn");
  // The click is sent as a raw request because a refusal is the expected answer. No frame runs in
  // between, so the screen must stop taking clicks at once.
  EXPECT_FALSE(ask({{"op", "click"}, {"target", "BackBtn"}})["ok"]);
  runFrames(1);
  EXPECT_EQ(activeCount("MainMenuCanvas"), 1u);
  EXPECT_EQ(previousState(), State::CharacterSelection);
}

TEST_F(CharacterTest, ARewardedVideoPaysTheVideoRewardAndTheCounterShowsIt) {
  openScreen();
  // The balance is taken after opening, so the difference measured below is the video reward
  // alone.
  const int before = coins();
  click("RewardedBtn");
  // The handler's callback is invoked directly, so the test does not depend on a video playing to
  // its end.
  the<game::SimpleRewardedVideoHandler>("RewardedBtn").AdsManager_OnRewardedAdShown();
  EXPECT_EQ(coins(), before + content::kVideoReward);
  // The stored balance is right at once, while the counter on the screen gets half a second to
  // catch up.
  runSeconds(0.5);
  EXPECT_EQ(text("CurrencyText"), std::to_string(before + content::kVideoReward));
}

// The frame of the opening click is drawn before the screen's first frame: the stage already shows the first
// character then, not the one browsed last, with its name and price beside it.
TEST_F(CharacterTest, TheFrameOfTheOpeningClickShowsTheFirstCharacter) {
  openScreen();
  browseTo(3);
  click("BackBtn");
  runFrames(1);
  click("CharacterSelectionBtn");  // no frame run since: what the desktop draws next
  EXPECT_TRUE(list().object().activeInHierarchy());
  EXPECT_EQ(shownModels(), std::vector<int>{0});
  EXPECT_EQ(text("CharacterName"), list().ReturnCharacterName(0));
  EXPECT_FALSE(active("LeftBtn"));
  runFrames(1);
  expectShowing(0, false);
}

// A price of 0 reads as free: no "0" beside a coin, and the button says what it does.
TEST_F(CharacterTest, AFreeCharacterReadsAsFreeAndAPricedOneShowsItsPrice) {
  game::StoreManager::storeManager->CostOfProduct[1] = 0;
  openScreen();
  for (const int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    const bool free = i < 2;
    EXPECT_EQ(text("CharacterCost"), free ? "Free" : std::to_string(content::kCostOfProduct[2]));
    EXPECT_EQ(unlockCaption(), free ? "Get" : "Unlock");
    EXPECT_EQ(the<engine::Image>("CostPanel").object().find("CoinIcon")->activeInHierarchy(), !free);
    click("RightBtn");
  }
}

// The confirmed character is kept under its own key and comes back at the next launch when the player owns it;
// the unlock keys are left as they were.
TEST_F(CharacterTest, TheSelectedCharacterComesBackAtTheNextLaunch) {
  prefs().setInt(key(2), 1);
  prefs().setInt(key(4), 2);  // not bought: only 1 counts
  openScreen();
  browseTo(2);
  click("SelectBtn");
  EXPECT_EQ(prefs().getInt("SelectedCharacter", -1), 2);
  restart();
  runToMainMenu();
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, 2);
  for (int i = 0; i < count(); ++i) {
    EXPECT_EQ(prefs().getInt(key(i), -1), i == 2 ? 1 : i == 4 ? 2 : -1) << "unlock key of " << i;
  }
  // Back leaves the stored choice alone.
  openScreen();
  click("BackBtn");
  EXPECT_EQ(prefs().getInt("SelectedCharacter", -1), 2);
}

struct StoredChoiceCase {
  const char* name;
  int stored;
  bool owned;
  int restored;
  bool warned;
};
void PrintTo(const StoredChoiceCase& c, std::ostream* os) { *os << c.name; }

class StoredChoice : public CharacterTest, public ::testing::WithParamInterface<StoredChoiceCase> {};

TEST_P(StoredChoice, IsRestoredOnlyWhenItNamesACharacterThePlayerOwns) {
  const StoredChoiceCase& c = GetParam();
  if (c.stored != INT32_MIN) prefs().setInt("SelectedCharacter", c.stored);
  if (c.owned) prefs().setInt(key(c.stored), 1);
  restart();
  runToMainMenu();
  EXPECT_EQ(GameConstants::CurrentSelectedCharacter, c.restored);
  const auto warnings = testing_support::warningLines(world().log());
  const auto aboutIt = std::count_if(warnings.begin(), warnings.end(), [](const std::string& line) {
    return line.find("\"SelectedCharacter\"") != std::string::npos;
  });
  EXPECT_EQ(aboutIt, c.warned ? 1 : 0);
  if (c.stored != INT32_MIN) {
    EXPECT_EQ(prefs().getInt("SelectedCharacter", -1), c.stored) << "the stored value is kept";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StoredChoice,
                         ::testing::Values(StoredChoiceCase{"NothingStored", INT32_MIN, false, 0, false},
                                           StoredChoiceCase{"Owned", 3, true, 3, false},
                                           StoredChoiceCase{"OwnedFirst", 0, true, 0, false},
                                           StoredChoiceCase{"NotOwned", 3, false, 0, true},
                                           StoredChoiceCase{"NoSuchCharacter", 99, false, 0, true},
                                           StoredChoiceCase{"Negative", -1, false, 0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
