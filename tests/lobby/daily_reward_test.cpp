// The daily reward on the real lobby scene, with the UTC clock set by the test.
#include "lobby_fixture.h"

#include "app/SoundIndexes.h"

#include "platform/clock.h"

namespace gh::test {
namespace {

class DailyReward : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Clock::SetSource([this] { return now; });
  }
  void TearDown() override {
    Clock::SetSource({});
    LobbyTest::TearDown();
  }
  static DateTime At(int y, int mo, int d, int h, int mi, int s) { return *DateTime::FromParts(y, mo, d, h, mi, s); }
  bool Marker() { return menu().rewardIndicator->activeSelf(); }

  DateTime now = At(2026, 12, 23, 10, 0, 0);
};

TEST_F(DailyReward, ReadyForANewPlayerThenOncePerTwentyFourHours) {
  StartLobby();
  EXPECT_EQ(menu().rewardCollectedDateTime, DateTime::MinValue());
  EXPECT_TRUE(Marker());
  const int cash0 = cash().playerCash;
  ASSERT_TRUE(Press("DailyRewardButton"));
  ASSERT_TRUE(Press("CollectRewardButton"));
  EXPECT_EQ(cash().playerCash, cash0 + 2500);
  EXPECT_EQ(popups.back(), "Daily Reward collected! Don't forget to check back tomorrow!");
  EXPECT_EQ(cues.back(), SURPRISE);
  EXPECT_FALSE(Marker());
  EXPECT_EQ(menu().rewardCollectedDateTime, now);

  struct Step {
    DateTime at;
    bool pays;
  } steps[] = {
      {At(2026, 12, 23, 11, 0, 0), false},   // an hour later
      {At(2026, 12, 24, 9, 59, 59), false},  // a second short of a day
      {At(2026, 12, 24, 10, 0, 0), true},    // a day after
  };
  for (const Step& s : steps) {
    now = s.at;
    const int before = cash().playerCash;
    ASSERT_TRUE(Press("CollectRewardButton"));
    EXPECT_EQ(cash().playerCash - before, s.pays ? 2500 : 0) << s.at.Hour() << ":" << s.at.Minute();
    EXPECT_EQ(popups.back(), s.pays ? "Daily Reward collected! Don't forget to check back tomorrow!"
                                    : "Daily Reward already collected! Come back tomorrow!");
    EXPECT_EQ(cues.back(), s.pays ? SURPRISE : ERROR_BTN);
  }
  // The moment is kept in the profile, to the second.
  LeaveLobby();
  PlayerData d = ReadFile();
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.day, 24);
  EXPECT_EQ(d.hour, 10);
}

TEST_F(DailyReward, AClockSetBackNeitherPaysTwiceNorLocksTheRewardAway) {
  StartLobby();
  ASSERT_TRUE(Press("DailyRewardButton"));
  ASSERT_TRUE(Press("CollectRewardButton"));
  const int collected = cash().playerCash;
  // A year back: not ready, nothing paid.
  now = At(2025, 12, 23, 10, 0, 0);
  LeaveLobby();
  StartLobby();
  EXPECT_FALSE(Marker());
  ASSERT_TRUE(Press("DailyRewardButton"));
  ASSERT_TRUE(Press("CollectRewardButton"));
  EXPECT_EQ(cash().playerCash, collected);
  // A full day on the clock as it now reads, and the reward is there again
  // (not a year later).
  now = At(2025, 12, 24, 9, 59, 59);
  EXPECT_FALSE(menu().CheckIfDailyRewardIsReady());
  now = At(2025, 12, 24, 10, 0, 0);
  EXPECT_TRUE(menu().CheckIfDailyRewardIsReady());
  ASSERT_TRUE(Press("CollectRewardButton"));
  EXPECT_EQ(cash().playerCash, collected + 2500);
  // Back to the true date: the reward collected "last year" does not pay again at once.
  now = At(2026, 12, 23, 12, 0, 0);
  EXPECT_TRUE(menu().CheckIfDailyRewardIsReady());  // a year has passed on this clock
  ASSERT_TRUE(Press("CollectRewardButton"));
  ASSERT_TRUE(Press("CollectRewardButton"));
  EXPECT_EQ(cash().playerCash, collected + 5000);
}

TEST_F(DailyReward, AZeroDateInTheFileMakesTheRewardReady) {
  PlayerData d = NewPlayerRecord();
  d.year = d.month = d.day = 0;
  WriteFile(d);
  StartLobby();
  EXPECT_EQ(menu().rewardCollectedDateTime, DateTime::MinValue());
  EXPECT_TRUE(Marker());
}

}  // namespace
}  // namespace gh::test
