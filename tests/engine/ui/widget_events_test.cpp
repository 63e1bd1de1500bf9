// Widget behaviour that the screens rely on: button handler order and refusals, handlers that change the scene
// while they run, change events of sliders, toggles and drop-downs, image fill clamping and label markup.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

using engine::Button;
using engine::Dropdown;
using engine::Ref;
using engine::SceneObject;
using engine::Slider;
using engine::Toggle;
using engine::World;

namespace {

// A screen with one widget of type T on "Screen/Widget".
template <class T>
struct OneWidget {
  // Declaration order matters: each reference is built from the member before it. The canvas comes
  // last, in the constructor body, when the widget is already in place.
  World world;
  SceneObject& screen = world.createObject("Screen");
  SceneObject& holder = screen.addChild("Widget");
  T& widget = holder.template addComponent<T>();
  OneWidget() { screen.addComponent<engine::Canvas>(); }
};

TEST(UiWidgetButton, HandlersRunInTheOrderAddedOnEveryClick) {
  OneWidget<Button> s;
  std::vector<int> calls;
  // The number is captured by value, since the loop variable is gone by the time a click runs the
  // handlers.
  for (int i = 1; i <= 3; ++i) s.widget.addListener([&calls, i] { calls.push_back(i); });
  EXPECT_TRUE(s.widget.click());
  EXPECT_TRUE(s.widget.click());
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

// The same function both imposes the refusal and lifts it, so each row can show that the button
// recovers.
struct RefusalCase {
  const char* name;
  std::function<void(OneWidget<Button>&, bool refuse)> set;
};

TEST(UiWidgetButton, ClickIsRefusedUntilTheButtonIsActiveEnabledAndInteractable) {
  const RefusalCase cases[] = {
      {"object inactive", [](OneWidget<Button>& s, bool r) { s.holder.setActive(!r); }},
      {"parent inactive", [](OneWidget<Button>& s, bool r) { s.screen.setActive(!r); }},
      {"component disabled", [](OneWidget<Button>& s, bool r) { s.widget.setEnabled(!r); }},
      {"not interactable", [](OneWidget<Button>& s, bool r) { s.widget.setInteractable(!r); }},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new button for each row keeps one reason for refusal from hiding another.
    OneWidget<Button> s;
    int calls = 0;
    s.widget.addListener([&calls] { ++calls; });
    c.set(s, true);
    EXPECT_FALSE(s.widget.click());
    // A refused click must also leave the handlers alone; the return value by itself would not
    // show that.
    EXPECT_EQ(calls, 0);
    c.set(s, false);  // the same button takes the click once the state is restored
    EXPECT_TRUE(s.widget.click());
    EXPECT_EQ(calls, 1);
  }
}

TEST(UiWidgetButton, HandlerDestroyingItsOwnScreenLetsTheClickFinishAndTheScreenGoesAtFrameEnd) {
  OneWidget<Button> s;
  std::vector<std::string> calls;
  s.widget.addListener([&] {
    calls.push_back("close");
    s.screen.destroy();
  });
  s.widget.addListener([&] { calls.push_back("sound"); });  // still runs: destruction waits for the frame's end
  // The handle is taken while the button exists, because after the frame the plain reference in
  // the fixture points to a freed widget and only the Ref can still be asked.
  Ref<Button> button = s.widget;
  EXPECT_TRUE(s.widget.click());
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "sound"}));
  s.world.stepFrame();
  EXPECT_FALSE(button.alive());
  EXPECT_EQ(s.world.find("Screen"), nullptr);
}

// A second click in the frame in which a handler destroyed the screen (the automation interface can send one
// before the frame ends) must do nothing: the screen is gone for the player already.
TEST(UiWidgetButton, AClickOnAScreenMarkedForDestructionDoesNothing) {
  OneWidget<Button> s;
  int closes = 0;
  s.widget.addListener([&] {
    ++closes;
    s.screen.destroy();
  });
  // This click counts as taken although its own handler marks the screen for destruction; only the
  // next one is refused.
  EXPECT_TRUE(s.widget.click());
  EXPECT_FALSE(s.widget.click());
  EXPECT_EQ(closes, 1);

  // The same rule for a toggle, this time with the widget's own object destroyed and not the
  // screen. The refused second click must not flip the state back, so it stays on with a single
  // event.
  OneWidget<Toggle> t;
  std::vector<bool> events;
  t.widget.addListener([&](bool on) {
    events.push_back(on);
    t.holder.destroy();
  });
  EXPECT_TRUE(t.widget.click());
  EXPECT_FALSE(t.widget.click());
  EXPECT_TRUE(t.widget.isOn());
  EXPECT_EQ(events, (std::vector<bool>{true}));
}

