// The character the player chose is the one met in play: every jail scene of a level has an officer on guard
// ("Escort") wearing the model of GameConstants::CurrentSelectedCharacter as it was when the level spawned, the
// very model the character stage shows for that character.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "common/log_lines.h"
#include "content/economy.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PassengerHandler.h"
#include "screens/SelectedCharacterTraits.h"
#include "screens/screen_fixture.h"

namespace {

using engine::SceneObject;
using game::GameConstants;
using testing_support::ScreenTest;

// One line per drawn part of a model, relative to the model: where it is, how it is turned and sized, its shape
// and colour. Two models look the same when their lists are equal.
std::vector<std::string> partsOf(const SceneObject& model) {
  std::vector<std::string> parts;
  auto visit = [&](auto& self, const SceneObject& o, const std::string& path) -> void {
    if (const auto* r = o.getComponent<engine::MeshRenderer>()) {
      const engine::MeshShape& s = r->shape();
      const engine::Rgba c = r->material().colour();
      const engine::Vec3 p = o.localPosition(), k = o.localScale();
      const engine::Quat q = o.localRotation();
      std::ostringstream line;
      line << path << " " << engine::meshKindName(s.kind) << " " << s.size.x << "," << s.size.y << "," << s.size.z
           << " @" << s.centre.x << "," << s.centre.y << "," << s.centre.z << " rgba " << int(c.r) << "," << int(c.g)
           << "," << int(c.b) << "," << int(c.a) << " at " << p.x << "," << p.y << "," << p.z << " turn " << q.x << ","
           << q.y << "," << q.z << "," << q.w << " scale " << k.x << "," << k.y << "," << k.z;
      parts.push_back(line.str());
    }
    for (const auto& child : o.children()) self(self, *child, path + "/" + child->name());
  };
  for (const auto& child : model.children()) visit(visit, *child, child->name());
  return parts;
}

class Escort : public ScreenTest {
 protected:
  // The character list on the main scene's stage (switched off while no character screen is open).
  game::SelectedCharacterTraits& stage() {
    auto found = world().findAll("CharacterStage", false);
    if (found.size() != 1) throw std::runtime_error("no character stage");
    return *found[0]->getComponent<game::SelectedCharacterTraits>();
  }
  SceneObject& stageModel(int i) { return *stage()._CharacterAttributes.at(size_t(i)).CharacterObjectReference; }
  int characters() { return stage().CharacterCount(); }
  // A new launch, at the main menu (the selected character comes back from the store when it is owned).
  void relaunch() {
    restart();
    runToMainMenu();
  }
  // Error lines that mention `text`.
  int errorsSaying(const std::string& text) {
    int n = 0;
    for (const std::string& line : testing_support::errorLines(world().log()))
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  // Level 1 from level selection, as a player starts it, with its opening cover gone.
  void playLevel1() {
    open("PlayBtn");
    open("Level1");
    runSeconds(4);
    ASSERT_NE(game::GameplayHandler::RunningLevel(), nullptr);
  }
  // The guards of the running level's jails (none when no level runs or it has no jails).
  std::vector<SceneObject*> escorts() {
    std::vector<SceneObject*> out;
    game::LevelManager* level = game::GameplayHandler::RunningLevel();
    SceneObject* jails = level ? level->object().find("Jails") : nullptr;
    if (!jails) return out;
    for (const auto& jail : jails->children()) out.push_back(jail->find("Escort"));
    return out;
  }
  // Every jail of the running level is guarded by character `i`.
  void expectGuardedBy(int i) {
    const std::vector<std::string> expected = partsOf(stageModel(i));
    const std::vector<SceneObject*> guards = escorts();
    ASSERT_FALSE(guards.empty()) << "the level has jails";
    for (SceneObject* guard : guards) {
      ASSERT_NE(guard, nullptr) << "a jail without its guard";
      EXPECT_EQ(partsOf(*guard), expected) << guard->parent()->name();
    }
  }
};

TEST_F(Escort, EachCharacterLooksUnlikeEveryOther) {
  // Otherwise the comparisons below could not tell one character from another.
  for (int i = 0; i < characters(); ++i)
    for (int j = i + 1; j < characters(); ++j) EXPECT_NE(partsOf(stageModel(i)), partsOf(stageModel(j))) << i << j;
}

TEST_F(Escort, TheJailsGuardWearsTheModelOfTheSelectedCharacterEveryOneOfThem) {
  const int n = characters();
  ASSERT_GE(n, 5);
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE("character " + std::to_string(k));
    if (k > 0) relaunch();
    GameConstants::CurrentSelectedCharacter = k;
    ASSERT_NO_FATAL_FAILURE(playLevel1());
    expectGuardedBy(k);
    EXPECT_EQ(errorsSaying("CurrentSelectedCharacter"), 0);
  }
}

TEST_F(Escort, AnIndexOutsideTheCharactersDressesTheGuardAsTheFirstAndSaysWhichIndex) {
  const int n = characters();
  for (const int k : {-1, n, 1000}) {
    SCOPED_TRACE(k);
    relaunch();
    GameConstants::CurrentSelectedCharacter = k;
    ASSERT_NO_FATAL_FAILURE(playLevel1());
    expectGuardedBy(0);
    EXPECT_EQ(errorsSaying("CurrentSelectedCharacter " + std::to_string(k) + " "), 1)
        << "one error line naming the index";
  }
}

// Bought and selected on the stage, shown in the jail scene after an arrest; the level reads the choice when it
// spawns, so a restart picks up a choice made since while the running level keeps the one it was built with.
TEST_F(Escort, ACharacterBoughtAndSelectedGuardsTheJailTheArrestShows) {
  prefs().setInt("TotalCoinsEarned", content::kCostOfProduct[2]);
  open("CharacterSelectionBtn");
  click("RightBtn");
  click("RightBtn");
  click("UnlockCharacterBtn");
  click("SelectBtn");
  runFrames(1);
  ASSERT_EQ(GameConstants::CurrentSelectedCharacter, 2);
  ASSERT_NO_FATAL_FAILURE(playLevel1());

  click("LevelUI/NextBtn");
  game::PassengerHandler& desk = *game::GameplayHandler::RunningLevel()->table;
  for (int i = 0; i < 60 * 30 && !desk.aIPatrol; ++i) runFrames(1);
  ASSERT_TRUE(desk.aIPatrol) << "nobody came to the desk";
  click("DocScanBtn");
  click("LevelUI/ArrestBtn");
  runFrames(1);
  SceneObject* shownJail = nullptr;
  for (SceneObject* guard : escorts())
    if (guard->activeInHierarchy()) shownJail = guard->parent();
  ASSERT_NE(shownJail, nullptr) << "the arrest shows a jail scene with its guard";
  EXPECT_EQ(partsOf(*shownJail->find("Escort")), partsOf(stageModel(2)));

  GameConstants::CurrentSelectedCharacter = 4;
  expectGuardedBy(2);
  click("PauseBtn");
  runFrames(1);
  click("PauseMenu/DialougRef/RestartBtn");
  runSeconds(1.2);
  expectGuardedBy(4);
}

// The choice outlives the launch: a bought and selected officer still guards the jails after a restart.
TEST_F(Escort, TheSelectedCharacterStillGuardsTheJailsAfterARelaunch) {
  prefs().setInt("TotalCoinsEarned", content::kCostOfProduct[3]);
  open("CharacterSelectionBtn");
  for (int i = 0; i < 3; ++i) click("RightBtn");
  click("UnlockCharacterBtn");
  click("SelectBtn");
  runFrames(1);
  relaunch();
  ASSERT_EQ(GameConstants::CurrentSelectedCharacter, 3);
  ASSERT_NO_FATAL_FAILURE(playLevel1());
  expectGuardedBy(3);
}

}  // namespace
