// The workshop on the real lobby scene: closed below level 50, part counts,
// unlocking guns with too few and with enough parts, and the gun it unlocks
// equipped and shooting in the battle that follows.
#include "lobby_fixture.h"

#include "shared/SoundIndexes.h"
#include "platform/ui/state_animation.h"

#include "app/Tutorial.h"
#include "defenders/PlayerAttack.h"
#include "defenders/ProjectileTravel.h"
#include "monsters/MonsterController.h"
#include "../defenders/turret_fixture.h"

namespace gh::test {
namespace {

glm::vec4 Hex16222E() { return {0x16 / 255.0f, 0x22 / 255.0f, 0x2E / 255.0f, 1}; }

class Workshop : public LobbyTest {
 protected:
  // A profile at `level` with these gun-part counts, started in the lobby.
  void StartAt(int level, std::array<int, 14> parts) {
    PlayerData d = NewPlayerRecord();
    d.playerLVL = level;
    d.gunPartsOwned = std::vector<int>(parts.begin(), parts.end());
    WriteFile(d);
    StartLobby();
  }
  bool Shown(int kind) { return menu().gunPartsGO[kind]->activeSelf(); }
  std::string Count(int kind) { return menu().gunPartsGO[kind]->GetComponentInChildren<ui::Label>(true)->text; }
  std::string UnlockLabel(int gun) {
    return menu().gunUnlockButtons[gun]->gameObject->GetComponentInChildren<ui::Label>(true)->text;
  }
};

TEST_F(Workshop, ClosedBelowLevelFiftyOpenWithNoPartsShownAtFifty) {
  StartAt(49, {});
  EXPECT_TRUE(menu().noWorkshopContent->activeSelf());
  EXPECT_FALSE(menu().workshopContent->activeSelf());
  LeaveLobby();
  ResetProcessState();
  StartAt(50, {});
  EXPECT_FALSE(menu().noWorkshopContent->activeSelf());
  EXPECT_TRUE(menu().workshopContent->activeSelf());
  for (int k = 0; k < MainMenu::kGunParts; ++k) EXPECT_FALSE(Shown(k)) << k;
}

TEST_F(Workshop, TooFewPartsAreRefusedAndNothingIsSpent) {
  StartAt(50, {0, 0, 0, 0, 1, 1, 0, 1});
  ASSERT_TRUE(Press("WorkshopButton"));
  ASSERT_TRUE(Press("UnlockGun1Button"));
  EXPECT_EQ(popups.back(), "Collect all Gun Parts in order to unlock this Gun");
  EXPECT_EQ(cues.back(), ERROR_BTN);
  EXPECT_FALSE(menu().gunsUnlocked[1]);
  EXPECT_EQ((*MainMenu::gunPartsOwned)[4], 1);
  EXPECT_EQ((*MainMenu::gunPartsOwned)[7], 1);
  EXPECT_EQ(Count(5), "x1");
  EXPECT_FALSE(menu().guns[1]->activeSelf());
}

TEST_F(Workshop, EnoughPartsUnlockTheGunOnceAndTheEquipmentOffersIt) {
  StartAt(50, {1, 2, 1, 1});
  EXPECT_EQ(Count(1), "x2");
  ASSERT_TRUE(Press("WorkshopButton"));
  ASSERT_TRUE(Press("UnlockGun0Button"));
  EXPECT_EQ(popups.back(), "Unlocked a new Gun, you can now equip it from EQUIPMENT");
  EXPECT_EQ(cues.back(), SURPRISE);
  EXPECT_TRUE(menu().gunsUnlocked[0]);
  EXPECT_TRUE(menu().guns[0]->activeSelf());
  EXPECT_EQ(Count(1), "x1");
  for (int k : {0, 2, 3}) EXPECT_FALSE(Shown(k)) << k;
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(UnlockLabel(0), "UNLOCKED");
  // The button no longer takes presses; the operation itself refuses a second time.
  EXPECT_FALSE(ui::EventSystem::PressByName("UnlockGun0Button"));
  menu().UnlockGun(0);
  EXPECT_EQ(popups.back(), "Gun already unlocked, you can instead equip it from EQUIPMENT");
  EXPECT_EQ((*MainMenu::gunPartsOwned)[1], 1);
  // The equipment's gun tab now offers it.
  ASSERT_TRUE(Press("WorkshopPanelCloseButton"));
  ASSERT_TRUE(Press("EquipmentButton"));
  ASSERT_TRUE(Press("GunTabButton"));
  ASSERT_TRUE(Press("Gun0"));
  EXPECT_EQ(MainMenu::SELECTED_GUN_INDEX, 0);
  // Kept: the next lobby start reads it back.
  LeaveLobby();
  PlayerData d = ReadFile();
  ASSERT_TRUE(d.gunsUnlocked);
  EXPECT_TRUE((*d.gunsUnlocked)[0]);
  EXPECT_EQ(d.selectedGunIndex, 0);
}

TEST_F(Workshop, TabsSwapAndThePreviewOpensOnlyFromItsButton) {
  StartAt(50, {});
  ASSERT_TRUE(Press("WorkshopButton"));
  EXPECT_TRUE(menu().gunsWorkshop->activeSelf());
  ASSERT_TRUE(Press("WorkshopTowerTab"));
  EXPECT_FALSE(menu().gunsWorkshop->activeSelf());
  EXPECT_TRUE(menu().towerWorkshop->activeSelf());
  // The tab you are on is lit, the other dark.
  EXPECT_EQ(menu().gunSwapWorkshopButton->color, Hex16222E());
  EXPECT_NE(menu().towerSwapWorkshopButton->color, Hex16222E());
  ASSERT_TRUE(Press("WorkshopGunsTab"));
  EXPECT_TRUE(menu().gunsWorkshop->activeSelf());
  EXPECT_EQ(menu().towerSwapWorkshopButton->color, Hex16222E());
  EXPECT_NE(menu().gunSwapWorkshopButton->color, Hex16222E());

  // The preview: its close control does nothing while the label reads SNEAK PEEK.
  ui::Label* label = menu().button->gameObject->GetComponentInChildren<ui::Label>(true);
  menu().OnSneakPeekButtonClick(false);
  EXPECT_EQ(label->text, "SNEAK PEEK");
  menu().OnSneakPeekButtonClick(true);
  EXPECT_EQ(label->text, "CLOSE");
  EXPECT_EQ(menu().unlockables->state(), "OpenAnim");
  menu().OnSneakPeekButtonClick(true);  // the open button again closes it
  EXPECT_EQ(label->text, "SNEAK PEEK");
  EXPECT_EQ(menu().unlockables->state(), "CloseAnim");
}

TEST_F(Workshop, AGunBuiltInTheWorkshopShootsInTheNextBattle) {
  Tutorial::dontPlayTutorial = true;
  StartAt(50, {1, 1, 1, 1});
  cash().playerCash = 100000;
  ASSERT_TRUE(Press("WorkshopButton"));
  ASSERT_TRUE(Press("UnlockGun0Button"));
  ASSERT_TRUE(Press("WorkshopPanelCloseButton"));
  // A turret to be allowed into battle, and the new gun.
  ASSERT_TRUE(Press("ShopButton"));
  ASSERT_TRUE(Press("ShopEntry0"));
  RunSeconds(0.7);
  ASSERT_TRUE(Press("PurchaseButton"));
  ASSERT_TRUE(Press("ShopPanelCloseButton"));
  ASSERT_TRUE(Press("EquipmentButton"));
  ASSERT_TRUE(Press("EquipButton"));
  ASSERT_TRUE(Press("GunTabButton"));
  ASSERT_TRUE(Press("Gun0"));
  ASSERT_TRUE(Press("EquipmentPanelCloseButton"));
  modes().CardOpen(0);
  modes().LoadLevel();
  ASSERT_TRUE(testing::RunUntilSetUp(session(), 60 * 60));
  PlayerAttack* attack = session().engine.FindObjectOfType<PlayerAttack>();
  ASSERT_NE(attack, nullptr);
  EXPECT_TRUE(attack->HasGun());
  // No turret is placed: whatever hurts the monsters walking up to the
  // tower is the hero's gun.
  int bullets = 0;
  float hurt = 0;
  for (int frame = 0; frame < 60 * 120 && (bullets == 0 || hurt <= 0); ++frame) {
    session().host.Frame();
    for (ProjectileTravel* p : session().engine.FindObjectsOfType<ProjectileTravel>()) bullets += p->WEAPON_BULLET;
    hurt = 0;
    for (MonsterController* m : session().engine.FindObjectsOfType<MonsterController>())
      hurt += m->hitPoints - m->currentHP;
  }
  EXPECT_GT(bullets, 0) << "the hero never fired";
  EXPECT_GT(hurt, 0) << "the hero's gun never hurt a monster";
}

}  // namespace
}  // namespace gh::test