TEST(UiWidgetButton, HandlerThatFreesTheButtonAtOnceEndsTheRunThere) {
  // A scene load outside the frame frees every object immediately: the handlers after it belong to a freed
  // button and must not run (under the address sanitizer, touching the button's list would be caught).
  World world;
  int later = 0;
  // Filled in by the scene builder below, since the button does not exist until the scene is
  // loaded.
  Ref<Button> button;
  // The position in this list is the number that loadScene takes: 0 builds the menu and 1 is an
  // empty scene that replaces it.
  world.setSceneList({{"Menu",
                       [&](World& w) {
                         SceneObject& screen = w.createObject("Screen");
                         screen.addComponent<engine::Canvas>();
                         Button& b = screen.addChild("Play").addComponent<Button>();
                         b.addListener([&w] { w.loadScene(1); });
                         b.addListener([&later] { ++later; });
                         button = b;
                       }},
                      {"Empty", [](World&) {}}});
  world.loadScene(0);
  // The click still reports true, although the button it was made on is gone when it returns. The
  // caller may use only the Ref afterwards.
  EXPECT_TRUE(button->click());
  EXPECT_FALSE(button.alive());
  EXPECT_EQ(later, 0);
}

TEST(UiWidgetButton, HandlerAddedDuringAClickFirstRunsOnTheNextClick) {
  // Everything the handler needs sits in one struct, so that a single pointer is enough as its
  // capture.
  struct Run {
    OneWidget<Button> s;
    std::vector<std::string> calls;
    bool added = false;
  } run;
  // One pointer of capture: small enough to live inside the handler's own slot of the list, so that reading it
  // after the list has reallocated would read freed memory if the list called its handlers in place.
  run.s.widget.addListener([r = &run] {
    r->calls.push_back("first");
    // Without this return the second click would add another 65 handlers and log the last entry
    // again.
    if (r->added) return;
    r->added = true;
    // The empty handlers are there to make the list grow while one of its own handlers is running.
    for (int i = 0; i < 64; ++i) r->s.widget.addListener([] {});
    r->s.widget.addListener([r] { r->calls.push_back("added"); });
    // Uses the capture once more after the growth, which is the access that would go wrong if the
    // handler had moved or been freed.
    r->calls.push_back("first-after-adding");
  });
  run.s.widget.click();
  EXPECT_EQ(run.calls, (std::vector<std::string>{"first", "first-after-adding"}));
  run.calls.clear();
  run.s.widget.click();
  // On the second click the first handler leaves early, the 64 empty ones record nothing, and the
  // one added last runs.
  EXPECT_EQ(run.calls, (std::vector<std::string>{"first", "added"}));
}

// --- change events

struct SliderCase {
  const char* name;
  float min, max;
  bool whole;
  float start, set;
  float expectValue;
  std::vector<float> expectEvents;
};

TEST(UiWidgetEvents, SliderRaisesOneEventWithTheClampedValueOnlyWhenTheValueChanges) {
  const SliderCase cases[] = {
      {"same value", 0, 1, false, 0.5f, 0.5f, 0.5f, {}},
      {"different value", 0, 1, false, 0.5f, 0.75f, 0.75f, {0.75f}},
      {"clamped to max", 0, 1, false, 0.5f, 5, 1, {1}},
      {"clamped to min", 0, 1, false, 0.5f, -3, 0, {0}},
      {"clamped onto the current value", 0, 1, false, 1, 5, 1, {}},
      {"whole numbers round to the current value", 0, 10, true, 3, 3.4f, 3, {}},
      {"whole numbers round to a new value", 0, 10, true, 3, 3.6f, 4, {4}},
      {"reversed range", 10, 0, false, 5, 20, 10, {10}},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    OneWidget<Slider> s;
    Slider& slider = s.widget;
    // The range and the rounding are set before any value, because values are fitted to them: 3.6
    // becomes 4 with whole numbers, and 20 in the reversed range from 10 to 0 becomes 10.
    slider.minValue = c.min;
    slider.maxValue = c.max;
    slider.wholeNumbers = c.whole;
    std::vector<float> events;
    slider.addListener([&](float v) {
      EXPECT_EQ(slider.value(), v);  // the handler sees the slider already moved
      events.push_back(v);
    });
    slider.setValueWithoutNotify(c.start);
    // Guards the comparison below: an event raised by the silent setter would otherwise be counted
    // as one from setValue.
    EXPECT_TRUE(events.empty());
    slider.setValue(c.set);
    EXPECT_EQ(slider.value(), c.expectValue);
    // What counts is the fitted value, not the request: setting 5 on a slider already at its
    // maximum of 1 changes nothing and raises no event.
    EXPECT_EQ(events, c.expectEvents);
  }
}

