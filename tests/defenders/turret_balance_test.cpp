// Whole battles played by a simple strategy: what the first turret promises.
// Tuning sweeps are the tools' work: `gridhold --content DIR sim --player one|auto`
// or `gridhold --content DIR balance` on an edited copy of content/balance.
#include <gtest/gtest.h>

#include <string>

#include "tools/BattleRun.h"
#include "battle/GoldManager.h"
#include "data/Turret.h"
#include "lobby/MainMenu.h"
#include "turret_fixture.h"

namespace gh {
namespace {

struct Strategy {
  const char* name;
  int maxTurrets;
  bool upgrades;
  int kind;  // equipped slot to build; -1 cycles through a mixed order
};
constexpr int kMixed[] = {0, 0, 3, 1, 4, 2, 0, 3, 1, 4, 0, 3};

struct Outcome {
  std::string result;
  float towerHP = 0;
  int turrets = 0, upgrades = 0, kills = 0;
  double seconds = 0;
};

Outcome Play(int card, int difficulty, int mainLevel, int subLevel, const Strategy& s, uint64_t seed) {
  BattleOptions o;
  o.card = card;
  o.difficulty = difficulty;
  o.mainLevel = mainLevel;
  o.subLevel = subLevel;
  o.level = std::to_string(mainLevel) + "-" + std::to_string(subLevel);
  o.seed = seed;
  BattleRun run(o);
  Outcome out;
  if (!testing::RunUntilSetUp(run.session())) return out;
  auto spots = testing::BuildSpots();
  TurretSpawn* menu = testing::Menu();
  int next = 0;
  for (double t = 0.5; t < 3600; t += 0.5) {
    run.Run(t);
    auto sum = run.Summary();
    if (sum["result"] != "UNFINISHED") {
      out.result = sum["result"];
      out.towerHP = sum["towerHP"];
      out.kills = sum["kills"];
      out.seconds = sum["gameSeconds"];
      break;
    }
    GoldManager* gold = GoldManager::instance.get();
    const int slot = s.kind >= 0 ? s.kind : kMixed[out.turrets % 12];
    const Turret* def = menu->turrets[slot];
    if (out.turrets < s.maxTurrets && next < static_cast<int>(spots.size())) {
      if (gold->GoldCount >= def->cost) {
        if (testing::Place(slot, spots[next++])) ++out.turrets;
        continue;
      }
      // Saving up for the next turret comes first while few stand.
      if (out.turrets < (s.kind >= 0 ? 2 : 3) || !s.upgrades) continue;
    }
    if (!s.upgrades) continue;
    for (TurretController* c : menu->turretControllers) {
      // Damage and speed in turn, whichever is cheaper.
      int type = c->DCost <= c->SCost ? 2 : 0;
      int price = type == 2 ? c->DCost : c->SCost;
      if (gold->GoldCount < price) continue;
      menu->TurretStats(c);
      menu->TurretOptions(type);
      menu->TurretChanges(type);
      menu->TurnOffTurretUI();
      ++out.upgrades;
      break;
    }
  }
  return out;
}

// The promise to a new player: the first turret, set beside the road at the
// start, holds the first levels alone.
TEST(TurretBalance, OneFirstTurretWinsTheFirstLevels) {
  for (auto lv : {std::pair{1, 1}, std::pair{1, 2}}) {
    SCOPED_TRACE(std::to_string(lv.first) + "-" + std::to_string(lv.second));
    ResetProcessState();
    Outcome r = Play(0, 0, lv.first, lv.second, {"1 turret", 1, false, 0}, 11);
    EXPECT_EQ(r.result, "VICTORY");
    EXPECT_EQ(r.turrets, 1);
    EXPECT_GT(r.towerHP, 300);
  }
  ResetProcessState();
}

}  // namespace
}  // namespace gh
