// Whole battles played by simple strategies, to tune the turrets' numbers.
// Disabled: run with --gtest_also_run_disabled_tests --gtest_filter='*TurretBalance*'.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/BattleRun.h"
#include "battle/GoldManager.h"
#include "content/Turrets.h"
#include "defenders/ProjectileTravel.h"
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

TEST(DISABLED_TurretBalance, Levels) {
  const Strategy strategies[] = {
      {"1 turret", 1, false, 0},
      {"2 turrets", 2, false, 0},
      {"2 + upgrades", 2, true, 0},
      {"4 + upgrades", 4, true, 0},
      {"mixed 12 + up", 12, true, -1},
  };
  const int levels[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 6}, {2, 1}, {2, 5}, {3, 1}, {4, 1}, {5, 1}, {5, 10}};
  for (auto& lv : levels) {
    for (const Strategy& s : strategies) {
      ResetProcessState();
      Outcome r = Play(0, 0, lv[0], lv[1], s, 11);
      std::printf("%d-%-2d %-14s %-9s tower %6.0f kills %3d turrets %d upgrades %3d  %.0fs\n", lv[0], lv[1], s.name,
                  r.result.c_str(), r.towerHP, r.kills, r.turrets, r.upgrades, r.seconds);
      std::fflush(stdout);
    }
  }
}

// How strong and cheap the first turret must be: up to two of it, no upgrades.
TEST(DISABLED_TurretBalance, FirstTurretSweep) {
  Turret* mortar = content::TurretAssets()[0];
  const float keepDamage = mortar->attackDamage;
  const int keepCost = mortar->cost;
  for (int cost : {120, 150}) {
    for (float dmg : {70.0f, 100.0f, 130.0f}) {
      mortar->attackDamage = dmg;
      mortar->cost = cost;
      for (auto lv : {std::pair{1, 1}, std::pair{1, 2}, std::pair{1, 3}, std::pair{1, 4}, std::pair{1, 6}}) {
        for (int most : {1, 2}) {
          ResetProcessState();
          Outcome r = Play(0, 0, lv.first, lv.second, {"", most, false, 0}, 11);
          std::printf("cost %d dmg %4.0f  %d-%d up to %d: %-9s tower %6.0f kills %3d built %d %.0fs\n", cost, dmg,
                      lv.first, lv.second, most, r.result.c_str(), r.towerHP, r.kills, r.turrets, r.seconds);
        }
      }
    }
  }
  mortar->attackDamage = keepDamage;
  mortar->cost = keepCost;
}

// Every turret's damage scaled by a common factor.
TEST(DISABLED_TurretBalance, DamageScaleSweep) {
  std::vector<float> keep;
  for (Turret* t : content::TurretAssets()) keep.push_back(t->attackDamage);
  const int levels[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 6}, {1, 9}, {2, 1}, {2, 5}, {3, 1}};
  const Strategy strategies[] = {{"1 turret", 1, false, 0}, {"2 turrets", 2, false, 0}, {"mixed 12 + up", 12, true, -1}};
  for (float m : {2.0f, 3.0f, 4.0f}) {
    for (size_t i = 0; i < keep.size(); ++i) content::TurretAssets()[i]->attackDamage = keep[i] * m;
    for (auto& lv : levels)
      for (const Strategy& st : strategies) {
        ResetProcessState();
        Outcome r = Play(0, 0, lv[0], lv[1], st, 11);
        std::printf("x%.1f %d-%-2d %-14s %-9s tower %6.0f kills %3d turrets %2d upgrades %3d %.0fs\n", m, lv[0], lv[1],
                    st.name, r.result.c_str(), r.towerHP, r.kills, r.turrets, r.upgrades, r.seconds);
        std::fflush(stdout);
      }
  }
  for (size_t i = 0; i < keep.size(); ++i) content::TurretAssets()[i]->attackDamage = keep[i];
}

}  // namespace
}  // namespace gh

#include <chrono>

#include "battle/GameManager.h"
#include "monsters/MonsterController.h"

namespace gh {
namespace {

// What thirty turrets add to a crowded frame (prints only; the targets live in `gridhold bench`).
TEST(DISABLED_TurretBalance, FrameCostOfTurrets) {
  for (int turrets : {0, 30}) {
    ResetProcessState();
    BattleOptions o;
    o.card = 2;
    o.difficulty = 2;
    o.level = "5-10";
    o.mainLevel = 5;
    o.subLevel = 10;
    o.seed = 7;
    BattleRun run(o);
    run.Run(0.5);
    GameManager* gm = GameManager::instance.get();
    gm->STOP = true;
    GoldManager::instance->UpdateGoldCount(1000000);
    auto spots = testing::BuildSpots(30);
    TurretSpawn* menu = testing::Menu();
    for (int i = 0; i < turrets && i < static_cast<int>(spots.size()); ++i) {
      menu->point = spots[i];
      menu->SpawnTurret(i % 5);
    }
    for (int i = 0; i < 40; ++i) gm->CreateMonster(15 + i % 9);
    for (int i = 0; i < 3; ++i) run.session().host.Frame();
    // Nobody dies: the same crowd with and without turrets.
    for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>()) m->hitPoints = m->currentHP = 1e9f;
    for (int i = 0; i < 120; ++i) run.session().host.Frame();
    std::vector<double> ms;
    for (int i = 0; i < 600; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      run.session().host.Frame();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%d turrets (%zu placed): median %.3f ms, p99 %.3f ms, shots %zu\n", turrets,
                menu->turretControllers.size(), ms[300], ms[594],
                Engine::Get().FindObjectsOfType<ProjectileTravel>().size());
  }
}

}  // namespace
}  // namespace gh
