#include <gtest/gtest.h>

#include "tools/BattleRun.h"
#include "defenders/TurretSpawn.h"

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

}  // namespace
}  // namespace gh