TEST(UiWidgetEvents, SliderDragAndWithoutNotify) {
  OneWidget<Slider> s;
  Slider& slider = s.widget;
  slider.minValue = 10;
  slider.maxValue = 20;
  std::vector<float> events;
  slider.addListener([&](float v) { events.push_back(v); });
  // A quarter of the way from 10 to 20 is 12.5, and the drag raises an event just as setValue
  // does.
  slider.setNormalizedValue(0.25f);  // a drag to a quarter of the track, as the player does it
  EXPECT_EQ(slider.value(), 12.5f);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
  slider.setValueWithoutNotify(18);
  EXPECT_EQ(slider.value(), 18);
  // NaN is refused outright: the value stays at 18, no event is raised and the log keeps a line
  // about it.
  slider.setValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider.value(), 18);
  EXPECT_EQ(events, (std::vector<float>{12.5f}));
  EXPECT_FALSE(s.world.log().kept().empty());
  // No setter call follows, so value() itself must give a number inside the new range from 10 to
  // 15.
  slider.maxValue = 15;  // narrowing the range keeps the value inside it
  EXPECT_EQ(slider.value(), 15);
}

struct ToggleCase {
  bool start, set;
  std::vector<bool> expectEvents;
};

TEST(UiWidgetEvents, ToggleRaisesOnlyWhenTheStateChanges) {
  const ToggleCase cases[] = {
      {false, false, {}},
      {false, true, {true}},
      {true, true, {}},
      {true, false, {false}},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(std::string("start ") + (c.start ? "on" : "off") + ", set " + (c.set ? "on" : "off"));
    OneWidget<Toggle> s;
    std::vector<bool> events;
    s.widget.addListener([&](bool on) { events.push_back(on); });
    // The start state is set silently, so the list holds only what setIsOn raised.
    s.widget.setIsOnWithoutNotify(c.start);
    s.widget.setIsOn(c.set);
    EXPECT_EQ(s.widget.isOn(), c.set);
    EXPECT_EQ(events, c.expectEvents);
  }
}

TEST(UiWidgetEvents, ToggleClickFlipsAndRaisesButIsRefusedWhenNotInteractable) {
  OneWidget<Toggle> s;
  std::vector<bool> events;
  s.widget.addListener([&](bool on) { events.push_back(on); });
  EXPECT_TRUE(s.widget.click());
  // The two clicks go on and then off, so the refused third one must leave the toggle off and add
  // no event.
  EXPECT_TRUE(s.widget.click());
  s.widget.setInteractable(false);
  EXPECT_FALSE(s.widget.click());
  EXPECT_FALSE(s.widget.isOn());
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

struct DropdownCase {
  const char* name;
  std::vector<std::string> options;
  int start, set;
  int expectValue;
  std::vector<int> expectEvents;
};

TEST(UiWidgetEvents, DropdownClampsToItsOptionsAndRaisesOnlyOnChange) {
  const std::vector<std::string> quality{"Low", "Medium", "High"};
  const DropdownCase cases[] = {
      {"same index", quality, 1, 1, 1, {}},
      {"different index", quality, 1, 2, 2, {2}},
      {"past the end", quality, 1, 7, 2, {2}},
      {"negative", quality, 1, -1, 0, {0}},
      {"past the end onto the current index", quality, 2, 9, 2, {}},
      {"no options", {}, 0, 3, 0, {}},
  };
  for (const DropdownCase& c : cases) {
    SCOPED_TRACE(c.name);
    OneWidget<Dropdown> s;
    // The options go in before the index, because the index is clamped to the list: with three
    // options 7 becomes 2, and with none 3 becomes 0.
    s.widget.options = c.options;
    std::vector<int> events;
    s.widget.addListener([&](int v) { events.push_back(v); });
    s.widget.setValueWithoutNotify(c.start);
    s.widget.setValue(c.set);
    EXPECT_EQ(s.widget.value(), c.expectValue);
    EXPECT_EQ(events, c.expectEvents);
  }
}

TEST(UiWidgetEvents, DropdownCaptionFollowsTheChoice) {
  OneWidget<Dropdown> s;
  EXPECT_EQ(s.widget.captionText(), "");
  s.widget.options = {"Low", "Medium", "High"};
  s.widget.setValue(1);
  EXPECT_EQ(s.widget.captionText(), "Medium");
  // Index 1 is now past the end of a list of one. The caption becomes empty and does not fall back
  // to the remaining option.
  s.widget.options = {"Only"};  // the list shrank under the choice
  EXPECT_EQ(s.widget.captionText(), "");
}

// --- image and label

TEST(UiWidgetImage, FillAmountIsClampedAndNaNIsRefused) {
  const struct { float in, out; } cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {7, 1}};
  OneWidget<engine::Image> s;
  for (const auto& c : cases) {
    s.widget.setFillAmount(c.in);
    EXPECT_EQ(s.widget.fillAmount(), c.out) << "set " << c.in;
  }
  // Starts from a value that is neither bound, so that keeping it can be told apart from clamping
  // to 0 or 1.
  s.widget.setFillAmount(0.4f);
  s.widget.setFillAmount(std::nanf(""));
  EXPECT_EQ(s.widget.fillAmount(), 0.4f);
  // One kept line in all also shows that clamping -0.5 and 7 above logged nothing. The assertion
  // stops the test before the index below could run past an empty list.
  ASSERT_EQ(s.world.log().kept().size(), 1u);
  EXPECT_EQ(s.world.log().kept()[0].level, engine::LogLevel::Warning);
}

