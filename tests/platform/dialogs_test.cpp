// The headless dialog stack: answering the top or any dialog by id, dismissing with and without a handler,
// actions that open or answer other dialogs, and the answers that must change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/headless/headless_dialogs.h"

namespace platform {
namespace {

// Opens dialogs on a HeadlessDialogs stack, answers them by id or from the top, and checks the
// result from three sides: what the answering call returns, which dialogs remain open, and a
// journal that the dialogs' own callbacks write to. An unchanged journal after a refused answer
// shows that no callback ran. The fixture gives its log to the stack, so the warnings left by
// refused answers can be read back. The tests outside the fixture build a stack without a log and
// look at return values or at the program's end.
class HeadlessDialogsTest : public testing::Test {
 protected:
  // A dialog whose buttons and dismissal each note "<title>.<button>" / "<title>.dismissed" in the journal.
  DialogId showNoting(const std::string& title, std::vector<std::string> buttonTitles, bool withDismiss = true) {
    std::vector<DialogButton> buttons;
    // The loop variable refers into buttonTitles, which is gone once this method returns. The
    // actions run later, on a press, so they capture copies of the title and the button text.
    for (const std::string& b : buttonTitles)
      buttons.push_back({b, [this, title, b] { journal_.push_back(title + "." + b); }});
    return dialogs_.show(title, title + " message", std::move(buttons),
                         withDismiss
                             ? std::function<void()>([this, title] { journal_.push_back(title + ".dismissed"); })
                             : std::function<void()>());
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const DialogInfo& d : dialogs_.open()) out.push_back(d.title);
    return out;
  }

