// A child process saves in a loop and is killed with SIGKILL at random moments.
// After every kill the folder must hold the old or the new profile, whole, as
// player.save, and nothing a later start would take for one.
// GRIDHOLD_CRASHES sets the number of kills (50 by default), GRIDHOLD_CRASH_SEED
// the seed of the kill moments; `make crashtest CRASHES=1000` runs more.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "TestLobby.h"
#include "data/PlayerDataCodec.h"
#include "data/SaveSystem.h"
#include "platform/log.h"

namespace gh {
namespace {

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST(SaveCrash, KilledAtRandomMomentsLeavesTheOldOrTheNewProfile) {
  const long kills = EnvNumber("GRIDHOLD_CRASHES", 50);
  const unsigned long seed = static_cast<unsigned long>(EnvNumber("GRIDHOLD_CRASH_SEED", 1));
  std::printf("crash test: %ld kills, seed %lu\n", kills, seed);
  test::LobbyStatics keep;
  test::TempDir dir;
  const auto savedPath = SaveSystem::path;
  SaveSystem::path = dir / "player.save";
  test::TestLobby t;
  // Two profiles of different lengths, so a torn write could not pass for either.
  auto profile = [&](bool big) {
    t.holder.playerCash = big ? 999999 : 5;
    MainMenu::seenMonsters.assign(big ? 300 : 1, t.monster(big ? 3 : 1));
    return EncodePlayerData(PlayerData(t.lobby));
  };
  const std::vector<uint8_t> small = profile(false), big = profile(true);
  ASSERT_NE(small.size(), big.size());
  ASSERT_TRUE(SaveSystem::WriteBytes(SaveSystem::path, small, nullptr));

  std::mt19937_64 random(seed);
  long midSave = 0, sawSmall = 0, sawBig = 0;
  for (long k = 0; k < kills; ++k) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // What a lobby does: load at start, then save again and again.
      LogCapture quiet;
      close(ready[0]);
      const auto loaded = SaveSystem::LoadInfo();
      if (!loaded) _exit(4);
      const bool isBig = loaded->playerCash == 999999;
      if (write(ready[1], "r", 1) != 1) _exit(3);
      for (bool next = !isBig;; next = !next) {
        t.holder.playerCash = next ? 999999 : 5;
        MainMenu::seenMonsters.assign(next ? 300 : 1, t.monster(next ? 3 : 1));
        SaveSystem::SaveInfo(t.lobby);
      }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child did not start (kill " << k << ")";
    close(ready[0]);
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << k << ": the child ended on its own";

    const std::vector<uint8_t> now = test::ReadBytes(SaveSystem::path);
    ASSERT_TRUE(now == small || now == big)
        << "kill " << k << ": player.save holds " << now.size() << " bytes that are neither profile";
    (now == big ? sawBig : sawSmall)++;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      ASSERT_EQ(name.find(".bad"), std::string::npos) << "kill " << k << ": " << name;
      if (name != "player.save") ++midSave;
    }
  }
  std::printf("crash test: %ld kills, %ld left a temporary file behind; old/new seen %ld/%ld\n", kills, midSave,
              sawSmall, sawBig);
  // Both profiles were seen: the kills landed on both sides of a rename.
  if (kills >= 50) {
    EXPECT_GT(sawSmall, 0);
    EXPECT_GT(sawBig, 0);
  }
  SaveSystem::path = savedPath;
}

}  // namespace
}  // namespace gh
