// The two volumes, set in the lobby or in the battle's pause menu, on the real
// scenes: every way of leaving shows them where the player looks next, and a
// new start of the game still has them (settings.json beside the profile).
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/PlayerSettings.h"
#include "lobby_fixture.h"
#include "platform/safe_file.h"

namespace gh::test {
namespace {

enum class SetIn { Lobby, Battle };
enum class Leave { Restart, NextLevel, PauseMenuLobby, EndScreenLobby, NewStart };

struct VolumeCase {
  const char* name;
  SetIn setIn;
  Leave leave;
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class Volumes : public LobbyTest, public ::testing::WithParamInterface<VolumeCase> {
 protected:
  static constexpr float kMusic = 20, kEffects = 70;
  // What the player sees on the sliders of the scene now running.
  std::pair<float, float> Shown() {
    if (GameManager* gm = GameManager::instance.get()) return {gm->musicManager->value(), gm->sfxManager->value()};
    RunSeconds(0.6);  // the lobby's sliders take the values half a second after its start
    return {menu().musicManager->value(), menu().sfxManager->value()};
  }
  std::string SettingsFile() {
    std::ifstream f(PlayerSettings::Path());
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
};

TEST_P(Volumes, AreKeptWhereverThePlayerGoesNext) {
  const VolumeCase c = GetParam();
  StartLobby();
  if (c.setIn == SetIn::Lobby) {
    ASSERT_TRUE(Press("SettingsButton"));
    menu().musicManager->SetValue(kMusic);
    menu().sfxManager->SetValue(kEffects);
    ASSERT_TRUE(Press("SettingsPanelCloseButton"));
  }
  session().StartBattle(0, 0, 1, 1);
  GameManager* gm = RunUntilBattle();
  ASSERT_NE(gm, nullptr);
  if (c.setIn == SetIn::Lobby) {
    EXPECT_EQ(Shown(), std::make_pair(kMusic, kEffects)) << "the battle's sliders";
  } else {
    ASSERT_TRUE(Press("PauseMenuButton"));
    ASSERT_TRUE(Press("OptionsButton"));
    gm->musicManager->SetValue(kMusic);
    gm->sfxManager->SetValue(kEffects);
    // The player leaves from the open menu where the menu offers it.
    if (c.leave != Leave::Restart && c.leave != Leave::PauseMenuLobby) {
      ASSERT_TRUE(Press("ResumeButton"));
    }
  }
  auto openMenu = [&] {
    if (!gm->menuOpen) {
      ASSERT_TRUE(Press("PauseMenuButton"));
    }
  };
  switch (c.leave) {
    case Leave::Restart:
      openMenu();
      ASSERT_TRUE(Press("MenuRestartButton"));
      ASSERT_NE(RunUntilBattle(gm), nullptr);
      break;
    case Leave::NextLevel:
      ASSERT_TRUE(EndBattle(true));
      ASSERT_TRUE(Press("ContinueButton"));
      ASSERT_NE(RunUntilBattle(gm), nullptr);
      break;
    case Leave::PauseMenuLobby:
      openMenu();
      ASSERT_TRUE(Press("MenuLobbyButton"));
      ASSERT_TRUE(RunUntilLobby());
      break;
    case Leave::EndScreenLobby:
      ASSERT_TRUE(EndBattle(false));
      ASSERT_TRUE(Press("LobbyButton"));
      ASSERT_TRUE(RunUntilLobby());
      break;
    case Leave::NewStart:
      session().engine.Quit();
      NewRun();
      StartLobby();
      break;
  }
  EXPECT_EQ(Shown(), std::make_pair(kMusic, kEffects)) << "where the player looks next";
  EXPECT_EQ(PlayerSettings::music, kMusic);
  EXPECT_EQ(PlayerSettings::sfx, kEffects);

  // And at the next start of the game, whatever came before the quit.
  session().engine.Quit();
  NewRun();
  StartLobby();
  EXPECT_EQ(Shown(), std::make_pair(kMusic, kEffects)) << "after a new start";
  EXPECT_FLOAT_EQ(SFX::EffectsVolume(), kEffects / 100) << "the sounds play at it";
  const auto doc = nlohmann::json::parse(SettingsFile());
  EXPECT_EQ(doc["music"], kMusic);
  EXPECT_EQ(doc["sfx"], kEffects);
  PlayerData profile = ReadFile();
  EXPECT_EQ(profile.playerCash, cash().PlayerCash()) << "the profile's format is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Table, Volumes,
                         ::testing::Values(VolumeCase{"LobbyThenRestart", SetIn::Lobby, Leave::Restart},
                                           VolumeCase{"LobbyThenNextLevel", SetIn::Lobby, Leave::NextLevel},
                                           VolumeCase{"LobbyThenPauseMenuLobby", SetIn::Lobby, Leave::PauseMenuLobby},
                                           VolumeCase{"LobbyThenEndScreenLobby", SetIn::Lobby, Leave::EndScreenLobby},
                                           VolumeCase{"LobbyThenNewStart", SetIn::Lobby, Leave::NewStart},
                                           VolumeCase{"BattleThenRestart", SetIn::Battle, Leave::Restart},
                                           VolumeCase{"BattleThenNextLevel", SetIn::Battle, Leave::NextLevel},
                                           VolumeCase{"BattleThenPauseMenuLobby", SetIn::Battle, Leave::PauseMenuLobby},
                                           VolumeCase{"BattleThenEndScreenLobby", SetIn::Battle, Leave::EndScreenLobby},
                                           VolumeCase{"BattleThenNewStart", SetIn::Battle, Leave::NewStart}),
                         [](const auto& info) { return std::string(info.param.name); });

using VolumeFile = Volumes;

// A damaged settings file is kept aside as it was, told on screen, and the
// game starts at 50 and 50; the next save writes a good file in its place.
TEST_F(VolumeFile, ADamagedFileIsKeptAsideAndFiftyUsed) {
  const std::string damaged = "{\"music\": 20, \"sfx\": ";
  {
    std::ofstream f(PlayerSettings::Path());
    f << damaged;
  }
  StartLobby();
  EXPECT_EQ(Shown(), std::make_pair(50.0f, 50.0f));
  std::ifstream kept(files::KeptCopyPath(PlayerSettings::Path(), 0));
  std::stringstream ss;
  ss << kept.rdbuf();
  EXPECT_EQ(ss.str(), damaged);
  GameObject* title = session().engine.FindByName("AlertTitle");
  ASSERT_NE(title, nullptr) << "the player is told";
  EXPECT_EQ(title->GetComponent<ui::Label>()->text, "Settings damaged");
  ASSERT_TRUE(Press("AlertOk"));
  ASSERT_TRUE(Press("SettingsButton"));
  menu().musicManager->SetValue(35);
  ASSERT_TRUE(Press("SettingsPanelCloseButton"));
  EXPECT_EQ(nlohmann::json::parse(SettingsFile())["music"], 35);
}

// With the disk refusing writes the volumes stay as set for the run, and the
// next save, once the disk takes it, writes them.
TEST_F(VolumeFile, AFailedWriteKeepsTheVolumesAndTheNextSaveRetries) {
  StartLobby();
  ASSERT_TRUE(Press("SettingsButton"));
  menu().musicManager->SetValue(35);
  ASSERT_TRUE(Press("SettingsPanelCloseButton"));
  ASSERT_EQ(nlohmann::json::parse(SettingsFile())["music"], 35);
  files::failAt = [](files::WriteStep s) { return s == files::WriteStep::Write; };
  ASSERT_TRUE(Press("SettingsButton"));
  menu().musicManager->SetValue(10);
  ASSERT_TRUE(Press("SettingsPanelCloseButton"));
  EXPECT_EQ(nlohmann::json::parse(SettingsFile())["music"], 35) << "the old file stays whole";
  ASSERT_TRUE(Press("AlertOk")) << "the player is told";
  LeaveLobby();
  StartLobby();
  EXPECT_EQ(Shown().first, 10.0f);
  files::failAt = nullptr;
  LeaveLobby();
  EXPECT_EQ(nlohmann::json::parse(SettingsFile())["music"], 10);
}

}  // namespace
}  // namespace gh::test