  // Declared before dialogs_, which takes it in its initialiser: members are built in declaration
  // order and destroyed in reverse, so the log outlives the stack.
  engine::Log log_;
  HeadlessDialogs dialogs_{log_};
  std::vector<std::string> journal_;
};

TEST_F(HeadlessDialogsTest, OpenListsDialogsBottomToTopWithTheirButtons) {
  const DialogId exit = showNoting("Exit", {"Yes", "No"});
  const DialogId rate = showNoting("Rate", {"Later"});
  EXPECT_NE(exit, rate);
  EXPECT_NE(exit, kNoDialog);
  // The dialog shown last comes last in the list, and it is also the one topmost() names.
  EXPECT_EQ(dialogs_.open(), (std::vector<DialogInfo>{{exit, "Exit", "Exit message", {"Yes", "No"}},
                                                      {rate, "Rate", "Rate message", {"Later"}}}));
  EXPECT_EQ(dialogs_.topmost(), rate);
  EXPECT_EQ(dialogs_.shownCount(), 2u);
}

TEST_F(HeadlessDialogsTest, PressOnTheTopRunsItsActionAndClosesOnlyIt) {
  showNoting("Exit", {"Yes", "No"});
  showNoting("Rate", {"Rate", "Later"});
  EXPECT_TRUE(dialogs_.pressTopmost("Later"));
  EXPECT_EQ(journal_, (std::vector<std::string>{"Rate.Later"}));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Exit"}));
  EXPECT_TRUE(dialogs_.pressTopmost("No"));
  EXPECT_EQ(journal_, (std::vector<std::string>{"Rate.Later", "Exit.No"}));
  EXPECT_TRUE(dialogs_.open().empty());
  // With the stack empty, both ways of answering the top return false.
  EXPECT_FALSE(dialogs_.pressTopmost("No"));
  EXPECT_FALSE(dialogs_.dismissTopmost());
}

TEST_F(HeadlessDialogsTest, LowerDialogCanBeAnsweredOutOfOrderById) {
  const DialogId exit = showNoting("Exit", {"Yes", "No"});
  const DialogId rate = showNoting("Rate", {"Later"});
  const DialogId news = showNoting("News", {"OK"});
  // Rate is the middle one of three, so closing it must keep its neighbours in their order. Exit
  // is then the bottom one and is dismissed while News stays on top.
  EXPECT_TRUE(dialogs_.press(rate, "Later"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Exit", "News"}));
  EXPECT_TRUE(dialogs_.dismiss(exit));
  EXPECT_EQ(titles(), (std::vector<std::string>{"News"}));
  EXPECT_EQ(journal_, (std::vector<std::string>{"Rate.Later", "Exit.dismissed"}));
  EXPECT_EQ(dialogs_.topmost(), news);
}

TEST_F(HeadlessDialogsTest, DismissRunsTheHandlerWhenThereIsOneElseJustCloses) {
  // Without a dismissal handler the stack gets an empty std::function, which must not be called:
  // that would throw std::bad_function_call.
  const DialogId plain = showNoting("Plain", {"OK"}, /*withDismiss=*/false);
  const DialogId handled = showNoting("Handled", {"OK"});
  EXPECT_TRUE(dialogs_.dismiss(handled));
  EXPECT_EQ(journal_, (std::vector<std::string>{"Handled.dismissed"}));
  EXPECT_TRUE(dialogs_.dismiss(plain));
  EXPECT_EQ(journal_, (std::vector<std::string>{"Handled.dismissed"}));  // no button action ran either
  EXPECT_TRUE(dialogs_.open().empty());
  // The id of a closed dialog answers nothing, so a second dismissal is refused.
  EXPECT_FALSE(dialogs_.dismiss(plain));
}

TEST_F(HeadlessDialogsTest, AnswersThatMatchNothingChangeNothing) {
  const DialogId exit = showNoting("Exit", {"Yes", "No"});
  EXPECT_FALSE(dialogs_.press(exit, "Maybe"));
  EXPECT_FALSE(dialogs_.press(exit, "yes"));  // titles are matched exactly
  // Only one dialog was opened, so exit + 100 is an id that no open dialog has.
  EXPECT_FALSE(dialogs_.press(exit + 100, "Yes"));
  EXPECT_FALSE(dialogs_.press(kNoDialog, "Yes"));
  EXPECT_FALSE(dialogs_.dismiss(exit + 100));
  EXPECT_TRUE(dialogs_.isOpen(exit));
  EXPECT_TRUE(journal_.empty());
  // Each answer that matched nothing says so, naming what was there.
  ASSERT_EQ(log_.kept().size(), 5u);
  // Four refused presses and one refused dismissal make the five lines: index 0 is the press of
  // "Maybe", index 4 the dismissal.
  EXPECT_EQ(log_.kept()[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(log_.kept()[0].text, R"(Dialog "Exit" has no button "Maybe" (its buttons: "Yes", "No"))");
  EXPECT_EQ(log_.kept()[4].text, "No dialog " + std::to_string(exit + 100) + " is open to dismiss");
  // The refusals above did not use up the dialog: a real button still works.
  EXPECT_TRUE(dialogs_.press(exit, "Yes"));
  EXPECT_FALSE(dialogs_.press(exit, "Yes"));  // answered once only
  EXPECT_EQ(journal_, (std::vector<std::string>{"Exit.Yes"}));
}

TEST_F(HeadlessDialogsTest, ActionSeesItsDialogClosedAndWhatItOpensLandsOnTop) {
  showNoting("Rate", {"Later"});
  // Both ids exist before show() because the action captures them by reference. It runs only on
  // the press, when exit already holds the id that show() returned.
  DialogId exit = kNoDialog;
  DialogId more = kNoDialog;
  // Starts as true, so the check below fails both when the action does not run and when it still
  // finds its dialog open.
  bool exitOpenDuringAction = true;
  exit = dialogs_.show("Exit", "Leave?", {{"More Games", [&] {
                                             exitOpenDuringAction = dialogs_.isOpen(exit);
                                             more = showNoting("More", {"Back"});
                                           }}});
  EXPECT_TRUE(dialogs_.press(exit, "More Games"));
  EXPECT_FALSE(exitOpenDuringAction);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Rate", "More"}));
  EXPECT_EQ(dialogs_.topmost(), more);
}

TEST_F(HeadlessDialogsTest, ActionMayAnswerOtherDialogs) {
  // Answering reshapes the stack while the pressed dialog's action is still running.
  const DialogId a = showNoting("A", {"OK"});
  const DialogId b = showNoting("B", {"OK"});
  const DialogId c = dialogs_.show("C", "",
                                   {{"Close all",
                                     [&] {
                                       // Notes itself before answering the others, so the journal
                                       // shows this action first and then A's button and B's
                                       // dismissal.
                                       journal_.push_back("C.Close all");
                                       dialogs_.press(a, "OK");
                                       dialogs_.dismiss(b);
                                     }}},
                                   [&] { journal_.push_back("C.dismissed"); });
  EXPECT_TRUE(dialogs_.press(c, "Close all"));
  // "C.dismissed" is missing on purpose: closing a dialog through a button does not run its
  // dismissal handler.
  EXPECT_EQ(journal_, (std::vector<std::string>{"C.Close all", "A.OK", "B.dismissed"}));
  EXPECT_TRUE(dialogs_.open().empty());
}

TEST_F(HeadlessDialogsTest, ButtonWithoutActionOnlyCloses) {
  // The empty braces make an empty action, so the press has to close the dialog without calling
  // it.
  const DialogId info = dialogs_.show("Info", "No connection", {{"OK", {}}});
  EXPECT_TRUE(dialogs_.press(info, "OK"));
  EXPECT_TRUE(dialogs_.open().empty());
}

TEST(HeadlessDialogs, WithoutALogUnmatchedAnswersAreOnlyRefused) {
  HeadlessDialogs dialogs;
  const DialogId id = dialogs.show("Exit", "", {{"Yes", {}}});
  // With no log to write to, the return value is the only sign of a refusal, and the dialog stays
  // open.
  EXPECT_FALSE(dialogs.press(id, "No"));
  EXPECT_FALSE(dialogs.dismiss(id + 1));
  EXPECT_TRUE(dialogs.isOpen(id));
}

TEST(HeadlessDialogsDeathTest, ButtonsThatCannotBeToldApartStopTheProgram) {
  HeadlessDialogs dialogs;
  // EXPECT_DEATH runs the call in a child process and matches its error output, so this process's
  // stack stays empty for the second check. Titles are what press() chooses a button by, so two
  // buttons named "OK" could not be told apart.
  EXPECT_DEATH(dialogs.show("Exit", "", {{"OK", {}}, {"OK", {}}}), "two buttons share a title");
  EXPECT_DEATH(dialogs.show("Exit", "", {{"", {}}}), "a button needs a title");
}

}  // namespace
}  // namespace platform
