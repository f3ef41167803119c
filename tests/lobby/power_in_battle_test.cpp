// A special power chosen in the lobby fires in the battle that follows: the
// lobby writes it on the turret definition, the placed turret copies it and
// its shots carry it to the monsters.
#include <gtest/gtest.h>

#include <set>

#include "../defenders/turret_fixture.h"
#include "app/Tutorial.h"
#include "battle/GoldManager.h"
#include "defenders/ProjectileTravel.h"
#include "lobby_fixture.h"
#include "monsters/MonsterController.h"
#include "platform/mesh.h"

namespace gh::test {
namespace {

struct PowerCase {
  const char* button;
  int power;
  int upgrades;  // stat upgrades that open the button
  const char* name;
};

class PowerInBattle : public LobbyTest, public ::testing::WithParamInterface<PowerCase> {};

// Whether the power shows on this monster right now.
bool Shows(const MonsterController& m, int power) {
  switch (power) {
    case 0: return m.poisoned;
    case 1: return m.slowed;
    default:
      // Instant death leaves its white mark over the body it killed.
      return m.dead && m.statusEffect && m.statusEffect->visible && m.statusEffect->tint == glm::vec4(1);
  }
}

TEST_P(PowerInBattle, ChosenInTheLobbyItLandsOnMonsters) {
  const PowerCase& c = GetParam();
  Tutorial::dontPlayTutorial = true;  // the first battle would wait for its tutorial
  StartLobby();
  cash().playerCash = 10000000;
  // The repeater: its hits are too light to kill at once, so an instant
  // death can be told from an ordinary kill.
  Turret* repeater = content::TurretAssets()[1];
  cash().playerLVL = repeater->unlockableLevel;
  menu().InitializeShop();
  // Buy, equip, upgrade until the power opens, choose it.
  ASSERT_TRUE(Press("ShopButton"));
  ASSERT_TRUE(Press("ShopEntry1"));
  RunSeconds(0.7);
  ASSERT_TRUE(Press("PurchaseButton"));
  ASSERT_TRUE(Press("ShopPanelCloseButton"));
  ASSERT_TRUE(Press("EquipmentButton"));
  ASSERT_TRUE(Press("EquipButton"));
  const char* upgrades[3] = {"UpgradeSpeed", "UpgradeRange", "UpgradeDamage"};
  for (int i = 0; i < c.upgrades; ++i) ASSERT_TRUE(Press(upgrades[i % 3]));
  RunSeconds(1.0);  // each upgrade pops the power buttons in again
  ASSERT_TRUE(Press(c.button));
  ASSERT_EQ(repeater->specialPower, c.power);
  ASSERT_EQ(MainMenu::equippedTurrets, (std::vector<Turret*>{repeater}));
  ASSERT_TRUE(Press("EquipmentPanelCloseButton"));

  // Into the first level the way the selection screen starts it.
  modes().CardOpen(0);
  modes().LoadLevel();
  ASSERT_TRUE(testing::RunUntilSetUp(session(), 60 * 60));
  auto spots = testing::BuildSpots(repeater->attackRange);
  ASSERT_FALSE(spots.empty());
  GoldManager::instance->GoldCount = 10000;
  TurretController* placed = testing::Place(0, spots[0]);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->turret, repeater);
  Frames(1);
  EXPECT_EQ(placed->specialPower(), c.power);

  int shots = 0, shotsWithPower = 0;
  std::set<const MonsterController*> struck;
  // The whole level if need be: each monster's first hit has its chance.
  for (int frame = 0; frame < 60 * 400 && struck.size() < 2; ++frame) {
    Frames(1);
    for (ProjectileTravel* p : session().engine.FindObjectsOfType<ProjectileTravel>()) {
      ++shots;
      shotsWithPower += p->specialPower == c.power ? 1 : 0;
    }
    for (MonsterController* m : session().engine.FindObjectsOfType<MonsterController>())
      if (Shows(*m, c.power)) struck.insert(m);
  }
  EXPECT_GT(shots, 0);
  EXPECT_EQ(shotsWithPower, shots) << "every shot carries the chosen power";
  EXPECT_GE(struck.size(), 1u) << "about a third of the hits apply it";
}

INSTANTIATE_TEST_SUITE_P(Powers, PowerInBattle,
                         ::testing::Values(PowerCase{"Power1Button", 0, 10, "Poison"},
                                           PowerCase{"Power2Button", 1, 20, "Slow"},
                                           PowerCase{"Power3Button", 2, 30, "InstantDeath"}),
                         [](const ::testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh::test
