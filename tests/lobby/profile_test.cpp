// The lobby's start-up, profile load and save, and the reset of all progress,
// on the real lobby scene.
#include <algorithm>
#include <functional>

#include "app/Tutorial.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

using ProfileTest = LobbyTest;

TEST_F(ProfileTest, FirstStartWithNoFileIsANewPlayerAndTheFirstSaveIsComplete) {
  // The capture has to be open before the lobby starts, since the message about the missing file
  // is logged during the start.
  LogCapture log;
  // The flag is static and other tests set it, so it is cleared here for the tutorial to come on.
  Tutorial::dontPlayTutorial = false;
  StartLobby();
  EXPECT_TRUE(log.Contains("Save Path not found in " + SaveSystem::path.string()));
  EXPECT_TRUE(Tutorial::tutorialOn);
  EXPECT_FALSE(Tutorial::dontPlayTutorial);
  ASSERT_TRUE(MainMenu::gunPartsOwned);
  for (int p : *MainMenu::gunPartsOwned) EXPECT_EQ(p, 0);
  EXPECT_EQ(cash().PlayerCash(), 500);
  EXPECT_EQ(cash().PlayerLVL(), 1);
  EXPECT_EQ(cash().lvlText->text, "1");
  EXPECT_EQ(MainMenu::SELECTED_GUN_INDEX, MainMenu::kNoGun);
  EXPECT_FALSE(FileExists());  // nothing is written before the lobby is left

  LeaveLobby();
  ASSERT_TRUE(FileExists());
  PlayerData d = ReadFile();
  EXPECT_EQ(d.playerCash, 500);
  EXPECT_EQ(d.playerLVL, 1);
  // The lists must be present though empty: an absent list fails its item on the next load, as the
  // MissingArraysAndLongGunParts row shows.
  ASSERT_TRUE(d.ownedTurrets && d.equippedTurrets && d.seenMonsters);
  EXPECT_TRUE(d.ownedTurrets->empty());
  EXPECT_TRUE(d.equippedTurrets->empty());
  // An optional compared with a plain vector is unequal when it holds nothing, so an absent array
  // fails here without being dereferenced.
  EXPECT_EQ(d.gunPartsOwned, std::vector<int>(14, 0));
  EXPECT_EQ(d.gunsUnlocked, std::vector<bool>(3, false));
  // The three guns have indices 0 to 2, and kNoGun goes into the file as 3, one past the last.
  EXPECT_EQ(d.selectedGunIndex, 3);
  EXPECT_EQ(d.mainLevel, std::vector<int>(3, 1));
  EXPECT_EQ(d.subLevel, std::vector<int>(3, 1));
  EXPECT_EQ(d.progress, std::vector<float>(3, 0.0f));
  ASSERT_TRUE(d.attackSpeeds);
  EXPECT_EQ(d.attackSpeeds->size(), content::TurretAssets().size());
  // A reward that was not collected yet is saved as the first moment of year 1. Zeros would not
  // do, because month 0 and day 0 are no date and fail on load.
  EXPECT_EQ(std::vector<int>({d.year, d.month, d.day, d.hour, d.minute, d.second}),
            std::vector<int>({1, 1, 1, 0, 0, 0}));
}

