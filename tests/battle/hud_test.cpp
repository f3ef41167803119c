// The battle HUD in the real battle scene: speed, pause menu, volumes, keys,
// leaving the battle through the loader.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "../defenders/turret_fixture.h"
#include "app/DesktopKeys.h"
#include "app/LoadingScript.h"
#include "shared/SFX.h"
#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "data/ModeDetails.h"
#include "data/PlayerSettings.h"
#include "defenders/PlayerAttack.h"
#include "defenders/RopeMaker.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "lobby/CashAndExp.h"
#include "platform/audio.h"
#include "platform/ui/event_system.h"
#include "tools/Session.h"

namespace gh {
namespace {

class Hud : public ::testing::Test {
 protected:
  void Start(int card, int mainLevel, int subLevel) {
    ResetProcessState();
    session = std::make_unique<Session>(3);
    session->StartBattle(card, 0, mainLevel, subLevel);
    ASSERT_TRUE(testing::RunUntilSetUp(*session));
    gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    session.reset();
    ResetProcessState();
  }
  void Press(const char* name) {
    std::string why;
    ASSERT_TRUE(ui::EventSystem::PressByName(name, &why)) << why;
  }
  // Pulls the options bar out and lets it slide (real time: also while paused).
  void OpenBar() {
    Press("OptionsToggle");
    session->host.Frames(40);
  }
  std::string Label() const { return gm->timeScaleMultiplier ? gm->timeScaleMultiplier->text : "?"; }
  // Frames until the level end has shown its screen.
  void RunLevelEnd() {
    gm->GameOver();
    session->host.RunFor(6, [this] { return gm->endScreen->alpha >= 1; });
    ASSERT_GE(gm->endScreen->alpha, 1.0f);
  }
  // Frames until a freshly loaded battle has started.
  GameManager* RunUntilNewBattle(GameManager* old) {
    for (int i = 0; i < 60 * 40; ++i) {
      session->host.Frame();
      GameManager* now = GameManager::instance.get();
      if (now && now != old && now->isSetUp()) return now;
    }
    return nullptr;
  }
  std::unique_ptr<Session> session;
  GameManager* gm = nullptr;
};

TEST_F(Hud, SpeedCyclesFromPausedAndFromX3ThroughThePauseMenu) {
  Start(0, 1, 1);
  EXPECT_EQ(Label(), "x1");
  OpenBar();
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    Press("SpeedButton");
    seen.push_back(Label());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"x2", "x3", "x1", "x2"}));
  EXPECT_EQ(Time::timeScale, 2);
  Press("PauseButton");
  EXPECT_EQ(Label(), "x0");
  EXPECT_EQ(Time::timeScale, 0);
  Press("SpeedButton");
  EXPECT_EQ(Label(), "x1");

  // At x3 the menu pauses, and closing it resumes at x1.
  Press("SpeedButton");
  Press("SpeedButton");
  ASSERT_EQ(Time::timeScale, 3);
  Press("PauseMenuButton");
  EXPECT_TRUE(gm->menuOpen);
  EXPECT_EQ(Label(), "x0");
  EXPECT_EQ(Time::timeScale, 0);
  session->host.Frames(30);  // the menu fades in real time while paused
  EXPECT_GE(gm->pauseMenu->alpha, 1.0f);
  Press("OptionsButton");
  EXPECT_TRUE(gm->optionExt);
  Press("ResumeButton");
  EXPECT_FALSE(gm->menuOpen);
  EXPECT_FALSE(gm->optionExt);  // closing folds the options back
  EXPECT_EQ(Label(), "x1");
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(Hud, OptionsBarSlidesInRealTimeWhilePaused) {
  Start(0, 1, 1);
  float y0 = gm->optionsBar->anchoredPosition.y;
  OpenBar();
  Press("PauseButton");
  ASSERT_EQ(Time::timeScale, 0);
  EXPECT_FLOAT_EQ(y0, 125);
  EXPECT_FLOAT_EQ(gm->optionsBar->anchoredPosition.y, 820);
  Press("OptionsToggle");
  session->host.Frames(40);
  EXPECT_FLOAT_EQ(gm->optionsBar->anchoredPosition.y, 125);
  Press("OptionsToggle");
  session->host.Frames(40);
  EXPECT_FLOAT_EQ(gm->optionsBar->anchoredPosition.y, 820);
  Press("OptionsToggle");
  session->host.Frames(40);
  EXPECT_FLOAT_EQ(gm->optionsBar->anchoredPosition.y, 125);
}

