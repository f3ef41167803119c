/*
 * Checks what happens when a battle is won or lost: the cash and experience granted, the next
 * level selected, the skulls shown, and where restart and next level lead. The lighter tests build
 * a Battle, which resets the process-wide state, puts a Tower and a GameManager into an engine and
 * collects "levelEnd" events. They set the counters or the tower's health, end the level through a
 * kill or GameOver, run frames past the delay and then read ModeDetails and CashAndExp. The last
 * test plays a whole battle through BattleRun instead. ModeDetails, CashAndExp and Timeline::sink
 * are shared by the process, so values set before the reset are lost.
 */
#include <gtest/gtest.h>

#include "tools/BattleRun.h"
#include "tools/Session.h"
#include "battle/DifficultyCurve.h"
#include "battle/GameManager.h"
#include "shared/Timeline.h"
#include "battle/Tower.h"
#include "content/Catalog.h"
#include "data/ModeDetails.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// A battle driver with a tower and an end screen, without the battlefield.
struct Battle {
  Engine engine;
  HeadlessHost host;
  GameManager* gm = nullptr;
  Tower* tower = nullptr;
  std::vector<std::string> ends;
  Battle(int mainLevel, int subLevel, int maxMain, int maxSub) {
    ResetProcessState();
    ModeDetails::currentCardOpen = 0;
    ModeDetails::mainLevel = mainLevel;
    ModeDetails::subLevel = subLevel;
    ModeDetails::maxMainLevel = maxMain;
    ModeDetails::maxSubLevel = maxSub;
    // The sink captures this and outlives the object unless cleared, which is why the destructor
    // sets it back to null.
    Timeline::sink = [this](const TimelineEvent& e) {
      if (e.type == "levelEnd") ends.push_back(e.text);
    };
    GameObject* t = NewObject("Tower");
    t->tag = "Tower";
    tower = t->AddComponent<Tower>();
    GameObject* o = NewObject("GameManager");
    gm = o->AddComponent<GameManager>();
    gm->monsters = content::MonsterAssets();
    gm->endScreen = NewObject("End")->AddComponent<ui::UIGroup>();
    gm->endScreen->alpha = 0;
    // The skulls start hidden and at zero size, so SkullsShown can count only those the end
    // routine has both activated and grown.
    for (GameObject** s : {&gm->skull1, &gm->skull2, &gm->skull3}) {
      *s = NewObject("Skull");
      (*s)->transform.localScale = glm::vec3(0);
      (*s)->SetActive(false);
    }
    host.Frame();
  }
  ~Battle() { Timeline::sink = nullptr; }
  int SkullsShown() const {
    int n = 0;
    // A skull counts once it is active and practically full size; one that is still growing is
    // left out, so the caller has to run enough frames first.
    for (GameObject* s : {gm->skull1, gm->skull2, gm->skull3})
      n += s->activeSelf() && s->transform.localScale.x > 0.99f;
    return n;
  }
  // Pretends wave 1 is out with this many monsters and kills them all. Set waveCount before the
  // call: with 1 the last kill ends the level, with 2 another wave is still due and the battle
  // goes on.
  void KillWave(int kills) {
    gm->currentWave = 1;
    gm->monsterCount = gm->currentMonsterCount = kills;
    for (int i = 0; i < kills; ++i) gm->ReduceMonsterCount();
  }
};

struct RewardCase {
  int mul;
  int exp, cash;  // per kill
};

class PerKillRewards : public ::testing::TestWithParam<RewardCase> {};

TEST_P(PerKillRewards, RoundHalfToEven) {
  RewardCase c = GetParam();
  Battle b(1, 2, 1, 2);
  b.gm->monsterDifficultyMul = c.mul;
  b.gm->waveCount = 2;  // not the last wave: no level end
  b.KillWave(1);
  EXPECT_EQ(b.gm->EXPGained, c.exp);
  EXPECT_EQ(b.gm->CashGained, c.cash);
  EXPECT_FALSE(b.gm->STOP);
}

INSTANTIATE_TEST_SUITE_P(Table, PerKillRewards,
                         ::testing::Values(RewardCase{3, 52, 26}, RewardCase{10, 55, 28}, RewardCase{14, 57, 28}));

