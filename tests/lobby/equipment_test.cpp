// Equipment on the real lobby scene: upgrades and their prices, special
// powers, the five slots and the gun tab.
#include <gtest/gtest.h>

#include "shared/SoundIndexes.h"
#include "lobby/TurretUpgrade.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

// Each test drives the lobby through its buttons and then reads the result in three places: the
// static lists and members of MainMenu, the shared turret definitions, and the cues and popups
// recorded by the fixture.
class Equipment : public LobbyTest {
 protected:
  // A lobby whose player owns the first `owned` turrets, with the
  // equipment panel open.
  void OpenEquipment(int owned, int cashAmount = 100000) {
    // Cash and level are raised first so that no price or level requirement stops the purchases.
    // The turrets are bought through the shop's own methods, in definition order, so turret i in
    // the selector is Def(i).
    StartLobby();
    cash().playerCash = 10000000;
    cash().playerLVL = 50;
    menu().InitializeShop();
    for (int i = 0; i < owned; ++i) {
      menu().ExpandTurretShop(i);
      menu().PurchaseTurret();
    }
    // Set only after the purchases, so the test starts with exactly this amount whatever the
    // turrets cost.
    cash().playerCash = cashAmount;
    ASSERT_TRUE(Press("EquipmentButton"));
    RunSeconds(1.0);
    // Buying and opening the panel leave their own cues and popups. Clearing them lets a test
    // compare the whole list, or count a cue, for its own presses alone.
    cues.clear();
    popups.clear();
  }
  // This is the shared definition, not a copy: upgrades, experience and the chosen power are all
  // read back from it.
  Turret* Def(int i) { return content::TurretAssets()[i]; }
  std::string Price(int stat) { return menu().upgradeAmounts[stat]->text; }
};

constexpr const char* kUpgradeButtons[6] = {"UpgradeSpeed",     "UpgradeRange",     "UpgradeDamage",
                                            "UpgradeSpeedRate", "UpgradeRangeRate", "UpgradeDamageRate"};

TEST_F(Equipment, UpgradePricesStartAtTheirBaseAndGrowWithEachUpgrade) {
  OpenEquipment(1);
  // Stats 0 to 2 start at 250 and rise by 250 per upgrade; their rates, 3 to 5, start at 100 and
  // rise by 75. The rows also serve as indexes into kUpgradeButtons.
  const struct {
    int stat, first, second, third;
  } table[] = {{0, 250, 500, 750}, {1, 250, 500, 750}, {2, 250, 500, 750},
               {3, 100, 175, 250}, {4, 100, 175, 250}, {5, 100, 175, 250}};
  // All six prices are checked before any press, so the loop below also shows that upgrading one
  // stat leaves the starting price of the later ones alone.
  for (const auto& row : table) EXPECT_EQ(Price(row.stat), std::to_string(row.first) + "g") << row.stat;
  Turret* t = Def(0);
  for (const auto& row : table) {
    SCOPED_TRACE(kUpgradeButtons[row.stat]);
    const float before = TurretUpgrade::Value(*t, row.stat);
    const int cashBefore = cash().playerCash;
    ASSERT_TRUE(Press(kUpgradeButtons[row.stat]));
    EXPECT_EQ(cash().playerCash, cashBefore - row.first);
    EXPECT_EQ(Price(row.stat), std::to_string(row.second) + "g");
    ASSERT_TRUE(Press(kUpgradeButtons[row.stat]));
    EXPECT_EQ(Price(row.stat), std::to_string(row.third) + "g");
    EXPECT_NEAR(TurretUpgrade::Value(*t, row.stat), before + 2 * menu().UpgradeStep(*t, row.stat), 0.011f);
    EXPECT_EQ(cues.back(), UPGRADE_BTN);
  }
  // Every button was pressed twice: six presses on stats and six on rates, a rate counting a tenth
  // of a stat, which gives 0.1998 + 0.01998 = 0.21978.
  EXPECT_NEAR(t->exp, 6 * 0.0333f + 6 * 0.00333f, 1e-5f);
  char speed[32];
  // The newline is part of the prefix looked for, so a longer number that merely begins with the
  // same digits does not match.
  std::snprintf(speed, sizeof speed, "%.7g\n", t->attackSpeed);
  EXPECT_EQ(menu().info1->text.rfind(speed, 0), 0u) << menu().info1->text;
}

TEST_F(Equipment, AnUpgradeWithTooLittleCashChangesNothing) {
  // One short of the first speed price of 250, yet enough for the rate upgrade at 100, which
  // leaves 149.
  OpenEquipment(1, 249);
  const float speed = Def(0)->attackSpeed;
  ASSERT_TRUE(Press("UpgradeSpeed"));
  EXPECT_EQ(
      popups,
      (std::vector<std::string>{"Not enough cash to purchase upgrade\n<size=75%> Tip: play few games to earn cash"}));
  EXPECT_EQ(cues, (std::vector<int>{ERROR_BTN}));
  EXPECT_EQ(cash().playerCash, 249);
  EXPECT_EQ(Def(0)->attackSpeed, speed);
  EXPECT_EQ(Def(0)->exp, 0);
  // The cheaper rate upgrade is within reach.
  ASSERT_TRUE(Press("UpgradeSpeedRate"));
  EXPECT_EQ(cash().playerCash, 149);
}

