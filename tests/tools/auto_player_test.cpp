#include <gtest/gtest.h>

#include "tools/BattleRun.h"
#include "battle/GoldManager.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"

namespace gh {
namespace {

TEST(ReferencePlayer, WinsTheFirstLevelThroughTouchesAndButtons) {
  BattleOptions o;
  o.seed = 1;
  BattleRun run(o, /*autoPlay=*/true);
  run.Run(-1);
  nlohmann::json s = run.Summary();
  EXPECT_EQ(s["result"], "VICTORY");
  EXPECT_EQ(s["kills"], 4);
  EXPECT_EQ(s["EXPGained"], 208);
  EXPECT_EQ(s["CashGained"], 104);
  EXPECT_EQ(s["pendingCash"], 104);
  EXPECT_EQ(s["pendingEXP"], 208);
  auto* menu = run.session().engine.FindObjectOfType<TurretSpawn>();
  ASSERT_NE(menu, nullptr);
  EXPECT_GE(menu->turretControllers.size(), 1u) << "the win must come from a turret it placed";
}

// Two monsters once stood striking the tower from the next road cell, out of
// reach of the turrets guarding the tower, and took it alone: monsters strike
// from the plaza's edge now, where those turrets reach them.
TEST(ReferencePlayer, LeavesNoMonsterStrikingTheTowerOutOfReach) {
  BattleOptions o;
  o.seed = 1;
  o.difficulty = 1;
  BattleRun run(o, /*autoPlay=*/true);
  run.Run(-1);
  nlohmann::json s = run.Summary();
  int spawns = 0;
  for (auto& e : s["events"]) spawns += e["type"] == "spawn";
  EXPECT_EQ(s["result"], "VICTORY");
  EXPECT_EQ(s["kills"], spawns);
}

// A turret placed beside a monster that has already stopped to strike the
// tower takes it as a target: range volumes see agents that stand still.
TEST(BattleTurrets, RangeTakesAMonsterThatStandsStrikingTheTower) {
  BattleOptions o;
  o.seed = 1;
  BattleRun run(o);
  MonsterController* striker = nullptr;
  for (int frame = 0; frame < 60 * 120 && !striker; ++frame) {
    run.session().host.Frame();
    for (MonsterController* m : run.session().engine.FindObjectsOfType<MonsterController>())
      if (m->attackMode) striker = m;
  }
  ASSERT_NE(striker, nullptr);
  for (int i = 0; i < 30; ++i) run.session().host.Frame();
  auto* menu = run.session().engine.FindObjectOfType<TurretSpawn>();
  ASSERT_NE(menu, nullptr);
  GoldManager::instance->UpdateGoldCount(10000);
  menu->point = striker->transform().position() + glm::vec3(3, 0, 0);
  menu->SpawnTurret(0);
  ASSERT_FALSE(menu->turretControllers.empty());
  TurretController* tc = menu->turretControllers.back();
  for (int i = 0; i < 10; ++i) run.session().host.Frame();
  bool seen = false;
  for (const auto& t : tc->targets) seen |= t.get() == striker->gameObject;
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace gh