TEST(LevelEnd, FirstLevelGrantsItsKillsAndAdvancesTheFurthestLevel) {
  Battle b(1, 1, 1, 1);
  b.gm->monsterDifficultyMul = 3;
  b.gm->waveCount = 1;
  // Four kills at 52 experience and 26 cash make 208 and 104, the first row of the reward table
  // times four, so the rounding happens per kill and not on the sum.
  b.KillWave(4);
  EXPECT_EQ(b.gm->EXPGained, 208);
  EXPECT_EQ(b.gm->CashGained, 104);
  b.host.Frames(60 * 3 + 5);  // the routine waits 3 s of real time
  ASSERT_EQ(b.ends, (std::vector<std::string>{"VICTORY"}));
  EXPECT_EQ(CashAndExp::CashGained, 104);
  EXPECT_EQ(CashAndExp::EXPGained, 208);
  EXPECT_EQ(ModeDetails::mainLevel, 1);
  EXPECT_EQ(ModeDetails::subLevel, 2);
  EXPECT_TRUE(ModeDetails::changeLevel);
}

TEST(LevelEnd, ModeFactorScalesTheGrantNotTheCount) {
  Battle b(2, 3, 2, 3);
  // Difficulty and card are set after the constructor, which resets them, and before GameOver.
  // Together they give a factor of 2.25: 500 becomes 1125 and 1000 becomes 2250, while the
  // battle's own counters hold the unscaled sums.
  ModeDetails::difficultySelected = 2;
  ModeDetails::currentCardOpen = 1;
  b.gm->CashGained = 500;
  b.gm->EXPGained = 1000;
  b.gm->GameOver();
  b.host.Frames(60 * 3 + 5);
  EXPECT_EQ(CashAndExp::CashGained, 1125);
  EXPECT_EQ(CashAndExp::EXPGained, 2250);
}

// The main level's and the card's cash factors both scale the cash granted, not
// the experience; the other cards' and difficulties' entries stay out of it.
TEST(LevelEnd, CashFactorsOfTheLevelAndCardScaleOnlyTheCash) {
  Battle b(2, 3, 2, 3);
  ModeDetails::difficultySelected = 2;
  ModeDetails::currentCardOpen = 1;
  DifficultyCurve::rewardCash[2][1] = 0.8f;
  DifficultyCurve::cardCash[2][1] = 0.5f;
  // These entries are decoys. Reading a neighbouring row or column, or swapping the two indices,
  // would multiply by 3 instead of 0.5 and grant 2700 rather than 450.
  DifficultyCurve::cardCash[2][0] = DifficultyCurve::cardCash[1][2] = DifficultyCurve::cardCash[1][1] = 3;
  b.gm->CashGained = 500;
  b.gm->EXPGained = 1000;
  b.gm->GameOver();
  b.host.Frames(60 * 3 + 5);
  EXPECT_EQ(CashAndExp::CashGained, 450);  // 500 x 2.25 x 0.8 x 0.5
  EXPECT_EQ(CashAndExp::EXPGained, 2250);
}

// One level played against the furthest level reached, with the selection expected after a
// victory. The maxima must move only when changed is true.
struct AdvanceCase {
  int main, sub, maxMain, maxSub;
  int expMain, expSub;
  bool changed;
};

class SelectionAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(SelectionAdvance, OnlyAVictoryOnTheFurthestLevelMovesOn) {
  AdvanceCase c = GetParam();
  Battle b(c.main, c.sub, c.maxMain, c.maxSub);
  b.gm->GameOver();  // the tower stands: a victory
  b.host.Frames(60 * 3 + 5);
  ASSERT_EQ(b.ends, (std::vector<std::string>{"VICTORY"}));
  EXPECT_EQ(ModeDetails::mainLevel, c.expMain);
  EXPECT_EQ(ModeDetails::subLevel, c.expSub);
  EXPECT_EQ(ModeDetails::changeLevel, c.changed);
  // The furthest level moves with the unlock.
  EXPECT_EQ(ModeDetails::maxMainLevel, c.changed ? c.expMain : c.maxMain);
  EXPECT_EQ(ModeDetails::maxSubLevel, c.changed ? c.expSub : c.maxSub);
}

// In order: a plain step from 2-5 to 2-6, a replay of 1-9 below the furthest level that moves
// nothing, the carry from 1-10 to 2-1, and 5-10, which has no successor and stays.
INSTANTIATE_TEST_SUITE_P(Table, SelectionAdvance,
                         ::testing::Values(AdvanceCase{2, 5, 2, 5, 2, 6, true}, AdvanceCase{1, 9, 2, 5, 1, 9, false},
                                           AdvanceCase{1, 10, 1, 10, 2, 1, true},
                                           AdvanceCase{5, 10, 5, 10, 5, 10, false}));