TEST_F(Equipment, TurretExperienceOpensThePowersOneByOneAndStopsAtOne) {
  OpenEquipment(1, 10000000);
  Turret* t = Def(0);
  // Counts the power groups that take input; it does not tell which ones they are.
  auto open = [&] {
    int n = 0;
    for (auto* g : {menu().power1CG, menu().power2CG, menu().power3CG}) n += g->interactable ? 1 : 0;
    return n;
  };
  EXPECT_EQ(open(), 0);
  EXPECT_FALSE(ui::EventSystem::PressByName("Power1Button")) << "a locked power takes no touches";
  EXPECT_FLOAT_EQ(menu().power1CG->alpha, 0.1f);
  // The upgrade counts are running totals, since `done` carries over between steps. At 0.0333
  // each, 9 upgrades give 0.2997 and open nothing, 10 give 0.333 and open the first power, 30 give
  // 0.999 and open the third. The 31st would pass 1, so the value stops there.
  const struct { int upgrades, open; } steps[] = {{9, 0}, {10, 1}, {20, 2}, {30, 3}, {31, 3}};
  int done = 0;
  for (const auto& s : steps) {
    for (; done < s.upgrades; ++done) ASSERT_TRUE(Press(kUpgradeButtons[done % 3]));
    EXPECT_EQ(open(), s.open) << s.upgrades << " upgrades, exp " << t->exp;
  }
  EXPECT_EQ(t->exp, 1.0f);
  EXPECT_FLOAT_EQ(menu().power3CG->alpha, 1.0f);
}

TEST_F(Equipment, ChoosingAPowerMarksItAndLandsOnTheDefinition) {
  OpenEquipment(1);
  Turret* t = Def(0);
  // Enough for two powers but not the third. The experience goes straight to the turret, without
  // an upgrade button, so the display has to be refreshed by hand.
  t->EXP(0.7f);
  menu().UpdateEquipmentDisplay();
  RunSeconds(1.0);  // the power buttons pop in from nothing
  EXPECT_EQ(t->specialPower, -1);
  ASSERT_TRUE(Press("Power2Button"));
  // Powers are stored from zero, so the second button stores 1; -1 means none is chosen.
  EXPECT_EQ(t->specialPower, 1);
  EXPECT_FLOAT_EQ(menu().powerIcon2CG->alpha, 1.0f);
  EXPECT_FLOAT_EQ(menu().powerIcon1CG->alpha, 0.1f);
  EXPECT_FLOAT_EQ(menu().powerIcon3CG->alpha, 1.0f) << "the locked power's mark stays as its dimmed button shows it";
  EXPECT_FALSE(ui::EventSystem::PressByName("Power3Button"));
  EXPECT_EQ(t->specialPower, 1);
  // The same power again redraws nothing.
  RunSeconds(1.0);
  // The wait before this press lets the pop-in of the first choice finish, so a scale other than 1
  // afterwards could only come from a new one.
  ASSERT_TRUE(Press("Power2Button"));
  EXPECT_EQ(menu().displayImage->transform().localScale, glm::vec3(1)) << "no pop-in restarted";
}

TEST_F(Equipment, FiveSlotsFillInOrderAndASixthTurretIsRefused) {
  OpenEquipment(6);
  ASSERT_EQ(menu().turretSelector->count(), 6);
  // Six rounds for five slots: the last round tries Def(5) with every slot taken.
  for (int k = 0; k < 6; ++k) {
    ASSERT_TRUE(Press("EquipButton"));
    ASSERT_TRUE(Press("TurretNext"));
  }
  ASSERT_EQ(MainMenu::equippedTurrets.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(MainMenu::equippedTurrets[k], Def(k));
    EXPECT_TRUE(menu().selectedTurrets[k]->gameObject->activeSelf());
    EXPECT_STREQ(menu().selectedTurrets[k]->sprite.name, Def(k)->icon.name);
  }
  EXPECT_EQ(CountCue(TWEEN_OPEN_TURRET), 5) << "the sixth is ignored without a sound";
  EXPECT_TRUE(popups.empty());
}