TEST(UiWidgetLabel, PlainTextStripsTheMarkupTheGameWritesAndKeepsEverythingElse) {
  // A tag is stripped only if its name and value are understood; otherwise it stays as typed.
  // Closing tags go even without a partner, so a bad colour keeps its opening tag but loses its
  // closing one.
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"<b>Level</b> 3", "Level 3"},
      {"<color=#FF0000>Fail</color>ed", "Failed"},
      {"<color=#FF000080>half</color>", "half"},
      {"<color=red>red</color>", "red"},
      {"<size=60>Big</size> small", "Big small"},
      {"<size=150%>x</size>", "x"},
      {"<b><i><color=#00FF00>ok</color></i></b>", "ok"},
      {"3 < 5 and 6 > 2", "3 < 5 and 6 > 2"},
      {"<unknown>x", "<unknown>x"},
      {"<color=#12>x</color>", "<color=#12>x"},
      {"<size=big>x", "<size=big>x"},
      {"</b>stray", "stray"},
      {"<b>never closed", "never closed"},
      {"a <", "a <"},
      {"", ""},
  };
  // One label serves every row, which also shows that setText leaves nothing behind from the text
  // before.
  OneWidget<engine::Label> s;
  for (const auto& c : cases) {
    s.widget.setText(c.text);
    EXPECT_EQ(s.widget.text(), c.text);  // what the game set, markup and all
    EXPECT_EQ(s.widget.plainText(), c.plain) << "text: " << c.text;
  }
}

TEST(UiWidgetLabel, RunsCarryNestedStylesFromTheLabelsOwnColourAndSize) {
  OneWidget<engine::Label> s;
  engine::Label& label = s.widget;
  label.color = engine::UiColor::white();
  label.fontSize = 40;
  label.setText("Score <b>12</b> <color=#FF0000>lost <size=50%>x2</size></color>!");
  const engine::UiColor red = engine::UiColor::rgb(0xff0000);
  // A new run begins wherever the style changes, so the space between the two tagged parts is a
  // run of its own. The inner size is relative to the label's: 50% of 40 is 20, still in red
  // because the colour tag is open around it.
  const std::vector<engine::TextRun> expected{
      {"Score ", false, false, label.color, 40},
      {"12", true, false, label.color, 40},
      {" ", false, false, label.color, 40},
      {"lost ", false, false, red, 40},
      {"x2", false, false, red, 20},
      {"!", false, false, label.color, 40},
  };
  EXPECT_EQ(label.runs(), expected);

  // The text is not set again: runs() has to follow the switch by itself and return the whole
  // string, tags included, as one run.
  label.richText = false;  // markup shown as typed
  EXPECT_EQ(label.plainText(), label.text());
  ASSERT_EQ(label.runs().size(), 1u);
  EXPECT_EQ(label.runs()[0].text, label.text());
}

}  // namespace
