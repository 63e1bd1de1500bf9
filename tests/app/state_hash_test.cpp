// What the replay's state hash sees: each kind of change a desync can be made of moves exactly the entry it belongs
// to (and the total), the entry names what it is, putting it back gives the hash back, and what the game does not
// read (another program's stored key) is not in it.
#include "app/state_hash.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/game_fixture.h"
#include "core/GameConstants.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "platform/headless/headless_dialogs.h"

namespace {

// The first tests run on a live session at the main menu with one extra object carrying a slider
// and a label. A test takes a baseline hash, makes one change through the session or the probe,
// hashes again and compares the entries by index. Both hashes must therefore come from the same
// session with the same number of entries. The last test starts its own session and covers the
// index paths that lead to an object in the tree.
class StateHashTest : public testing_support::GameFixture {
 protected:
  // One frame is stepped after the components are added, so whatever that frame does to them is
  // already in a test's baseline.
  void launched() override {
    runToMainMenu();
    probe_ = &world().createObject("Probe");
    slider_ = &probe_->addComponent<engine::Slider>();
    label_ = &probe_->addComponent<engine::Label>();
    world().stepFrame();
  }
  // The entries that differ from `before`, each described.
  std::vector<std::string> changedSince(const app::StateHash& before) {
    const app::StateHash now = app::hashState(session());
    std::vector<std::string> out;
    EXPECT_EQ(now.entries.size(), before.entries.size());
    // A failed EXPECT_EQ does not leave the function, so the loop is bounded by both sizes.
    for (std::size_t i = 0; i < now.entries.size() && i < before.entries.size(); ++i)
      if (now.entries[i] != before.entries[i]) out.push_back(app::describeStateEntry(session(), i));
    // This holds in both directions: an entry may not move without the total, nor the total
    // without an entry.
    EXPECT_EQ(out.empty(), now.total == before.total) << "the total moves with its entries";
    return out;
  }
  engine::SceneObject* probe_ = nullptr;
  engine::Slider* slider_ = nullptr;
  engine::Label* label_ = nullptr;
};

TEST_F(StateHashTest, EachChangeMovesItsOwnEntryAndUndoingItGivesTheHashBack) {
  struct Case {
    const char* name;
    std::function<void()> change, undo;
    // Only the beginning is given, because a description goes on with further details.
    std::string entry;  // how the one changed entry begins
  };
  engine::SceneObject& probe = *probe_;
  // At x = 3 neighbouring floats are 2^-22 apart, about 0.00000024, so the "moved" case shows that
  // the hash does not round positions.
  probe.setLocalPosition({3, 1, -2});
  const engine::Vec3 at = probe.localPosition();
  // Undoing the turn puts back this quaternion itself; going back through Euler angles could leave
  // different bits and so a different hash.
  const engine::Quat turned = probe.localRotation();
  // The dialog case's change stores the id here and its undo reads it, so change must run first.
  int dialog = 0;
  const std::vector<Case> cases{
      {"deactivated", [&] { probe.setActive(false); }, [&] { probe.setActive(true); }, "object \"Probe\" (inactive"},
      {"moved by the least float step", [&] { probe.setLocalPosition({std::nextafter(at.x, 1e9f), at.y, at.z}); },
       [&] { probe.setLocalPosition(at); }, "object \"Probe\""},
      {"turned", [&] { probe.setLocalEulerAngles({0, 0, 0.01f}); }, [&] { probe.setLocalRotation(turned); },
       "object \"Probe\""},
      {"a label's text", [&] { label_->setText("one"); }, [&] { label_->setText(""); }, "object \"Probe\""},
      {"a slider's value", [&] { slider_->setValue(0.75f); }, [&] { slider_->setValue(0); }, "object \"Probe\""},
      {"a stored preference", [&] { session().prefs().setInt("TotalCoinsEarned", 7); },
       [&] { session().prefs().setInt("TotalCoinsEarned", 100); }, "stored preference \"TotalCoinsEarned\" = 7"},
      {"a dialog", [&] { dialog = session().dialogs().show("Exit Game", "Quit?", {{"No", {}}}); },
       [&] { session().dialogs().dismiss(platform::DialogId(dialog)); }, "the open dialogs (2)"},
      {"a global", [] { game::GameConstants::CurrentLevel = 4; }, [] { game::GameConstants::CurrentLevel = 0; },
       "the game state (MainMenu"},
  };
  // The preference case undoes itself by writing 100, which restores the hash only if 100 was the
  // value at the start.
  ASSERT_EQ(session().prefs().getInt("TotalCoinsEarned", -1), 100) << "the first run's grant";
  // One dialog already open plus the one the case shows gives the "(2)" it expects.
  ASSERT_EQ(session().dialogs().open().size(), 1u) << "the first run's consent dialog";
  // The recording's way, into one kept StateHash whose copy of the dialogs stands while they do: it must see every
  // change a fresh one sees.
  app::StateHash kept;
  // The cases share one session, so each undo must restore it fully before the next case takes its
  // baseline.
  for (const Case& c : cases) {
    const app::StateHash before = app::hashState(session());
    // Filling kept before the change gives it the old state to hold on to; the refresh after the
    // change would expose a copy that was wrongly reused.
    app::hashState(session(), kept);
    EXPECT_EQ(kept.total, before.total) << c.name;
    c.change();
    const std::vector<std::string> changed = changedSince(before);
    // This must be an ASSERT, since the next line reads changed[0].
    ASSERT_EQ(changed.size(), 1u) << c.name;
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(changed[0].rfind(c.entry, 0), 0u) << c.name << ": " << changed[0];
    app::hashState(session(), kept);
    EXPECT_NE(kept.total, before.total) << c.name;
    c.undo();
    EXPECT_EQ(app::hashState(session()).total, before.total) << c.name;
    app::hashState(session(), kept);
    EXPECT_EQ(kept.total, before.total) << c.name;
  }
}

TEST_F(StateHashTest, AnotherProgramsStoredKeyIsNotInIt) {
  const app::StateHash before = app::hashState(session());
  session().prefs().setInt("SomeOtherProgram.WindowX", 40);
  EXPECT_EQ(app::hashState(session()).total, before.total);
  // changedSince also compares the entry counts, so the foreign key may not even add an entry.
  EXPECT_TRUE(changedSince(before).empty());
}

TEST(StateHashPaths, ATreePathFindsItsObjectAgainAndNothingPastTheTree) {
  // Declared before the session, so the folder outlives it.
  testing_support::TempDir dir;
  app::SessionConfig config;
  config.dataDir = dir.path();
  config.logToStderr = false;
  app::Session session(config);
  engine::SceneObject& root = session.world().createObject("Root");
  root.addChild("A");
  engine::SceneObject& b = root.addChild("B");
  engine::SceneObject& leaf = b.addChild("Leaf");
  const std::vector<std::uint32_t> path = app::treePath(leaf);
  // A path holds child indexes from the top down: Leaf is B's child 0, and B is Root's child 1,
  // after A. Root's own index is not checked, as it depends on what the session already holds.
  EXPECT_EQ(path.back(), 0u);
  EXPECT_EQ(path[path.size() - 2], 1u);
  EXPECT_EQ(app::objectAtTreePath(session, path), &leaf);
  EXPECT_EQ(app::namePath(leaf), "Root/B/Leaf");
  std::vector<std::uint32_t> past = path;
  // B has a single child, so index 1 is the first one past the end.
  past.back() = 1;
  EXPECT_EQ(app::objectAtTreePath(session, past), nullptr);
  EXPECT_EQ(app::objectAtTreePath(session, {}), nullptr);
  EXPECT_EQ(app::objectAtTreePath(session, {9999}), nullptr);
}

}  // namespace
