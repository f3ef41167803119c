// The turret shop on the real lobby scene: locks, expanding, buying.
#include <gtest/gtest.h>

#include "shared/SoundIndexes.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

class Shop : public LobbyTest {
 protected:
  // Opens the shop panel of a freshly started lobby with this much cash.
  void OpenShop(int cashAmount, int level = 1) {
    StartLobby();
    cash().playerCash = cashAmount;
    cash().playerLVL = level;
    menu().InitializeShop();  // locks follow the level, as at a lobby start
    ASSERT_TRUE(Press("ShopButton"));
    cues.clear();
  }
  Turret* Def(int i) { return content::TurretAssets()[i]; }
  bool Owned(int i) {
    auto& o = menu().ownedTurrets;
    return std::find(o.begin(), o.end(), Def(i)) != o.end();
  }
};

TEST_F(Shop, TooLittleCashRefusesWithThePopupAndTheErrorCue) {
  const int price = Def(0)->purchasePrice;
  OpenShop(price - 1);
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  ASSERT_TRUE(Press("PurchaseButton"));
  EXPECT_EQ(
      popups,
      (std::vector<std::string>{"Not enough cash to purchase turret\n<size=75%> Tip: play few games to earn cash"}));
  EXPECT_EQ(cues.back(), ERROR_BTN);
  EXPECT_EQ(cash().playerCash, price - 1);
  EXPECT_FALSE(Owned(0));
  EXPECT_EQ(menu().turretSelector->count(), 0);
}

TEST_F(Shop, ExactCashBuysLeavesNothingAndTheTurretJoinsTheEquipment) {
  const int price = Def(0)->purchasePrice;
  OpenShop(price);
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  ASSERT_TRUE(Press("PurchaseButton"));
  EXPECT_EQ(cash().playerCash, 0);
  EXPECT_TRUE(Owned(0));
  EXPECT_EQ(cues.back(), PURCHASE_BTN);
  EXPECT_TRUE(popups.empty());
  ASSERT_EQ(menu().turretSelector->count(), 1);
  EXPECT_EQ(menu().turretSelector->ShownText(), Def(0)->name);
  RunSeconds(1.1);
  EXPECT_EQ(cash().cashAmount->text, "0") << "the display counts down to the new cash";
  EXPECT_EQ(menu().purchaseButton->transform.localScale, glm::vec3(0)) << "the buy button shrinks away";
  // A second purchase of the same turret does nothing.
  cash().playerCash = 10 * price;
  menu().PurchaseTurret();
  EXPECT_EQ(cash().playerCash, 10 * price);
  EXPECT_EQ(menu().ownedTurrets.size(), 1u);
}

TEST_F(Shop, BuyButtonShowsAgainAtFullSizeOnAnUnownedTurret) {
  OpenShop(100000, 50);
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  ASSERT_TRUE(Press("PurchaseButton"));
  // At once, while the button still shrinks: another unowned turret.
  ASSERT_TRUE(Press("ShopEntry1"));
  RunSeconds(1.0);
  ASSERT_NE(menu().purchaseButton, nullptr);
  EXPECT_TRUE(menu().purchaseButton->activeInHierarchy());
  EXPECT_EQ(menu().purchaseButton->transform.localScale, glm::vec3(1));
  // Back on the owned one: no buy button.
  ASSERT_TRUE(Press("ShopEntry0"));
  EXPECT_FALSE(menu().purchaseButton->activeSelf());
}

TEST_F(Shop, LockedEntryRefusesWithTheErrorCueAndNoMessage) {
  Turret* second = Def(1);
  ASSERT_GT(second->unlockableLevel, 1);
  OpenShop(100000, second->unlockableLevel - 1);
  ASSERT_TRUE(Press("ShopEntry1"));
  EXPECT_EQ(cues, (std::vector<int>{ERROR_BTN}));
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(menu().currentSelected, nullptr);
  // The lock shows the level that opens it.
  Transform* lock = menu().turrets[1]->transform().GetChild(1);
  EXPECT_TRUE(lock->gameObject->activeSelf());
  EXPECT_EQ(lock->gameObject->GetComponentInChildren<ui::Label>()->text, std::to_string(second->unlockableLevel));
}

TEST_F(Shop, AnEntryOpensAtTheUnlockLevelAndShowsTheTurretsValues) {
  Turret* second = Def(1);
  OpenShop(0, second->unlockableLevel);
  EXPECT_FALSE(menu().turrets[1]->transform().GetChild(1)->gameObject->activeSelf());
  ASSERT_TRUE(Press("ShopEntry1"));
  EXPECT_EQ(cues, (std::vector<int>{TWEEN_OPEN_TURRET}));
  EXPECT_EQ(menu().currentSelected, menu().turrets[1]);
  EXPECT_EQ(menu().nameText->text, second->name);
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "<u>Attack Speed</u>: %.7g\n<u>Attack Range</u>: %.7g\n<u>Attack Damage</u>: %.7g\n\n"
                "<u>Target Type</u>:   %s\n<u>Build Cost</u>:   %d\n\n<color=red><size=125%%>Cost: %d",
                second->attackSpeed, second->attackRange, second->attackDamage, ToString(second->targetType),
                second->cost, second->purchasePrice);
  EXPECT_EQ(menu().baseText->text, expected);
  EXPECT_EQ(menu().descText->text, second->description);
  RunSeconds(0.7);
  EXPECT_FLOAT_EQ(menu().turrets[1]->sizeDelta.y, 1050);
  EXPECT_FLOAT_EQ(menu().displayInfo->gameObject->GetComponent<ui::UIGroup>()->alpha, 1);
  EXPECT_EQ(menu().displayInfo->transform().parent(), &menu().turrets[1]->transform());
  // Opening another closes the first.
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  EXPECT_FLOAT_EQ(menu().turrets[1]->sizeDelta.y, 207);
  EXPECT_FLOAT_EQ(menu().turrets[0]->sizeDelta.y, 1050);
  // Tapping the open one closes it.
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  EXPECT_EQ(menu().currentSelected, nullptr);
  EXPECT_FLOAT_EQ(menu().turrets[0]->sizeDelta.y, 207);
  EXPECT_FLOAT_EQ(menu().displayInfo->gameObject->GetComponent<ui::UIGroup>()->alpha, 0);
  EXPECT_EQ(cues.back(), TWEEN_CLOSE_TURRET);
}

// Closing an entry used to stop every running tween of the lobby: the cash
// display froze half-way and the panel's fade stopped. Now only the entry's
// own animations stop.
TEST_F(Shop, ClosingAnEntryStopsOnlyItsOwnTweens) {
  OpenShop(1000);
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  ASSERT_TRUE(Press("PurchaseButton"));  // starts the 1 s cash count-down
  Frames(3);
  ASSERT_TRUE(Press("ShopEntry0"));  // close at once
  RunSeconds(1.2);
  EXPECT_EQ(cash().cashAmount->text, std::to_string(1000 - Def(0)->purchasePrice));
  EXPECT_FLOAT_EQ(menu().turrets[0]->sizeDelta.y, 207);
}

TEST_F(Shop, ClosingBeforeTheDetailsShowKeepsThemHidden) {
  OpenShop(1000);
  ASSERT_TRUE(Press("ShopEntry0"));
  Frames(3);
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(1.0);
  auto* group = menu().displayInfo->gameObject->GetComponent<ui::UIGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->blocksRaycasts) << "hidden details must not catch taps meant for the entries below";
  EXPECT_FALSE(ui::EventSystem::PressByName("PurchaseButton"));
}

}  // namespace
}  // namespace gh::test