TEST_F(Equipment, EquippingTwiceIsRefusedAndUnequipEmptiesTheLastSlot) {
  OpenEquipment(3);
  ASSERT_TRUE(Press("EquipButton"));
  ASSERT_TRUE(Press("EquipButton"));
  EXPECT_EQ(popups, (std::vector<std::string>{"Turret already equipped"}));
  EXPECT_EQ(cues.back(), ERROR_BTN);
  ASSERT_TRUE(Press("TurretNext"));
  ASSERT_TRUE(Press("EquipButton"));
  ASSERT_TRUE(Press("TurretNext"));
  ASSERT_TRUE(Press("EquipButton"));
  ASSERT_EQ(MainMenu::equippedTurrets.size(), 3u);
  // Whatever the selector shows, the last slot empties.
  ASSERT_TRUE(Press("TurretNext"));
  ASSERT_TRUE(Press("UnequipButton"));
  EXPECT_EQ(MainMenu::equippedTurrets, (std::vector<Turret*>{Def(0), Def(1)}));
  EXPECT_EQ(cues.back(), TWEEN_CLOSE_TURRET);
  // Equipping again at once: the slot's emptying must not hide the new turret.
  ASSERT_TRUE(Press("TurretNext"));
  // Two steps on from the first turret bring the selector back to Def(2), which goes into the slot
  // just emptied. The second's wait gives the closing animation time to end before the slot is
  // checked.
  ASSERT_TRUE(Press("TurretNext"));
  ASSERT_TRUE(Press("EquipButton"));
  RunSeconds(1.0);
  EXPECT_TRUE(menu().selectedTurrets[2]->gameObject->activeSelf());
  EXPECT_STREQ(menu().selectedTurrets[2]->sprite.name, Def(2)->icon.name);
  // One press more than there are turrets, so the last one meets an empty list. Its result is
  // deliberately not checked.
  for (int i = 0; i < 4; ++i) Press("UnequipButton");
  RunSeconds(1.0);
  EXPECT_TRUE(MainMenu::equippedTurrets.empty());
  for (auto* slot : menu().selectedTurrets) EXPECT_FALSE(slot->gameObject->activeSelf());
}

TEST_F(Equipment, WithNoTurretTheTabShowsItsEmptyPanel) {
  StartLobby();
  ASSERT_TRUE(Press("EquipmentButton"));
  Transform& tab = menu().turretsContent->transform;
  EXPECT_FALSE(tab.GetChild(0)->gameObject->activeSelf());
  EXPECT_TRUE(tab.GetChild(1)->gameObject->activeSelf());
  EXPECT_FALSE(ui::EventSystem::PressByName("EquipButton"));
  // The button cannot be pressed here, so the handlers are called directly to show that they cope
  // with having no turret at all.
  menu().EquipTurret();
  menu().UnequipTurret();
  EXPECT_TRUE(MainMenu::equippedTurrets.empty());
}

TEST_F(Equipment, TheGunTabOffersOnlyUnlockedGuns) {
  StartLobby();
  // The unlock flags are set by hand, so the gun display must be redrawn before its buttons follow
  // them.
  menu().gunsUnlocked = {false, true, true};
  menu().UpdateGunDisplay();
  ASSERT_TRUE(Press("EquipmentButton"));
  ASSERT_TRUE(Press("GunTabButton"));
  EXPECT_FALSE(menu().turretsContent->activeSelf());
  EXPECT_TRUE(menu().gunsContent->activeSelf());
  glm::vec4 dark, light;
  ASSERT_TRUE(ui::ParseHtmlColor("#16222E", &dark));
  ASSERT_TRUE(ui::ParseHtmlColor("#DCDDE1", &light));
  // The tab you are on is lit.
  EXPECT_EQ(menu().gunSwapButton->color, light);
  EXPECT_EQ(menu().turretSwapButton->color, dark);
  EXPECT_EQ(menu().gunSwapButton->transform().GetChild(1)->gameObject->GetComponent<ui::Label>()->color,
            glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(menu().turretSwapButton->transform().GetChild(1)->gameObject->GetComponent<ui::Label>()->color,
            glm::vec4(1));
  EXPECT_FALSE(ui::EventSystem::PressByName("Gun0"));
  // The refused press must leave the selection at its "none" value rather than at gun 0.
  EXPECT_EQ(MainMenu::SELECTED_GUN_INDEX, MainMenu::kNoGun);
  ASSERT_TRUE(Press("Gun2"));
  EXPECT_EQ(MainMenu::SELECTED_GUN_INDEX, 2);
  // The chosen gun's background is drawn at alpha 45 of 255, the others at 15.
  EXPECT_FLOAT_EQ(menu().gunItemBackground[2]->color.a, 45.0f / 255.0f);
  EXPECT_FLOAT_EQ(menu().gunItemBackground[1]->color.a, 15.0f / 255.0f);
  ASSERT_TRUE(Press("Gun1"));
  EXPECT_EQ(MainMenu::SELECTED_GUN_INDEX, 1);
  // Goes round the disabled button: EquipGun itself must refuse a locked gun and keep the current
  // choice.
  menu().EquipGun(0);  // locked
  EXPECT_EQ(MainMenu::SELECTED_GUN_INDEX, 1);
  ASSERT_TRUE(Press("TurretTabButton"));
  EXPECT_TRUE(menu().turretsContent->activeSelf());
  EXPECT_FALSE(menu().gunsContent->activeSelf());
}

}  // namespace
}  // namespace gh::test
