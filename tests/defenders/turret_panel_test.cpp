// The placed turret's panel in the real battle scene: what it says of the turret.
#include <gtest/gtest.h>

#include "battle/GoldManager.h"
#include "data/Turret.h"
#include "turret_fixture.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

TEST(TurretPanel, ShowsLevelDpsRangeAndSaleAndFollowsALevelUp) {
  ResetProcessState();
  {
    Session session(4);
    session.StartBattle(0, 0, 1, 2);
    ASSERT_TRUE(testing::RunUntilSetUp(session));
    GoldManager::instance->UpdateGoldCount(5000);
    auto spots = testing::BuildSpots();
    ASSERT_FALSE(spots.empty());
    TurretController* t = testing::Place(0, spots[0]);
    ASSERT_NE(t, nullptr);
    session.host.Frames(2);
    TurretSpawn* menu = testing::Menu();
    menu->TurretStats(t);
    ASSERT_NE(menu->statsSummary, nullptr);
    const std::string first = menu->statsSummary->text;
    EXPECT_EQ(first.rfind("Level 1 ", 0), 0u) << first;
    EXPECT_NE(first.find("Range " + TurretSpawn::FormatNumber(t->attackRange)), std::string::npos) << first;
    EXPECT_NE(first.find("Sells for " + std::to_string(t->cost / 2)), std::string::npos) << first;
    EXPECT_NE(first.find(" DPS"), std::string::npos) << first;

    // What the level-up changes is told before it is bought, and the summary follows it.
    menu->TurretOptions(1);
    EXPECT_NE(menu->statsDetail->text.find(">> " + TurretSpawn::FormatNumber(t->attackRange + t->atkRangeRate)),
              std::string::npos)
        << menu->statsDetail->text;
    menu->TurretChanges(1);
    const std::string after = menu->statsSummary->text;
    EXPECT_EQ(after.rfind("Level 2 ", 0), 0u) << after;
    EXPECT_NE(after.find("Range " + TurretSpawn::FormatNumber(t->attackRange)), std::string::npos) << after;
    EXPECT_NE(after, first);
  }
  ResetProcessState();
}

}  // namespace
}  // namespace gh