TEST_F(ProfileTest, TheProfileComesBackItemByItem) {
  PlayerData d = NewPlayerRecord();
  d.playerCash = 1234;
  d.playerEXP = 40;
  d.playerLVL = 9;
  // The indices are deliberately out of order, so the checks below also show that the order of the
  // list is kept.
  d.seenMonsters = std::vector<int>{3, 0, 5};
  d.ownedTurrets = std::vector<int>{2, 0};
  d.equippedTurrets = std::vector<int>{0};
  // Fourteen different counts, so a part that landed in the wrong slot would show when the record
  // is compared at the end.
  d.gunPartsOwned = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  d.gunsUnlocked = std::vector<bool>{false, true, false};
  d.selectedGunIndex = 1;
  (*d.attackDamages)[1] = 77.25f;
  (*d.exps)[1] = 0.5f;
  (*d.specialPower)[1] = 2;
  d.mainLevel = std::vector<int>{2, 1, 1};
  d.subLevel = std::vector<int>{4, 3, 1};
  d.progress = std::vector<float>{26, 4, 0};
  d.year = 2026;
  d.month = 12;
  d.day = 22;
  d.hour = 8;
  WriteFile(d);

  StartLobby();
  const auto& monsters = content::MonsterAssets();
  const auto& turrets = content::TurretAssets();
  // The file holds indices into the catalog, and the lobby turns them into pointers to the shared
  // assets: 3, 0, 5 become those three monsters in that order.
  EXPECT_EQ(MainMenu::seenMonsters, (std::vector<Monster*>{monsters[3], monsters[0], monsters[5]}));
  EXPECT_EQ(menu().ownedTurrets, (std::vector<Turret*>{turrets[2], turrets[0]}));
  EXPECT_EQ(MainMenu::equippedTurrets, (std::vector<Turret*>{turrets[0]}));
  EXPECT_EQ(MainMenu::SELECTED_GUN_INDEX, 1);
  EXPECT_EQ((*MainMenu::gunPartsOwned)[13], 14);
  EXPECT_EQ(menu().gunsUnlocked, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(turrets[1]->attackDamage, 77.25f);
  EXPECT_EQ(turrets[1]->exp, 0.5f);
  EXPECT_EQ(turrets[1]->specialPower, 2);
  EXPECT_EQ(cash().PlayerCash(), 1234);
  EXPECT_EQ(cash().PlayerLVL(), 9);
  EXPECT_EQ(content::CardAssets()[0]->MainLevel(), 2);
  EXPECT_EQ(content::CardAssets()[0]->SubLevel(), 4);
  EXPECT_EQ(menu().rewardCollectedDateTime, *DateTime::FromParts(2026, 12, 22, 8, 0, 0));
  EXPECT_FALSE(Tutorial::tutorialOn);  // a returning player gets no tutorial

  // Leaving writes back what came in.
  LeaveLobby();
  // Comparing whole records also covers the fields not checked one by one above, and shows that
  // pointers turn back into the same indices.
  EXPECT_EQ(ReadFile(), d);
}

// A damaged record: each bad item logs its own message, keeps what it applied
// before the fault, and the other items still load.
struct Damage {
  // The messages list must be complete for its row, because the test compares their sum with the
  // number of loading errors in the log.
  const char* name;
  std::function<void(PlayerData&)> spoil;
  std::vector<std::pair<std::string, int>> messages;  // line and how often
  std::function<void(LobbyTest&)> check;
};

class DamagedRecordTest : public LobbyTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecordTest, LoadsWhatItCanAndSaysWhatItCouldNot) {
  const Damage& damage = GetParam();
  PlayerData d = NewPlayerRecord();
  // Cash and the first main level differ from a new player's 500 and 1 and are checked for each
  // row, so a row's spoil function must leave both alone.
  d.playerCash = 4321;
  d.mainLevel = std::vector<int>{3, 1, 1};
  damage.spoil(d);
  WriteFile(d);
  LogCapture log;
  StartLobby();
  for (const auto& [line, times] : damage.messages)
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), line), times) << line;
  // Counting by the common start of the line catches an item that failed without being listed.
  // MissingArraysAndLongGunParts, for example, expects 1 + 1 + 1 + 2 = 5.
  int errors = 0;
  for (const auto& l : log.lines()) errors += l.rfind("Error occured while loading ", 0) == 0 ? 1 : 0;
  int expected = 0;
  for (const auto& m : damage.messages) expected += m.second;
  EXPECT_EQ(errors, expected);
  // Items after the damaged one still came in.
  EXPECT_EQ(cash().PlayerCash(), 4321);
  EXPECT_EQ(content::CardAssets()[0]->MainLevel(), 3);
  damage.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    ::testing::Values(
        Damage{"ShortTurretArrays",
               [](PlayerData& d) {
                 // Two entries remain in each of these seven arrays and in specialPower below.
                 // Each turret from index 2 on then logs once per array, which gives the 8 * (size
                 // - 2) messages expected; a catalog of five turrets would give 24.
                 for (auto* a : {&d.attackSpeeds, &d.attackRanges, &d.attackDamages, &d.attackSpeedRates,
                                 &d.attackRangeRates, &d.attackDamageRates, &d.exps}) {
                   (*a)->resize(2);
                   (**a)[1] = 3.5f;
                 }
                 d.specialPower->resize(2);
                 // The loop has put 3.5 here as well; a different number lets the check tell
                 // experience from attack speed.
                 d.exps.value()[1] = 0.25f;
               },
               {{"Error occured while loading TurretInfo", 8 * (static_cast<int>(content::TurretAssets().size()) - 2)}},
               [](LobbyTest&) {
                 // Turret 1 has the last entry that is left, so it must still be loaded although
                 // the turrets after it fail.
                 const auto& t = content::TurretAssets();
                 EXPECT_EQ(t[1]->attackSpeed, 3.5f);
                 EXPECT_EQ(t[1]->exp, 0.25f);
                 // Beyond the arrays: as the assets were.
                 EXPECT_EQ(t[2]->attackSpeed, t[2]->baseAttackSpeed);
               }},
        Damage{"SeenMonsterOutOfRange",
               [](PlayerData& d) {
                 // Loading stops at 99: monsters 4 and 1 are already in the list and stay, while
                 // the valid 2 behind it is not reached.
                 d.seenMonsters = std::vector<int>{4, 1, 99, 2};
               },
               {{"Error occured while loading SeenMonsters", 1}},
               [](LobbyTest&) {
                 const auto& m = content::MonsterAssets();
                 EXPECT_EQ(MainMenu::seenMonsters, (std::vector<Monster*>{m[4], m[1]}));
               }},
        Damage{"SeenMonsterMinusOne",
               [](PlayerData& d) {
                 // The bad index comes first, so the valid 1 after it is not reached and the list
                 // stays empty.
                 d.seenMonsters = std::vector<int>{-1, 1};
               },
               {{"Error occured while loading SeenMonsters", 1}},
               [](LobbyTest&) { EXPECT_TRUE(MainMenu::seenMonsters.empty()); }},
        Damage{"ZeroDate",
               [](PlayerData& d) { d.year = d.month = d.day = 0; },
               {{"Error occured while loading RewardCollectedDateTime", 1}},
               [](LobbyTest& t) { EXPECT_EQ(MainMenu::instance->rewardCollectedDateTime, DateTime::MinValue()); }},
        Damage{"MissingArraysAndLongGunParts",
               [](PlayerData& d) {
                 d.ownedTurrets.reset();
                 d.gunsUnlocked.reset();
                 // Sixteen counts for fourteen slots: the slots are filled before the fault, which
                 // is logged once and not once per extra entry.
                 d.gunPartsOwned = std::vector<int>(16, 2);
                 // One entry for three cards: the first card gets its 5, and the other two log one
                 // message each.
                 d.progress = std::vector<float>{5};
               },
               {{"Error occured while loading OwnedTurrets", 1},
                {"Error occured while loading GunsUnlocked", 1},
                {"Error occured while loading GunPartsOwned", 1},
                {"Error occured while loading ModeDetails", 2}},
               [](LobbyTest&) {
                 EXPECT_TRUE(MainMenu::instance->ownedTurrets.empty());
                 EXPECT_EQ(*MainMenu::gunPartsOwned, (std::array<int, 14>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
                 EXPECT_EQ(content::CardAssets()[0]->Progress(), 5.0f);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is written as the lobby is left for a battle, so it lacks the
// kinds the battle met; the next lobby start keeps them, and its save has them.
TEST_F(ProfileTest, MonstersMetInBattleStayAlthoughTheFileLacksThem) {
  PlayerData d = NewPlayerRecord();
  d.seenMonsters = std::vector<int>{3, 0};
  WriteFile(d);
  StartLobby();
  LeaveLobby();  // off to a battle
  const auto& m = content::MonsterAssets();
  // The list is static and outlives the lobby, so adding to it here does what meeting new kinds in
  // a battle would.
  MainMenu::seenMonsters.push_back(m[7]);
  MainMenu::seenMonsters.push_back(m[8]);
  EXPECT_EQ(ReadFile().seenMonsters, (std::vector<int>{3, 0}));
  StartLobby();
  // The start merges file and memory: 3 and 0 are in both but appear once, and the kinds known
  // only in memory follow them.
  EXPECT_EQ(MainMenu::seenMonsters, (std::vector<Monster*>{m[3], m[0], m[7], m[8]}));
  LeaveLobby();
  EXPECT_EQ(ReadFile().seenMonsters, (std::vector<int>{3, 0, 7, 8}));
}

TEST_F(ProfileTest, PendingRewardsAreAppliedOnce) {
  // The rewards wait in static totals until a lobby starts. From level 1, 250 experience pays 100
  // for level 2 and leaves 150, and the cash becomes 500 + 100.
  CashAndExp::AddCashAndEXP(false, 100, 250);
  StartLobby();
  EXPECT_EQ(cash().PlayerCash(), 600);
  EXPECT_EQ(cash().PlayerLVL(), 2);
  EXPECT_EQ(cash().PlayerEXP(), 150);
  // The totals must be emptied once applied, or the second start below would add them again and
  // show 700.
  EXPECT_EQ(CashAndExp::CashGained, 0);
  EXPECT_EQ(CashAndExp::EXPGained, 0);
  // The bar fills once (1 s), shows the new level, then fills to 150 / 200.
  EXPECT_EQ(cash().lvlText->text, "1");
  RunSeconds(1.05);
  EXPECT_EQ(cash().lvlText->text, "2");
  RunSeconds(1.0);
  EXPECT_FLOAT_EQ(cash().EXPBar->fillAmount, 0.75f);
  EXPECT_EQ(cash().cashAmount->text, "600");

  StartLobby();  // the next lobby start adds nothing more
  EXPECT_EQ(cash().PlayerCash(), 600);
  EXPECT_EQ(cash().PlayerLVL(), 2);
}

TEST_F(ProfileTest, SeveralLevelUpsCountOnTheDisplay) {
  // 600 is exactly 100 + 200 + 300, the cost of levels 1 to 3, so the player reaches level 4 with
  // nothing left over.
  CashAndExp::AddCashAndEXP(false, 0, 600);
  StartLobby();
  EXPECT_EQ(cash().PlayerLVL(), 4);
  EXPECT_EQ(cash().PlayerEXP(), 0);
  std::vector<std::string> shown;
  for (int i = 0; i < 60 * 5; ++i) {
    Frames(1);
    // The text is sampled after each frame and stored only when it changes, so a skipped or
    // repeated level would show in the list. The test for empty comes first because back() needs
    // an element.
    if (shown.empty() || shown.back() != cash().lvlText->text) shown.push_back(cash().lvlText->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_FLOAT_EQ(cash().EXPBar->fillAmount, 0.0f);
}

TEST_F(ProfileTest, QuittingTheApplicationSaves) {
  StartLobby();
  // This changes the value in memory only, so 777 can reach the file only through the save on
  // quitting.
  cash().PlayerCash(777);
  session().engine.Quit();
  ASSERT_TRUE(FileExists());
  EXPECT_EQ(ReadFile().playerCash, 777);
}

// After a reset the lobby looks exactly like a first start with no file,
// only without the tutorial; the reset lobby itself writes nothing.
TEST_F(ProfileTest, ResetClearsEverythingAndTheReloadedLobbyIsAFirstStart) {
  // Kept from before any change, as the measure for the record that is saved at the very end.
  const PlayerData fresh = NewPlayerRecord();

  PlayerData d = fresh;
  // The values from here on move the profile away from a new player's, so that a part the reset
  // forgot would show.
  d.playerCash = 9999;
  d.playerLVL = 30;
  d.seenMonsters = std::vector<int>{0, 1, 2};
  d.ownedTurrets = std::vector<int>{0, 1};
  d.equippedTurrets = std::vector<int>{1};
  d.gunPartsOwned = std::vector<int>(14, 5);
  d.gunsUnlocked = std::vector<bool>{true, false, false};
  d.selectedGunIndex = 0;
  (*d.attackSpeeds)[0] += 1.0f;
  (*d.exps)[0] = 0.7f;
  (*d.specialPower)[0] = 1;
  d.mainLevel = std::vector<int>{4, 2, 1};
  d.subLevel = std::vector<int>{6, 2, 1};
  d.progress = std::vector<float>{70, 22, 0};
  d.year = 2026;
  WriteFile(d);
  Tutorial::dontPlayTutorial = false;  // the reset is what keeps it away
  StartLobby();
  // Proves that the old profile was really loaded; otherwise the checks after the reset could pass
  // without anything having been cleared.
  ASSERT_EQ(cash().PlayerCash(), 9999);
  // A battle in this run met one more kind.
  MainMenu::seenMonsters.push_back(content::MonsterAssets()[7]);

  ASSERT_TRUE(Press("SettingsButton"));
  ASSERT_TRUE(Press("ResetProgressButton"));
  ASSERT_TRUE(Press("ResetConfirmButton"));
  RunSeconds(LoadingScript::kFadeSeconds + 0.1);  // the lobby reloads
  EXPECT_FALSE(FileExists());                     // the reset lobby did not save as it unloaded
  EXPECT_FALSE(Tutorial::tutorialOn);
  EXPECT_EQ(cash().PlayerCash(), 500);
  EXPECT_EQ(cash().PlayerLVL(), 1);
  // The reset also has to clear the kind known only in memory, which an ordinary lobby start would
  // keep.
  EXPECT_TRUE(MainMenu::seenMonsters.empty());
  EXPECT_TRUE(MainMenu::equippedTurrets.empty());
  EXPECT_TRUE(menu().ownedTurrets.empty());
  EXPECT_EQ(*MainMenu::gunPartsOwned, (std::array<int, 14>{}));
  // Turret definitions outlive the scene, so reloading the lobby does not undo the values loaded
  // onto them; the reset has to return them to their base.
  const Turret* t0 = content::TurretAssets()[0];
  EXPECT_EQ(t0->attackSpeed, t0->baseAttackSpeed);
  EXPECT_EQ(t0->exp, 0.0f);
  EXPECT_EQ(t0->specialPower, -1);
  // The old record had reached 4-6 on this card, so a single entry shows that its levels are
  // closed again.
  EXPECT_EQ(LevelList(0), std::vector<std::string>{"1-1"});
  EXPECT_TRUE(modes().locks[1]->activeSelf());

  LeaveLobby();  // the reloaded lobby saves again
  // The whole record is compared, so anything left from the old profile in a saved field would
  // fail here.
  EXPECT_EQ(ReadFile(), fresh);
}

}  // namespace
}  // namespace gh::test
