// The daily reward on the real lobby scene, with the UTC clock set by the test.
#include "lobby_fixture.h"

#include "shared/SoundIndexes.h"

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

// Collected at 10:00; the clock set five days back, then put right. The stored
// moment never moves back, so the day is paid once; the reward is ready again a
// day after the collection, as if the clock had never moved.
TEST_F(DailyReward, AClockSetBackThenPutRightPaysOnce) {
  StartLobby();
  ASSERT_TRUE(Press("DailyRewardButton"));
  ASSERT_TRUE(Press("CollectRewardButton"));
  const DateTime collected = now;
  const int cash0 = cash().playerCash;
  struct Step {
    DateTime at;
    bool reload;  // a new lobby start, with the profile saved and read back
    bool pays;
  } steps[] = {
      {At(2026, 12, 18, 10, 0, 0), true, false},   // five days back
      {At(2026, 12, 19, 10, 0, 0), false, false},  // a day on that clock
      {At(2026, 12, 23, 12, 0, 0), true, false},   // put right, two hours after collecting
      {At(2026, 12, 24, 9, 59, 59), true, false},
      {At(2026, 12, 24, 10, 0, 0), false, true},  // a day after the collection
      {At(2026, 12, 24, 10, 0, 1), false, false},
  };
  int paid = 0;
  for (const Step& s : steps) {
    now = s.at;
    if (s.reload) {
      LeaveLobby();
      StartLobby();
      ASSERT_TRUE(Press("DailyRewardButton"));
      EXPECT_EQ(Marker(), s.pays) << s.at.Day() << " " << s.at.Hour() << ":" << s.at.Minute();
    }
    const int before = cash().playerCash;
    ASSERT_TRUE(Press("CollectRewardButton"));
    EXPECT_EQ(cash().playerCash - before, s.pays ? 2500 : 0) << s.at.Day() << " " << s.at.Hour();
    paid += cash().playerCash - before;
    if (!s.pays) {
      EXPECT_FALSE(menu().rewardCollectedDateTime < collected) << "the stored moment went back";
    }
  }
  EXPECT_EQ(paid, 2500);
  EXPECT_EQ(cash().playerCash, cash0 + 2500);
  LeaveLobby();
  PlayerData d = ReadFile();
  EXPECT_EQ(d.day, 24);
  EXPECT_EQ(d.hour, 10);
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
