// The ways a run of the game ends, on the real scenes: each is played in a
// child process that ends as the desktop game would (a quit, SIGTERM, SIGKILL
// while the victory screen shows); then a fresh start in this process must show
// exactly what the player had last seen earned, and `gridhold save dump`
// must agree field by field.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "../data/Processes.h"
#include "../data/RecordJson.h"
#include "lobby_fixture.h"
#include "monsters/MonsterController.h"
#include "platform/clock.h"
#include "platform/safe_file.h"

namespace gh::test {
namespace {

// How the child's run ends once its steps are played.
enum class End {
  Quit,              // the player closes the game (the lobby or the battle saves on the way out)
  Terminate,         // SIGTERM, which the desktop host turns into that same quit
  KillAfterASecond,  // SIGKILL a second later: nothing more runs
};

class RunEnds;

struct RunEndCase {
  const char* name;
  std::function<void(RunEnds&)> play;
  End end;
  // What the player had last seen earned, as a change of the starting profile.
  std::function<void(PlayerData&)> earned;
};

void PrintTo(const RunEndCase& c, std::ostream* os) { *os << c.name; }

volatile sig_atomic_t g_terminate = 0;

class RunEnds : public LobbyTest, public ::testing::WithParamInterface<RunEndCase> {
 public:
  using LobbyTest::RunSeconds;
  using LobbyTest::session;
  static DateTime Now() { return *DateTime::FromParts(2026, 12, 23, 10, 0, 0); }

  void SetUp() override {
    LobbyTest::SetUp();
    Clock::SetSource([] { return Now(); });
  }
  void TearDown() override {
    Clock::SetSource({});
    files::failAt = nullptr;
    LobbyTest::TearDown();
  }

  // A player with a turret bought and equipped, who has not played 1-1 yet.
  PlayerData StartingProfile(int level) {
    PlayerData d = NewPlayerRecord();
    d.playerCash = 1000;
    d.playerLVL = level;
    d.playerEXP = 0;
    d.ownedTurrets = std::vector<int>{0};
    d.equippedTurrets = std::vector<int>{0};
    // One part of each kind the first gun takes, and one more of kind 0.
    d.gunPartsOwned = std::vector<int>{2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return d;
  }

  // The steps a player takes, by finger where a finger would.
  void Tap(const std::string& name) {
    ASSERT_TRUE(Press(name)) << name;
    Frames(30);  // half a second, paused or not
  }
  void StartFirstLevel() {
    Tap("PlayButton");
    Tap("Card0Button");
    Tap("StartButton");
  }
  // The battle now starting is won: its monsters fall as they come, as if the
  // turrets got each one, until the victory screen shows.
  void WinBattle() {
    GameManager* gm = RunUntilBattle(last_);
    ASSERT_NE(gm, nullptr);
    last_ = gm;
    for (int i = 0; i < 60 * 120 && gm->endScreen->alpha < 1; ++i) {
      for (MonsterController* m : session().engine.FindObjectsOfType<MonsterController>())
        if (!m->dead) m->DamageCheck(1e9f);
      Frames(1);
    }
    ASSERT_GE(gm->endScreen->alpha, 1.0f);
    ASSERT_TRUE(gm->VICTORY);
  }
  // Frames until the battle now starting is up (the lobby has been left).
  void AwaitBattle() { ASSERT_NE(RunUntilBattle(last_), nullptr); }
  void LoseBattle() {
    GameManager* gm = RunUntilBattle(last_);
    ASSERT_NE(gm, nullptr);
    last_ = gm;
    ASSERT_TRUE(EndBattle(false));
  }
  // Into the battle now starting, then straight out of it by the pause menu.
  void LeaveByThePauseMenu() {
    GameManager* gm = RunUntilBattle(last_);
    ASSERT_NE(gm, nullptr);
    last_ = gm;
    Tap("PauseMenuButton");
    Tap("MenuLobbyButton");
    ASSERT_TRUE(RunUntilLobby());
  }
  void BackToTheLobby() {
    Tap("LobbyButton");
    ASSERT_TRUE(RunUntilLobby());
  }
  void FailWrites(bool fail) {
    if (fail) files::failAt = [](files::WriteStep s) { return s == files::WriteStep::Write; };
    else files::failAt = nullptr;
  }

  // Plays the case in a child process and ends it there.
  void PlayInChild(const RunEndCase& c) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      signal(SIGTERM, [](int) { g_terminate = 1; });
      StartLobby();
      c.play(*this);
      const char done = ::testing::Test::HasFailure() ? 'f' : 'r';
      if (write(ready[1], &done, 1) != 1 || done != 'r') _exit(3);
      if (c.end == End::Quit) g_terminate = 1;
      // The game runs on (at the victory screen, say) until it is told to stop.
      while (!g_terminate) Frames(1);
      session().engine.Quit();
      _exit(0);
    }
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char done = 0;
    const bool answered = poll(&p, 1, 120'000) == 1 && read(ready[0], &done, 1) == 1;
    close(ready[0]);
    if (answered && done == 'r') {
      if (c.end == End::Terminate) kill(pid, SIGTERM);
      if (c.end == End::KillAfterASecond) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kill(pid, SIGKILL);
      }
    } else {
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(answered && done == 'r') << "the steps failed in the child (its output is above)";
    if (c.end == End::KillAfterASecond) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }

