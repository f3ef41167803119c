/*
 * Loads the lobby and battle scenes and checks what is reported about references their behaviours
 * need but do not have. The untouched scenes must report nothing, on each of the three cards. Then
 * a scene is registered again with a builder that runs the real one and clears a single reference,
 * and loading it must give exactly one line, in the problem list and on the log. Each test has its
 * own Session, which must be gone before the run is reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Tutorial.h"
#include "battle/GameManager.h"
#include "defenders/RopeMaker.h"
#include "defenders/TurretSpawn.h"
#include "lobby/MainMenu.h"
#include "content/ResetRun.h"
#include "content/Scenes.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/problems.h"
#include "tools/Session.h"

namespace gh {
namespace {

// Lines about scenes built with a reference missing, among everything reported.
std::vector<std::string> WiringLines() {
  // rfind with position 0 can match only at the start of the line, so this keeps lines that begin
  // with "scene " and other kinds of problem do not disturb the tests.
  std::vector<std::string> out;
  for (const std::string& line : problems::Lines())
    if (line.rfind("scene ", 0) == 0) out.push_back(line);
  return out;
}

// Returns the first component of this type in the scene's object order, or null if there is none.
// The cases below use the result directly, so each must pick a type that its scene holds.
template <class T>
T* BuiltOne(Scene& s) {
  for (const auto& o : s.objects())
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

class SceneWiringTest : public ::testing::Test {
 protected:
  void SetUp() override { content::ResetRun(); }
  void TearDown() override {
    // The session goes first, so no engine or scene is still alive when the shared state is put
    // back.
    session.reset();
    content::ResetRun();
  }
  std::unique_ptr<Session> session = std::make_unique<Session>(3);
};

// The real scenes wire everything their behaviours list, on every card.
TEST_F(SceneWiringTest, TheRealScenesLeaveNothingUnset) {
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // lines that were found.
  session->engine.LoadScene(kLobbyScene);
  EXPECT_EQ(session->engine.activeScene().CheckWiring(), std::vector<std::string>{}) << "lobby";
  for (int card = 0; card < 3; ++card) {
    session->StartBattle(card, 0, 1, 1);
    EXPECT_EQ(session->engine.activeScene().CheckWiring(), std::vector<std::string>{}) << "battle, card " << card;
  }
  // Besides the direct checks, the loads themselves must have reported nothing.
  EXPECT_EQ(WiringLines(), std::vector<std::string>{});
}

// One case: the scene to load, the step that unsets one field, and the whole line expected for it.
struct LeftOut {
  int scene;
  std::function<void(Scene&)> clear;
  std::string line;
};

class SceneLeftOut : public SceneWiringTest, public ::testing::WithParamInterface<LeftOut> {};

// The real builder with one reference cleared: the load reports it by scene,
// object and field, on the log (stderr at start) and to the player.
TEST_P(SceneLeftOut, IsReportedByName) {
  const LeftOut& c = GetParam();
  session->engine.LoadScene(c.scene);  // the real one first: its preparation fills the caches
  ASSERT_EQ(WiringLines(), std::vector<std::string>{});
  const bool battle = c.scene == kBattleScene;
  // Registering under the same scene number makes the next load use this builder. The field is
  // cleared inside it, after the real builder has filled everything in.
  session->engine.RegisterScene(c.scene, battle ? "Battle" : "Lobby", [&c, battle](Scene& s) {
    battle ? content::BuildBattleScene(s) : content::BuildLobbyScene(s);
    c.clear(s);
  });
  // Starts after the load of the real scene, so a captured line can come only from the spoiled
  // one.
  LogCapture log;
  // This load does not go through StartBattle, so the turrets are equipped here.
  if (battle) EquipDefaultTurrets();
  session->engine.LoadScene(c.scene);
  // Equality with a list of one also fails if clearing the field sets off a second report.
  EXPECT_EQ(WiringLines(), std::vector<std::string>{c.line});
  EXPECT_TRUE(log.Contains(c.line));
}

// Fields are unset in three ways: a plain pointer set to null, a reference object reset, and a
// list made one entry short, which also counts as not set. The line names the object and then the
// behaviour: TurretSpawn sits on the GameManager object.
INSTANTIATE_TEST_SUITE_P(
    OneField, SceneLeftOut,
    ::testing::Values(LeftOut{kBattleScene, [](Scene& s) { BuiltOne<GameManager>(s)->progressBar = nullptr; },
                              "scene Battle, object GameManager, field GameManager.progressBar not set"},
                      LeftOut{kBattleScene, [](Scene& s) { BuiltOne<GameManager>(s)->sfxManager.Reset(nullptr); },
                              "scene Battle, object GameManager, field GameManager.sfxManager not set"},
                      LeftOut{kBattleScene, [](Scene& s) { BuiltOne<GameManager>(s)->waveIconPictures.pop_back(); },
                              "scene Battle, object GameManager, field GameManager.waveIconPictures not set"},
                      LeftOut{kBattleScene, [](Scene& s) { BuiltOne<TurretSpawn>(s)->turretSpawnIcons.pop_back(); },
                              "scene Battle, object GameManager, field TurretSpawn.turretSpawnIcons not set"},
                      LeftOut{kBattleScene, [](Scene& s) { BuiltOne<RopeMaker>(s)->ropeEnd2 = nullptr; },
                              "scene Battle, object RopeMaker, field RopeMaker.ropeEnd2 not set"},
                      LeftOut{kBattleScene, [](Scene& s) { BuiltOne<Tutorial>(s)->ropeSetup.Reset(nullptr); },
                              "scene Battle, object Tutorial, field Tutorial.ropeSetup not set"},
                      LeftOut{kLobbyScene, [](Scene& s) { BuiltOne<Tutorial>(s)->shopPanel.Reset(nullptr); },
                              "scene Lobby, object Tutorial, field Tutorial.shopPanel not set"},
                      LeftOut{kLobbyScene, [](Scene& s) { BuiltOne<MainMenu>(s)->noGuns = nullptr; },
                              "scene Lobby, object MainMenu, field MainMenu.noGuns not set"},
                      LeftOut{kLobbyScene, [](Scene& s) { BuiltOne<MainMenu>(s)->tabs.pop_back(); },
                              "scene Lobby, object MainMenu, field MainMenu.tabs not set"}));

}  // namespace
}  // namespace gh
