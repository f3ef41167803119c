// Leaving a scene or the game on the real scenes: the music fades out over its
// second before what plays it goes.
#include "app/BackButton.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

class LeavingTest : public LobbyTest {
 protected:
  GameObject* Named(const std::string& name) {
    GameObject* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject& o) {
      if (!found && o.name == name) found = &o;
    });
    return found;
  }
};

float MusicVolume() {
  SFX* sfx = SFX::instance.get();
  return sfx && sfx->musicSource ? sfx->musicSource->volume : -1;
}

// YES to "Quit?": the profile is saved at once, the question stays up with
// nothing to press while the music fades, and the game goes after it.
TEST_F(LeavingTest, QuitSavesAtOnceAndGoesWhenTheMusicHasFaded) {
  PlayerData d = NewPlayerRecord();
  d.playerCash = 1234;
  WriteFile(d);
  StartLobby();
  RunSeconds(1.5);  // the lobby's own fade-in
  const float full = MusicVolume();
  ASSERT_GT(full, 0.1f);
  std::filesystem::remove(SaveSystem::path);

  ASSERT_TRUE(PressBackButton());
  ASSERT_TRUE(Press("QuitYesButton"));
  EXPECT_TRUE(FileExists()) << "the quit did not save before the fade";
  EXPECT_EQ(ReadFile().playerCash, 1234);
  EXPECT_FALSE(session().engine.quitRequested()) << "the game went with its music playing";

  RunSeconds(0.5);
  EXPECT_LT(MusicVolume(), full * 0.7f);
  EXPECT_GT(MusicVolume(), full * 0.3f);
  EXPECT_FALSE(session().engine.quitRequested());
  EXPECT_TRUE(PressBackButton()) << "back during the fade left at once";
  EXPECT_TRUE(Named("QuitQuestion")->activeInHierarchy()) << "back during the fade reopened the lobby";
  EXPECT_FALSE(ui::EventSystem::PressByName("QuitNoButton")) << "NO can still be pressed while leaving";
  EXPECT_FALSE(ui::EventSystem::PressByName("ShopButton")) << "the lobby takes touches while leaving";

  RunSeconds(LoadingScript::kFadeSeconds - 0.5 + 0.1);
  EXPECT_TRUE(session().engine.quitRequested());
}

// A page left with YES and shown again from the browser's cache carries on:
// the next back asks afresh, with both answers.
TEST_F(LeavingTest, AQuitCancelledByThePlatformAsksAfreshNextTime) {
  StartLobby();
  ASSERT_TRUE(PressBackButton());
  ASSERT_TRUE(Press("QuitYesButton"));
  RunSeconds(LoadingScript::kFadeSeconds + 0.1);
  ASSERT_TRUE(session().engine.quitRequested());
  session().engine.CancelQuit();
  Named("QuitQuestion")->SetActive(false);

  ASSERT_TRUE(PressBackButton());
  EXPECT_TRUE(Named("QuitQuestion")->activeInHierarchy());
  ASSERT_TRUE(Press("QuitNoButton"));
  EXPECT_FALSE(Named("QuitQuestion")->activeInHierarchy());
  EXPECT_FALSE(session().engine.leaving());
  ASSERT_TRUE(PressBackButton());
  ASSERT_TRUE(Press("QuitYesButton"));
  EXPECT_TRUE(session().engine.leaving());
}

// Back to the lobby from a lost battle's end screen: the battle stays, its
// music fading, until the lobby replaces it.
TEST_F(LeavingTest, TheBattlesMusicFadesOutBeforeTheLobbyReplacesIt) {
  PlayerData d = NewPlayerRecord();
  d.ownedTurrets = std::vector<int>{0};
  d.equippedTurrets = std::vector<int>{0};
  WriteFile(d);
  StartLobby();
  ASSERT_TRUE(Press("PlayButton"));
  ASSERT_TRUE(Press("Card0Button"));
  ASSERT_TRUE(Press("StartButton"));
  GameManager* gm = RunUntilBattle();
  ASSERT_NE(gm, nullptr);
  RunSeconds(3);  // the battle's music fades in
  ASSERT_TRUE(EndBattle(false));
  RunSeconds(4);  // the end screen plays
  const float full = MusicVolume();
  ASSERT_GT(full, 0.05f);
  SFX* battleSound = SFX::instance.get();

  ASSERT_TRUE(Press("LobbyButton"));
  RunSeconds(0.5);
  EXPECT_EQ(session().engine.activeScene().buildIndex, 1) << "the battle went before its music faded";
  ASSERT_EQ(SFX::instance.get(), battleSound);
  EXPECT_LT(MusicVolume(), full * 0.7f);
  EXPECT_GT(MusicVolume(), full * 0.3f);
  RunSeconds(LoadingScript::kFadeSeconds - 0.5 + 0.1);
  EXPECT_EQ(session().engine.activeScene().buildIndex, 0);
}

// A fresh start reloads the lobby: its music fades out first too.
TEST_F(LeavingTest, AFreshStartFadesTheMusicBeforeTheLobbyReloads) {
  StartLobby();
  RunSeconds(1.5);
  const float full = MusicVolume();
  ASSERT_GT(full, 0.1f);
  SFX* oldSound = SFX::instance.get();
  ASSERT_TRUE(Press("SettingsButton"));
  ASSERT_TRUE(Press("ResetProgressButton"));
  ASSERT_TRUE(Press("ResetConfirmButton"));
  RunSeconds(0.5);
  ASSERT_EQ(SFX::instance.get(), oldSound) << "the lobby went before its music faded";
  EXPECT_LT(MusicVolume(), full * 0.7f);
  RunSeconds(LoadingScript::kFadeSeconds - 0.5 + 0.1);
  EXPECT_NE(SFX::instance.get(), oldSound);
}

}  // namespace
}  // namespace gh::test
