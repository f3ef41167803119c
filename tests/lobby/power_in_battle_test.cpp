// A special power chosen in the lobby fires in the battle that follows: the
// lobby writes it on the turret definition, the placed turret copies it and
// its shots carry it to the monsters.
#include <gtest/gtest.h>

#include <set>

#include "../defenders/turret_fixture.h"
#include "app/Tutorial.h"
#include "battle/GoldManager.h"
#include "defenders/ProjectileTravel.h"
#include "lobby/TurretUpgrade.h"
#include "lobby_fixture.h"
#include "monsters/MonsterController.h"

namespace gh::test {
namespace {

class PowerInBattle : public LobbyTest {};

TEST_F(PowerInBattle, PoisonBoughtInTheLobbyPoisonsMonsters) {
  Tutorial::dontPlayTutorial = true;  // the first battle would wait for its tutorial
  StartLobby();
  cash().playerCash = 100000;
  // Buy, equip, upgrade until the first power opens, choose poison.
  ASSERT_TRUE(Press("ShopButton"));
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  ASSERT_TRUE(Press("PurchaseButton"));
  ASSERT_TRUE(Press("ShopPanelCloseButton"));
  ASSERT_TRUE(Press("EquipmentButton"));
  ASSERT_TRUE(Press("EquipButton"));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Press(i % 2 ? "UpgradeDamage" : "UpgradeSpeed"));
  ASSERT_TRUE(Press("Power1Button"));
  Turret* mortar = content::TurretAssets()[0];
  ASSERT_EQ(mortar->specialPower, 0);
  ASSERT_EQ(MainMenu::equippedTurrets, (std::vector<Turret*>{mortar}));
  ASSERT_TRUE(Press("EquipmentPanelCloseButton"));

  // Into the first level the way the selection screen starts it.
  modes().CardOpen(0);
  modes().LoadLevel();
  ASSERT_TRUE(testing::RunUntilSetUp(session(), 60 * 60));
  auto spots = testing::BuildSpots(mortar->attackRange);
  ASSERT_FALSE(spots.empty());
  GoldManager::instance->GoldCount = 10000;
  TurretController* placed = testing::Place(0, spots[0]);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->turret, mortar);
  session().host.Frame();
  EXPECT_EQ(placed->specialPower(), 0);

  int poisoned = 0, shotsWithPower = 0, shots = 0;
  std::set<const MonsterController*> seen;
  for (int frame = 0; frame < 60 * 120 && poisoned < 2; ++frame) {
    session().host.Frame();
    for (ProjectileTravel* p : session().engine.FindObjectsOfType<ProjectileTravel>()) {
      ++shots;
      shotsWithPower += p->specialPower == 0 ? 1 : 0;
    }
    for (MonsterController* m : session().engine.FindObjectsOfType<MonsterController>())
      if (m->poisoned && seen.insert(m).second) ++poisoned;
  }
  EXPECT_GT(shots, 0);
  EXPECT_EQ(shotsWithPower, shots) << "every shot carries the chosen power";
  EXPECT_GE(poisoned, 1) << "a third of the hits poison";
}

}  // namespace
}  // namespace gh::test
