/*
 * Checks how a PlayerData record is filled from a lobby. The tests set live state on a TestLobby,
 * on its cash holder and in the static members of MainMenu, then build the record and compare its
 * fields. Because part of that state is static, it outlives a single lobby object. The last test
 * breaks the lobby first and calls Build, which reports failure by its result and leaves a partly
 * filled record to inspect.
 */
#include "data/PlayerData.h"

#include <gtest/gtest.h>

#include "TestLobby.h"
#include "platform/log.h"

namespace gh {
namespace {

using test::LobbyStatics;
using test::TestLobby;

TEST(PlayerData, NewPlayerFirstRecord) {
  LobbyStatics keep;
  TestLobby t;
  // Capturing starts before the record is built, so a message logged by the constructor would be
  // seen.
  LogCapture log;
  const PlayerData d(t.lobby);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(d.playerCash, 500);
  EXPECT_EQ(d.playerEXP, 0);
  EXPECT_EQ(d.playerLVL, 1);
  EXPECT_EQ(d.seenMonsters, std::vector<int>{});
  // No turret bought: empty arrays, not missing ones.
  EXPECT_EQ(d.ownedTurrets, std::vector<int>{});
  EXPECT_EQ(d.equippedTurrets, std::vector<int>{});
  // Parentheses ask for fourteen zeros; braces would make a list holding 14 and 0.
  EXPECT_EQ(d.gunPartsOwned, std::vector<int>(14, 0));
  EXPECT_EQ(d.gunsUnlocked, std::vector<bool>(3, false));
  // gunsUnlocked has entries 0 to 2, so 3 points at none of them.
  EXPECT_EQ(d.selectedGunIndex, 3);
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(d.difficultySelected, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(d.mainLevel, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(d.subLevel, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(d.progress, (std::vector<float>{0, 0, 0}));
  // A completed record has year 1 here; one that stopped before the date still has 0.
  EXPECT_EQ(d.year, 1);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.hour, 0);
  EXPECT_EQ(d.minute, 0);
  EXPECT_EQ(d.second, 0);
  ASSERT_TRUE(d.attackSpeeds);
  EXPECT_EQ(d.attackSpeeds->size(), 3u);
}

TEST(PlayerData, CopiesLiveStateByListIndex) {
  LobbyStatics keep;
  TestLobby t(3, 4);
  t.holder.playerCash = 777;
  t.holder.playerEXP = 42;
  t.holder.playerLVL = 9;
  Monster stranger;
  // The order is mixed and the outsider sits in the middle, so the result shows that order is kept
  // and that an unmatched entry holds its place instead of being dropped.
  MainMenu::seenMonsters = {t.monster(2), t.monster(0), &stranger, t.monster(3)};
  t.lobby.ownedTurrets = {t.turret(2), t.turret(0)};
  MainMenu::equippedTurrets = {t.turret(0)};
  MainMenu::SELECTED_GUN_INDEX = 1;
  MainMenu::gunPartsOwned = std::array<int, 14>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  t.lobby.gunsUnlocked = {false, true, false};
  // Only the middle turret changes; its neighbours must still give -1.
  t.turret(1)->specialPower = 2;
  t.cardAssets[1].difficultySelected = 2;
  t.cardAssets[1].mainLevel = 2;
  t.cardAssets[1].subLevel = 7;
  // Progress is a stored value, so it has to be recomputed after the levels are set; the record
  // then shows 32 for this card.
  t.cardAssets[1].RecomputeProgress();
  // All six parts differ, so two swapped fields would be noticed.
  t.lobby.rewardCollectedDateTime = *DateTime::FromParts(2023, 12, 31, 23, 59, 7);

  const PlayerData d(t.lobby);
  EXPECT_EQ(d.playerCash, 777);
  EXPECT_EQ(d.playerEXP, 42);
  EXPECT_EQ(d.playerLVL, 9);
  // A definition missing from the lobby's monster list is stored as -1.
  EXPECT_EQ(d.seenMonsters, (std::vector<int>{2, 0, -1, 3}));
  EXPECT_EQ(d.ownedTurrets, (std::vector<int>{2, 0}));
  EXPECT_EQ(d.equippedTurrets, (std::vector<int>{0}));
  EXPECT_EQ(d.gunPartsOwned, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(d.gunsUnlocked, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(d.selectedGunIndex, 1);
  EXPECT_EQ(d.attackSpeeds, (std::vector<float>{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ(d.attackRanges, (std::vector<float>{10.25f, 11.25f, 12.25f}));
  EXPECT_EQ(d.attackDamages, (std::vector<float>{20.5f, 21.5f, 22.5f}));
  // Float lists compare with ==, without tolerance.
  EXPECT_EQ(d.attackSpeedRates, (std::vector<float>{0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(d.attackRangeRates, (std::vector<float>{0.5f, 1.5f, 2.5f}));
  EXPECT_EQ(d.attackDamageRates, (std::vector<float>{2.25f, 2.25f, 2.25f}));
  EXPECT_EQ(d.exps, (std::vector<float>{0.f, 0.125f, 0.25f}));
  EXPECT_EQ(d.specialPower, (std::vector<int>{-1, 2, -1}));
  EXPECT_EQ(d.difficultySelected, (std::vector<int>{0, 2, 0}));
  EXPECT_EQ(d.mainLevel, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(d.subLevel, (std::vector<int>{1, 7, 1}));
  EXPECT_EQ(d.progress, (std::vector<float>{0.f, 32.f, 0.f}));
  EXPECT_EQ(d.year, 2023);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(d.hour, 23);
  EXPECT_EQ(d.minute, 59);
  EXPECT_EQ(d.second, 7);
}

TEST(PlayerData, RewardMomentDropsFractionsOfASecond) {
  LobbyStatics keep;
  TestLobby t;
  // A tick is 100 nanoseconds, so this is one tick short of the next second: rounding would give
  // 5, cutting off gives 4.
  t.lobby.rewardCollectedDateTime =
      *DateTime::FromTicks(DateTime::FromParts(2024, 2, 29, 6, 5, 4)->Ticks() + 9'999'999);
  const PlayerData d(t.lobby);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.second, 4);
}

// A failure part-way keeps what was filled before it and logs once.
TEST(PlayerData, GuardKeepsDefaultsAfterTheFailure) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so neither callback may capture
    // anything.
    void (*breakIt)(TestLobby&);
    void (*check)(const PlayerData&);
  };
  const Case cases[] = {
      {"no cash holder", [](TestLobby& t) { t.lobby.cashAndExp = nullptr; },
       [](const PlayerData& d) { EXPECT_EQ(d, PlayerData()); }},
      {"no gun-part counters", [](TestLobby&) { MainMenu::gunPartsOwned.reset(); },
       [](const PlayerData& d) {
         EXPECT_EQ(d.playerCash, 500);
         EXPECT_EQ(d.selectedGunIndex, 3);
         EXPECT_EQ(d.equippedTurrets, std::vector<int>{});
         // These optionals have no value at all, unlike equippedTurrets, which was filled with an
         // empty list before the failure.
         EXPECT_FALSE(d.gunPartsOwned);
         EXPECT_FALSE(d.gunsUnlocked);
         EXPECT_FALSE(d.attackSpeeds);
         EXPECT_EQ(d.year, 0);
       }},
      {"a missing turret definition", [](TestLobby& t) { t.lobby.purchasableTurrets[1] = nullptr; },
       [](const PlayerData& d) {
         // The list gets its full length first and is then filled by index: turret 0 gives 1.5,
         // turret 1 stops the work, and the zeros remain.
         EXPECT_EQ(d.attackSpeeds, (std::vector<float>{1.5f, 0, 0}));
         EXPECT_EQ(d.specialPower, (std::vector<int>{-1, 0, 0}));
         EXPECT_FALSE(d.mainLevel);
         EXPECT_EQ(d.month, 0);
       }},
      {"a missing card", [](TestLobby& t) { t.lobby.cards[2] = nullptr; },
       [](const PlayerData& d) {
         // Cards 0 and 1 were read before the missing card 2; the date comes later and stays 0.
         EXPECT_EQ(d.mainLevel, (std::vector<int>{1, 1, 0}));
         EXPECT_EQ(d.day, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LobbyStatics keep;
    // A new lobby for each case, since the previous one was damaged on purpose.
    TestLobby t;
    c.breakIt(t);
    LogCapture log;
    PlayerData d;
    EXPECT_FALSE(PlayerData::Build(t.lobby, d));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Error occured while saving PlayerData"});
    c.check(d);
  }
}

}  // namespace
}  // namespace gh
