// The settings panel and the achievements on the real lobby scene; the local
// game-services client keeps its record beside the profile.
#include "lobby_fixture.h"

#include <fstream>

#include "lobby/GPGSIds.h"
#include "platform/services.h"

namespace gh::test {
namespace {

class Settings : public LobbyTest {};

TEST_F(Settings, TogglingTwiceReturnsToClosedWithTheOpenThenTheCloseSound) {
  StartLobby();
  SFX* sfx = SFX::instance.get();
  ASSERT_NE(sfx, nullptr);
  ASSERT_FALSE(sfx->openSound.empty());
  const bool before = sfx->openSound[0];
  ui::UIGroup* panel = menu().settingsMenu;
  EXPECT_FALSE(menu().menuOpen);
  EXPECT_EQ(panel->alpha, 0);
  ASSERT_TRUE(Press("SettingsButton"));
  EXPECT_TRUE(menu().menuOpen);
  EXPECT_EQ(menu().blur->alpha, 1);
  EXPECT_TRUE(panel->blocksRaycasts && panel->interactable);
  EXPECT_NE(sfx->openSound[0], before);  // the open sound went, the close one is next
  RunSeconds(0.4);
  EXPECT_EQ(panel->alpha, 1);
  ASSERT_TRUE(Press("SettingsPanelCloseButton"));
  EXPECT_FALSE(menu().menuOpen);
  EXPECT_EQ(menu().blur->alpha, 0);
  EXPECT_FALSE(panel->blocksRaycasts);
  EXPECT_FALSE(menu().blur->blocksRaycasts);
  EXPECT_EQ(sfx->openSound[0], before);
  RunSeconds(0.4);
  EXPECT_EQ(panel->alpha, 0);
  // A closed panel takes no taps.
  EXPECT_FALSE(ui::EventSystem::PressByName("ResetProgressButton"));
}

TEST_F(Settings, ThePanelFadesWhileTheGameIsPaused) {
  StartLobby();
  Time::timeScale = 0;
  menu().SettingsMenuToggle();
  session().host.RunFor(0.15);
  EXPECT_GT(menu().settingsMenu->alpha, 0.2f);
  EXPECT_LT(menu().settingsMenu->alpha, 0.8f);
  session().host.RunFor(0.2);
  EXPECT_EQ(menu().settingsMenu->alpha, 1);
  Time::timeScale = 1;
}

TEST_F(Settings, ResettingAsksFirstAndOnlyTheConfirmationErases) {
  StartLobby();
  LeaveLobby();
  StartLobby();
  ASSERT_TRUE(FileExists());
  ASSERT_TRUE(Press("SettingsButton"));
  ASSERT_TRUE(Press("ResetProgressButton"));
  EXPECT_TRUE(FileExists());  // one tap only asks
  ASSERT_TRUE(Press("ResetCancelButton"));
  EXPECT_TRUE(FileExists());
  ASSERT_TRUE(Press("ResetProgressButton"));
  ASSERT_TRUE(Press("ResetConfirmButton"));
  EXPECT_FALSE(FileExists());
}

class Achievements : public LobbyTest {
 protected:
  LocalGameServices* Local() { return dynamic_cast<LocalGameServices*>(&services::Client()); }
  std::filesystem::path File() { return dir_ / "achievements.json"; }
  // A profile at this player level with card 0 at this furthest level.
  void StartWith(int level, int main, int sub) {
    PlayerData d = NewPlayerRecord();
    d.playerLVL = level;
    (*d.mainLevel)[0] = main;
    (*d.subLevel)[0] = sub;
    (*d.progress)[0] = Card::ComputeProgress(main, sub);
    WriteFile(d);
    StartLobby();
  }
};

TEST_F(Achievements, TheBeginnerAchievementComesAtLevelTen) {
  ASSERT_NE(Local(), nullptr);
  StartWith(9, 1, 1);
  ASSERT_TRUE(Local()->IsAuthenticated());
  EXPECT_FALSE(Local()->Unlocked(GPGSIds::achievement_no_more_a_beginner));
  LeaveLobby();
  ResetProcessState();
  StartWith(10, 1, 1);
  EXPECT_TRUE(Local()->Unlocked(GPGSIds::achievement_no_more_a_beginner));
  EXPECT_FALSE(Local()->Unlocked(GPGSIds::achievement_biome_conqueror___grasslands));
}

TEST_F(Achievements, ACardAtTheLastLevelReportsItsBiome) {
  // 5-9 is not yet conquered; 5-10 (progress 98) is.
  StartWith(1, 5, 9);
  EXPECT_FALSE(Local()->Unlocked(GPGSIds::achievement_biome_conqueror___grasslands));
  LeaveLobby();
  ResetProcessState();
  LogCapture log;
  StartWith(1, 5, 10);
  EXPECT_FLOAT_EQ(menu().cards[0]->Progress(), 98);
  EXPECT_TRUE(Local()->Unlocked(GPGSIds::achievement_biome_conqueror___grasslands));
  EXPECT_FALSE(Local()->Unlocked(GPGSIds::achievement_biome_conqueror___snowlands));
  EXPECT_FALSE(Local()->Unlocked(GPGSIds::achievement_biome_conqueror__dunes));
  // The first unlock shows its notice.
  GameObject* notice = session().engine.FindByName("Notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Find("Title")->GetComponent<ui::Label>()->text, "Achievement unlocked");
  EXPECT_EQ(notice->Find("Text")->GetComponent<ui::Label>()->text, "Biome Conqueror: Grasslands");
  session().host.RunFor(5);
  EXPECT_EQ(session().engine.FindByName("Notice"), nullptr);
  // Reported again at the next start, but shown only the first time.
  LeaveLobby();
  StartLobby();
  EXPECT_EQ(session().engine.FindByName("Notice"), nullptr);
}

TEST_F(Achievements, TheRecordSurvivesARestartAndADamagedOneIsReplaced) {
  StartWith(10, 1, 1);
  ASSERT_TRUE(std::filesystem::exists(File()));
  // A fresh client, as after the application restarts, reads it back.
  LocalGameServices again;
  again.SetFolder(dir_);
  again.Activate();
  EXPECT_TRUE(again.Unlocked(GPGSIds::achievement_no_more_a_beginner));
  LeaveLobby();

  {
    std::ofstream out(File(), std::ios::trunc);
    out << "{\"format\": 1, \"achievements\": {\"x\": ";  // cut off mid-write
  }
  LogCapture log;
  StartLobby();  // no crash
  bool reported = false;
  for (const std::string& line : log.lines()) reported |= line.find("is damaged") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "achievements.json.bad"));
  // Replaced by a good record, which the level 10 report refilled at once.
  LocalGameServices reread;
  reread.SetFolder(dir_);
  LogCapture quiet;
  reread.Activate();
  EXPECT_FALSE(quiet.Contains("is damaged"));
  EXPECT_TRUE(reread.Unlocked(GPGSIds::achievement_no_more_a_beginner));
}

}  // namespace
}  // namespace gh::test