struct SkullCase {
  float hpLeft;  // of 1000
  int skulls;
};

class Skulls : public ::testing::TestWithParam<SkullCase> {};

TEST_P(Skulls, ByTheTowerHealthLeft) {
  SkullCase c = GetParam();
  Battle b(1, 1, 1, 1);
  // Assumes a tower that starts with 1000 health, so the damage is the difference to what should
  // be left. The full-health row deals no damage at all.
  if (c.hpLeft < 1000) b.tower->DamageCheck(1000 - c.hpLeft);
  b.gm->GameOver();
  // Ten seconds cover the three-second wait and the growth of the skulls, which the shorter run of
  // the other tests need not reach.
  b.host.Frames(60 * 10);
  EXPECT_EQ(b.SkullsShown(), c.skulls);
  EXPECT_EQ(b.ends.size(), 1u);
  EXPECT_EQ(b.ends[0], c.hpLeft > 0 ? "VICTORY" : "DEFEAT");
}

// The rows lie on both sides of the steps between three, two and one skull. A defeat with no
// health left still shows one skull.
INSTANTIATE_TEST_SUITE_P(Table, Skulls,
                         ::testing::Values(SkullCase{1000, 3}, SkullCase{660, 3}, SkullCase{500, 2}, SkullCase{330, 2},
                                           SkullCase{200, 1}, SkullCase{0, 1}));