 private:
  const GameManager* last_ = nullptr;
};

// Field name to value, arrays as lists and absent ones null.
nlohmann::json Fields(const PlayerData& d) {
  nlohmann::json j;
  PlayerData::ForEachField(d, [&](const char* name, const auto& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, int>) j[name] = field;
    else j[name] = field ? nlohmann::json(*field) : nlohmann::json(nullptr);
  });
  return j;
}

// 1-1 on the first card, easiest difficulty: four monsters of its one wave.
void WonFirstLevel(PlayerData& d) {
  d.playerCash += 104;
  d.playerLVL = 2;  // 208 experience: 100 for level 2, 108 toward level 3
  d.playerEXP = 108;
  (*d.mainLevel)[0] = 1;
  (*d.subLevel)[0] = 2;
  (*d.progress)[0] = 2;
  d.seenMonsters = std::vector<int>{GameManager::WaveList(1, 0)[0]};
}

TEST_P(RunEnds, AFreshStartShowsWhatWasLastSeenEarned) {
  const RunEndCase& c = GetParam();
  const bool workshop = std::string(c.name) == "AFailedSaveThenAReturn";
  PlayerData expected = StartingProfile(workshop ? 50 : 1);
  WriteFile(expected);
  c.earned(expected);

  PlayInChild(c);
  if (HasFatalFailure()) return;

  // What is on disk, through the tool.
  const std::string file = SaveSystem::path.string();
  Ran dump = RunProgram({Gridhold(), "save", "dump", file, "--json"}, dir_);
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const nlohmann::json onDisk = Fields(RecordFromJson(ParseJson(dump.out))), want = Fields(expected);
  for (auto it = want.begin(); it != want.end(); ++it) EXPECT_EQ(onDisk[it.key()], it.value()) << it.key();

  // What a fresh start shows.
  NewRun();
  StartLobby();
  RunSeconds(1.5);  // the cash counts up to its value
  EXPECT_EQ(cash().cashAmount->text, std::to_string(expected.playerCash));
  EXPECT_EQ(cash().lvlText->text, std::to_string(expected.playerLVL));
  EXPECT_EQ(cash().PlayerEXP(), expected.playerEXP);
  EXPECT_EQ(LevelList(0).front(),
            std::to_string((*expected.mainLevel)[0]) + "-" + std::to_string((*expected.subLevel)[0]));
  EXPECT_EQ(MainMenu::seenMonsters.size(), expected.seenMonsters->size()) << "pages of the monster book";
  EXPECT_EQ(menu().gunsUnlocked[0], (*expected.gunsUnlocked)[0]);
  ASSERT_TRUE(MainMenu::gunPartsOwned);
  EXPECT_EQ(std::vector<int>(MainMenu::gunPartsOwned->begin(), MainMenu::gunPartsOwned->end()),
            *expected.gunPartsOwned);
}

INSTANTIATE_TEST_SUITE_P(Table, RunEnds,
                         ::testing::Values(RunEndCase{"TerminatedInTheLobby",
                                                      [](RunEnds& t) {
                                                        t.Tap("DailyRewardButton");
                                                        t.Tap("CollectRewardButton");
                                                      },
                                                      End::Terminate,
                                                      [](PlayerData& d) {
                                                        d.playerCash += 2500;
                                                        d.year = 2026, d.month = 12, d.day = 23, d.hour = 10,
                                                        d.minute = 0, d.second = 0;
                                                      }},
                                           RunEndCase{"TerminatedAtTheVictoryScreen",
                                                      [](RunEnds& t) {
                                                        t.StartFirstLevel();
                                                        t.WinBattle();
                                                      },
                                                      End::Terminate, WonFirstLevel},
                                           RunEndCase{"KilledASecondAfterTheVictoryScreen",
                                                      [](RunEnds& t) {
                                                        t.StartFirstLevel();
                                                        t.WinBattle();
                                                      },
                                                      End::KillAfterASecond, WonFirstLevel},
                                           RunEndCase{"DiskFullAtTheVictoryThenBackgroundThenKilled",
                                                      [](RunEnds& t) {
                                                        t.StartFirstLevel();
                                                        t.FailWrites(true);  // the battle's own save fails
                                                        t.WinBattle();
                                                        t.FailWrites(false);
                                                        t.session().engine.ApplicationPause(
                                                            true);  // the phone shows another app
                                                      },
                                                      End::KillAfterASecond, WonFirstLevel},
                                           RunEndCase{"RestartAfterAWinThenALoss",
                                                      [](RunEnds& t) {
                                                        t.StartFirstLevel();
                                                        t.WinBattle();
                                                        t.Tap("RestartButton");
                                                        t.LoseBattle();  // lost before any kill: it earns nothing
                                                        t.BackToTheLobby();
                                                      },
                                                      End::Quit, WonFirstLevel},
                                           RunEndCase{"ContinueThenThePauseMenusLobby",
                                                      [](RunEnds& t) {
                                                        t.StartFirstLevel();
                                                        t.WinBattle();
                                                        t.Tap("ContinueButton");
                                                        t.LeaveByThePauseMenu();  // before 1-2's first wave
                                                      },
                                                      End::Quit, WonFirstLevel},
                                           RunEndCase{"AFailedSaveThenAReturn",
                                                      [](RunEnds& t) {
                                                        // The first gun, built from its four parts in the workshop.
                                                        t.Tap("WorkshopButton");
                                                        t.Tap("UnlockGun0Button");
                                                        t.Tap("WorkshopPanelCloseButton");
                                                        t.FailWrites(true);  // the disk is full when the lobby is left
                                                        t.StartFirstLevel();
                                                        t.AwaitBattle();
                                                        t.FailWrites(false);
                                                        t.Tap("AlertOk");  // told that it was not saved
                                                        t.LeaveByThePauseMenu();
                                                      },
                                                      End::Quit,
                                                      [](PlayerData& d) {
                                                        (*d.gunsUnlocked)[0] = true;
                                                        d.gunPartsOwned =
                                                            std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh::test
