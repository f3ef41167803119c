// The whole loop on the real scenes: lobby, selection, battle, end screen and
// back to the lobby, with the profile on disk at every lobby exit.
#include "shared/SFX.h"
#include "battle/GameManager.h"
#include "platform/audio.h"
#include "platform/ui/event_system.h"
#include "lobby_fixture.h"
#include "tools/AutoPlayer.h"

namespace gh::test {
namespace {

using LoopTest = LobbyTest;

// Starting a level: the lobby stays, its music fading out, until the battle
// replaces it.
TEST_F(LoopTest, TheLobbysMusicFadesOutBeforeTheBattleReplacesIt) {
  PlayerData d = NewPlayerRecord();
  d.ownedTurrets = std::vector<int>{0};
  d.equippedTurrets = std::vector<int>{0};
  WriteFile(d);
  StartLobby();
  RunSeconds(1.5);  // the lobby's own fade-in
  SFX* sfx = SFX::instance.get();
  ASSERT_NE(sfx, nullptr);
  const float full = sfx->musicSource->volume;
  ASSERT_GT(full, 0.1f);
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("Card0Button"));
  ASSERT_TRUE(Press("StartButton"));
  RunSeconds(0.5);
  EXPECT_EQ(session().engine.activeScene().buildIndex, 0) << "the lobby went before its music faded";
  ASSERT_EQ(SFX::instance.get(), sfx);
  EXPECT_LT(sfx->musicSource->volume, full * 0.7f);
  EXPECT_GT(sfx->musicSource->volume, full * 0.3f);
  EXPECT_FALSE(ui::EventSystem::PressByName("StartButton")) << "the loading screen takes the touches meanwhile";
  RunSeconds(LoadingScript::kFadeSeconds - 0.5 + 0.1);
  EXPECT_EQ(session().engine.activeScene().buildIndex, 1);
  EXPECT_TRUE(FileExists()) << "the lobby saved as it went";
}

TEST_F(LoopTest, AWonFirstLevelReachesTheLobbyAndTheFile) {
  PlayerData d = NewPlayerRecord();
  d.ownedTurrets = std::vector<int>{0};
  d.equippedTurrets = std::vector<int>{0};
  d.playerEXP = 50;
  WriteFile(d);
  StartLobby();
  const int cashBefore = cash().PlayerCash();

  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("Card0Button"));
  ASSERT_TRUE(Press("StartButton"));
  RunSeconds(LoadingScript::kFadeSeconds + 0.1);
  ASSERT_EQ(session().engine.activeScene().buildIndex, 1);
  ASSERT_TRUE(FileExists());  // saved as the lobby unloaded

  std::string result;
  Timeline::sink = [&](const TimelineEvent& e) {
    if (e.type == "levelEnd") result = e.text;
  };
  AutoPlayer player;
  for (long f = 0; f < 60L * 60 * 20 && result.empty(); ++f) {
    player.Tick();
    Frames(1);
  }
  ASSERT_EQ(result, "VICTORY");
  const int cashEarned = CashAndExp::CashGained;
  const int expEarned = CashAndExp::EXPGained;
  ASSERT_GT(cashEarned, 0);
  std::vector<Monster*> met = MainMenu::seenMonsters;
  ASSERT_FALSE(met.empty());
  RunSeconds(8);  // the end screen plays
  ASSERT_TRUE(Press("LobbyButton"));
  RunSeconds(LoadingScript::kFadeSeconds + 0.1);
  ASSERT_EQ(session().engine.activeScene().buildIndex, 0);

  EXPECT_EQ(cash().PlayerCash(), cashBefore + cashEarned);
  EXPECT_EQ(cash().PlayerEXP() + 100 * (cash().PlayerLVL() - 1) * cash().PlayerLVL() / 2, 50 + expEarned);
  EXPECT_EQ(CashAndExp::CashGained, 0);
  // The file was written before the battle; the monsters met stay anyway.
  EXPECT_EQ(MainMenu::seenMonsters, met);
  ASSERT_FALSE(met.empty());
  EXPECT_EQ(menu().monsterName->text, met[0]->name);  // the book opens on the first kind met
  EXPECT_EQ(content::CardAssets()[0]->SubLevel(), 2);
  EXPECT_EQ(modes().progress[0]->text, "Progress: 2%");
  EXPECT_EQ(LevelList(0).front(), "1-2");

  LeaveLobby();
  const PlayerData after = ReadFile();
  EXPECT_EQ(after.playerCash, cashBefore + cashEarned);
  EXPECT_EQ((*after.subLevel)[0], 2);
  EXPECT_EQ(after.seenMonsters->size(), met.size());
  EXPECT_EQ(after.equippedTurrets, std::vector<int>{0});
}

}  // namespace
}  // namespace gh::test