TEST(LevelEnd, RunsOnceWhenTheTowerFallsAsTheLastMonsterDies) {
  Battle b(1, 1, 1, 1);
  b.gm->waveCount = 1;
  // Linked by hand so that the falling tower can report to this GameManager. The damage comes
  // first and the last kill second, and each could end the level on its own, yet only the defeat
  // may be recorded.
  b.tower->gameManager = b.gm;
  b.gm->currentWave = 1;
  b.gm->monsterCount = b.gm->currentMonsterCount = 1;
  b.tower->DamageCheck(5000);
  b.gm->ReduceMonsterCount();
  b.host.Frames(60 * 5);
  EXPECT_EQ(b.ends, (std::vector<std::string>{"DEFEAT"}));
  EXPECT_EQ(CashAndExp::CashGained, 0) << "the kill came after the tower fell: the battle was over";
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// The battle is always 1-10; the flag decides whether that is the furthest level, and expMain and
// expSub are the selection after leaving.
struct LeaveCase {
  bool victoryOnFurthest;  // the level end advanced the selection
  bool restart;            // restart, else next level
  int expMain, expSub;
};

class LeavingTheEndScreen : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingTheEndScreen, RestartReplaysTheLevelAndNextMovesOnOnce) {
  LeaveCase c = GetParam();
  Battle b(1, 10, c.victoryOnFurthest ? 1 : 2, c.victoryOnFurthest ? 10 : 5);
  // Leaving the end screen loads a battle scene. An empty one is registered under index 1, so the
  // test needs no battlefield.
  b.engine.RegisterScene(1, "Battle", [](Scene&) {});
  b.gm->GameOver();
  b.host.Frames(60 * 3 + 5);
  ASSERT_EQ(b.ends, (std::vector<std::string>{"VICTORY"}));
  // After a victory on the furthest level the selection already stands at 2-1, so restart has to
  // go back to 1-10 and next must not step again. Otherwise it still stands at 1-10, so restart
  // keeps it and next makes the step itself.
  if (c.restart) b.gm->RestartLevel();
  else b.gm->LoadNextLevel();
  EXPECT_EQ(ModeDetails::mainLevel, c.expMain);
  EXPECT_EQ(ModeDetails::subLevel, c.expSub);
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

// Won on the furthest level, restarted, won again: the replay unlocks nothing
// new, and its continue goes to the level the first victory unlocked.
TEST(LeavingTheEndScreen, ARestartedVictoryContinuesToTheUnlockedLevel) {
  {
    // The inner scope destroys the first engine before the second one is created. Battle is not
    // used for the replay because its constructor would reset the unlock that this test carries
    // over.
    Battle b(1, 10, 1, 10);
    b.engine.RegisterScene(1, "Battle", [](Scene&) {});
    b.gm->GameOver();
    b.host.Frames(60 * 3 + 5);
    b.gm->RestartLevel();
  }
  ASSERT_EQ(ModeDetails::mainLevel, 1);
  ASSERT_EQ(ModeDetails::subLevel, 10);
  // The replay: a new battle driver with the same process-wide selection.
  Engine engine;
  HeadlessHost host;
  engine.RegisterScene(1, "Battle", [](Scene&) {});
  GameObject* t = NewObject("Tower");
  t->tag = "Tower";
  t->AddComponent<Tower>();
  auto* gm = NewObject("GameManager")->AddComponent<GameManager>();
  gm->monsters = content::MonsterAssets();
  host.Frame();
  gm->GameOver();
  host.Frames(60 * 3 + 5);
  ASSERT_TRUE(gm->VICTORY);
  EXPECT_TRUE(ModeDetails::changeLevel) << "the first victory's unlock is still to be recorded";
  gm->LoadNextLevel();
  EXPECT_EQ(ModeDetails::mainLevel, 2);
  EXPECT_EQ(ModeDetails::subLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LeavingTheEndScreen,
                         ::testing::Values(LeaveCase{true, true, 1, 10}, LeaveCase{true, false, 2, 1},
                                           LeaveCase{false, true, 1, 10}, LeaveCase{false, false, 2, 1}));

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// After the tower falls the battle is over: monsters killed behind the defeat
// screen start no countdown, wave, spawn or banner and earn nothing, so the end
// screen counts exactly what was granted. The run goes on past the end.
TEST(LevelEndInTheRealBattle, NothingOfTheWaveCycleRunsAfterTheTowerFalls) {
  BattleOptions o;
  o.seed = 1;
  o.level = "1-2";
  o.mainLevel = 1;
  o.subLevel = 2;
  BattleRun run(o);
  GameManager* gm = nullptr;
  // Nothing is built, so the monsters reach the tower and bring it down. The limit is 300 seconds
  // of frames, and the assertion after the loop catches a battle that has not ended by then.
  for (int frame = 0; frame < 60 * 300; ++frame) {
    run.session().host.Frame();
    gm = GameManager::instance.get();
    if (gm && gm->levelEnding()) break;
  }
  ASSERT_TRUE(gm && gm->levelEnding());
  // Taken before the remaining monsters are killed, so that any reward or newly seen kind added
  // afterwards shows up as a difference.
  const int cash = gm->CashGained, exp = gm->EXPGained;
  const size_t seen = MainMenu::seenMonsters.size();
  // Whatever still walks dies now, as if the turrets got it at last.
  int killed = 0;
  for (MonsterController* m : run.session().engine.FindObjectsOfType<MonsterController>()) {
    killed += !m->dead;
    m->DamageCheck(1e9f);
  }
  // Without a monster left alive the checks below would prove nothing about kills after the
  // defeat.
  EXPECT_GT(killed, 0);
  // Event times count from setUpTime, so the moment of the defeat is put on the same clock. Run
  // takes a point on that clock and not a duration, hence endStart + 40.
  const double endStart = Time::time - gm->setUpTime;
  run.Run(endStart + 40);
  nlohmann::json s = run.Summary();
  EXPECT_EQ(s["result"], "DEFEAT");
  EXPECT_NEAR(s["gameSeconds"].get<double>(), endStart + 40, 0.05) << "the run goes on past the level end";
  for (auto& e : s["events"]) {
    // Events up to the defeat, with a millisecond of slack, belong to the battle proper and may be
    // of any type.
    if (e["t"].get<double>() <= endStart + 1e-3) continue;
    bool cycle =
        e["type"] == "wave" || e["type"] == "spawn" || (e["type"] == "cue" && (e["cue"] == 8 || e["cue"] == 10));
    EXPECT_FALSE(cycle) << e.dump();
  }
  EXPECT_EQ(gm->CashGained, cash);
  EXPECT_EQ(gm->EXPGained, exp);
  EXPECT_EQ(MainMenu::seenMonsters.size(), seen);
  EXPECT_EQ(CashAndExp::CashGained, cash) << "mode factor 1: the grant is the sum";
  ASSERT_NE(gm->cashText, nullptr);
  EXPECT_EQ(gm->cashText->text, std::to_string(CashAndExp::CashGained));
  EXPECT_EQ(gm->expText->text, std::to_string(CashAndExp::EXPGained));
}

}  // namespace
}  // namespace gh