TEST_F(Hud, RestartAfterAVictoryOnTheFurthestLevelReplaysIt) {
  Start(0, 1, 10);  // the furthest level of the selection
  RunLevelEnd();
  ASSERT_TRUE(gm->VICTORY);
  ASSERT_TRUE(ModeDetails::changeLevel);
  ASSERT_EQ(ModeDetails::mainLevel, 2);  // the victory advanced the selection
  Press("RestartButton");
  ASSERT_NE(LoadingScript::instance.get(), nullptr);
  EXPECT_TRUE(LoadingScript::instance->loadingScreen->activeSelf());
  GameManager* next = RunUntilNewBattle(gm);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->currentLevel, 10);
  EXPECT_EQ(ModeDetails::mainLevel, 1);
  EXPECT_EQ(ModeDetails::subLevel, 10);
  // The level the victory unlocked stays unlocked for the lobby to record.
  EXPECT_TRUE(ModeDetails::changeLevel);
  EXPECT_EQ(ModeDetails::maxMainLevel, 2);
  EXPECT_EQ(ModeDetails::maxSubLevel, 1);
}

TEST_F(Hud, NoContinueAfterAVictoryOnTheLastLevel) {
  Start(0, 5, 10);
  RunLevelEnd();
  ASSERT_TRUE(gm->VICTORY);
  EXPECT_FALSE(gm->continueButton->activeSelf());
  EXPECT_FALSE(ui::EventSystem::PressByName("ContinueButton"));
}

// Leaving by the pause menu forfeits this battle's earnings, never those of
// the battles won before it (pending for the lobby).
TEST_F(Hud, QuittingFromThePauseMenuKeepsEarlierBattlesRewards) {
  Start(0, 1, 1);
  CashAndExp::CashGained = 400;
  CashAndExp::EXPGained = 900;
  gm->CashGained = 52;
  gm->EXPGained = 104;
  Press("PauseMenuButton");
  Press("MenuLobbyButton");
  EXPECT_EQ(CashAndExp::CashGained, 400);
  EXPECT_EQ(CashAndExp::EXPGained, 900);
  EXPECT_EQ(Time::timeScale, 1);
  session->host.RunFor(LoadingScript::kFadeSeconds + 0.2);  // the music fades, then the lobby replaces the battle
  EXPECT_EQ(session->engine.activeScene().buildIndex, 0);
  EXPECT_FALSE(LoadingScript::instance->loadingScreen->activeSelf());
}

TEST_F(Hud, EffectsSliderReachesTurretAndWeaponSourcesWhenTheMenuCloses) {
  Start(0, 1, 1);
  auto spots = testing::BuildSpots();
  ASSERT_FALSE(spots.empty());
  GoldManager::instance->UpdateGoldCount(5000);
  TurretController* turret = testing::Place(0, spots[0]);
  ASSERT_NE(turret, nullptr);
  auto volumes = [&] {
    std::set<float> v;
    for (AudioSource* s : turret->EffectSources()) v.insert(s->volume);
    for (AudioSource* s : gm->playerAttack->EffectSources()) v.insert(s->volume);
    return v;
  };
  ASSERT_EQ(volumes(), std::set<float>{0.5f});
  Press("PauseMenuButton");
  Press("OptionsButton");
  gm->sfxManager->SetValue(20);
  EXPECT_FLOAT_EQ(SFX::EffectsVolume(), 0.2f);
  EXPECT_EQ(volumes(), std::set<float>{0.5f});  // not before the menu closes
  Press("ResumeButton");
  EXPECT_EQ(volumes(), std::set<float>{0.2f});
}

TEST_F(Hud, KeysAreRefusedWhileTheLevelEnds) {
  Start(0, 1, 1);
  OnDesktopKey("3");
  EXPECT_EQ(Time::timeScale, 3);
  OnDesktopKey("1");
  gm->GameOver();
  session->host.Frame();
  for (const char* key : {"Space", "2", "3", "Space"}) {
    OnDesktopKey(key);
    EXPECT_EQ(Time::timeScale, 1) << key;
  }
  // The end screen still comes up and takes presses.
  session->host.RunFor(6, [this] { return gm->endScreen->alpha >= 1; });
  EXPECT_GE(gm->endScreen->alpha, 1.0f);
  EXPECT_TRUE(ui::EventSystem::PressByName("LobbyButton"));
}

TEST_F(Hud, KeysActLikeTheButtonsAndNotBehindTheMenu) {
  Start(0, 1, 1);
  OnDesktopKey("Space");
  EXPECT_EQ(Label(), "x0");
  OnDesktopKey("Space");
  EXPECT_EQ(Label(), "x1");
  OnDesktopKey("2");
  EXPECT_EQ(Label(), "x2");
  Press("PauseMenuButton");
  OnDesktopKey("Space");
  OnDesktopKey("3");
  EXPECT_EQ(Time::timeScale, 0);
  EXPECT_TRUE(gm->menuOpen);
}

TEST_F(Hud, BackClosesWhatIsOpenFirstThenPauses) {
  Start(0, 1, 1);
  Press("PauseMenuButton");
  OnDesktopKey("Escape");
  EXPECT_FALSE(gm->menuOpen);
  EXPECT_EQ(Time::timeScale, 1);
  Press("TurretSetupButton");
  ASSERT_TRUE(gm->turretSpawn->turretSpawnClicked);
  OnDesktopKey("Escape");
  EXPECT_FALSE(gm->turretSpawn->turretSpawnClicked);
  OpenBar();
  Press("RopeButton");
  ASSERT_TRUE(gm->turretSpawn->ropeMaker->makeRope);
  OnDesktopKey("Escape");
  EXPECT_FALSE(gm->turretSpawn->ropeMaker->makeRope);
  auto spots = testing::BuildSpots();
  RaycastHit hit;
  ASSERT_TRUE(testing::GroundHit(spots[0], &hit));
  gm->turretSpawn->SpawnUI(hit);
  ASSERT_TRUE(gm->turretSpawn->menuShown());
  OnDesktopKey("Escape");
  EXPECT_FALSE(gm->turretSpawn->menuShown());
  // Nothing open: back pauses into the menu and never leaves a battle.
  OnDesktopKey("Escape");
  EXPECT_TRUE(gm->menuOpen);
  EXPECT_EQ(Time::timeScale, 0);
  OnDesktopKey("Escape");
  EXPECT_FALSE(gm->menuOpen);
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_FALSE(session->engine.quitRequested());
}

TEST_F(Hud, LoaderShowsTheCardsPictureAndABarThatFollowsTheRealLoad) {
  Start(1, 1, 2);
  LoadingScript* loader = LoadingScript::instance.get();
  ASSERT_NE(loader, nullptr);
  Press("PauseMenuButton");
  Press("MenuRestartButton");
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(loader->loadingScreen->activeSelf());
  for (size_t i = 0; i < loader->screens.size(); ++i) EXPECT_EQ(loader->screens[i]->alpha, i == 1 ? 1 : 0);
  std::vector<float> bar, scene;
  double doneAt = -1;
  for (int i = 0; i < 60 * 40 && loader->loadingScreen->activeSelf(); ++i) {
    session->host.Frame();
    bar.push_back(loader->bar->current);
    if (scene.empty() || scene.back() != loader->totalSceneProgress) scene.push_back(loader->totalSceneProgress);
    ProceduralGeneration* gen = ProceduralGeneration::instance.get();
    if (doneAt < 0 && gen && gen->progress >= 1) doneAt = Time::time;
  }
  ASSERT_FALSE(loader->loadingScreen->activeSelf());
  EXPECT_GE(scene.size(), 2u) << "the scene share should grow step by step";
  // It climbs with the scene share, then with the field; the last scene step
  // saw the load before its build, so the top is half of (that share + 100).
  ASSERT_GE(bar.size(), 3u);
  EXPECT_EQ(bar.back(), 0);
  bar.pop_back();
  for (size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]) << "at frame " << i;
  EXPECT_EQ(bar.back(), std::nearbyint((scene.back() + 100) * 0.5f));
  EXPECT_GT(bar.back(), 80);
  ASSERT_GT(doneAt, 0);
  EXPECT_NEAR(Time::time - doneAt, 1.0, 0.1) << "the screen hides a second after the field is complete";
  EXPECT_EQ(loader->bar->current, 0);
  EXPECT_EQ(ProceduralGeneration::instance.get(), nullptr);
}

}  // namespace
}  // namespace gh
