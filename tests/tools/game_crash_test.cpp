// The real game killed with SIGKILL at random moments while a lobby session
// buys upgrades and saves in a loop (the player sending the game to the
// background after each purchase). After every kill player.save must be a
// whole profile that the next start loads without keeping anything aside, and
// never an older one than the kill before left.
// GRIDHOLD_CRASHES sets the number of kills (50 by default), GRIDHOLD_CRASH_SEED
// the seed of the kill moments; `make crashtest CRASHES=1000` runs more.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "content/Turrets.h"
#include "data/PlayerData.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// A player with a turret equipped and cash for every upgrade the session buys.
PlayerData RichPlayer() {
  PlayerData d;
  d.playerCash = 1000000000;
  d.playerLVL = 3;
  d.seenMonsters = std::vector<int>{};
  d.ownedTurrets = std::vector<int>{0};
  d.equippedTurrets = std::vector<int>{0};
  d.gunPartsOwned = std::vector<int>(14, 0);
  d.gunsUnlocked = std::vector<bool>(3, false);
  d.selectedGunIndex = 3;
  std::vector<float> speed, range, damage, speedRate, rangeRate, damageRate;
  for (const Turret* t : content::TurretAssets()) {
    speed.push_back(t->baseAttackSpeed);
    range.push_back(t->baseAttackRange);
    damage.push_back(t->baseAttackDamage);
    speedRate.push_back(t->baseAtkSpeedRate);
    rangeRate.push_back(t->baseAtkRangeRate);
    damageRate.push_back(t->baseAtkDamageRate);
  }
  const size_t n = speed.size();
  d.attackSpeeds = speed, d.attackRanges = range, d.attackDamages = damage;
  d.attackSpeedRates = speedRate, d.attackRangeRates = rangeRate, d.attackDamageRates = damageRate;
  d.exps = std::vector<float>(n, 0);
  d.specialPower = std::vector<int>(n, -1);
  d.difficultySelected = std::vector<int>(3, 0);
  d.mainLevel = std::vector<int>(3, 1);
  d.subLevel = std::vector<int>(3, 1);
  d.progress = std::vector<float>(3, 0);
  d.year = 1, d.month = 1, d.day = 1;
  return d;
}

pid_t Start(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_RDWR);
  dup2(null, 0), dup2(null, 1), dup2(null, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int Wait(pid_t pid, bool* killed) {
  int status = 0;
  waitpid(pid, &status, 0);
  *killed = WIFSIGNALED(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameCrash, TheGameKilledWhileSavingLeavesAWholeProfile) {
  const long kills = EnvNumber("GRIDHOLD_CRASHES", 50);
  const unsigned long seed = static_cast<unsigned long>(EnvNumber("GRIDHOLD_CRASH_SEED", 1));
  // A folder of its own: other runs of the suite may share the machine.
  std::string pattern = (fs::temp_directory_path() / "gridhold-game-crash-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "data");
  const fs::path save = dir / "data" / "player.save", script = dir / "buy-and-save.script";
  {
    std::ofstream s(script);
    // A few cheap upgrades (the cash only goes down), then the turret taken out
    // and put back, each followed by a save.
    s << "press EquipmentButton\nwait 0.3\n";
    for (int i = 0; i < 2; ++i)
      for (const char* stat : {"UpgradeSpeedRate", "UpgradeRangeRate", "UpgradeDamageRate"})
        s << "press " << stat << "\nbackground\n";
    for (int i = 0; i < 60; ++i) s << "press UnequipButton\nbackground\npress EquipButton\nbackground\n";
  }
  std::string error;
  ASSERT_TRUE(SaveSystem::WriteRecord(save, RichPlayer(), &error)) << error;
  const std::vector<std::string> run = {GRIDHOLD_BINARY, "sim",           "--scene",    "lobby",
                                        "--script",      script.string(), "--data-dir", (dir / "data").string()};

  // How long one whole session takes here: the kills land within it.
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  bool killed = false;
  ASSERT_EQ(Wait(Start(run), &killed), 0);
  const double sessionMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  PlayerData after;
  ASSERT_EQ(SaveSystem::ReadRecord(save, after, &error), SaveSystem::ReadResult::Ok) << error;
  ASSERT_LT(after.playerCash, RichPlayer().playerCash) << "the session bought nothing";
  std::printf("game crash test: %ld kills, seed %lu, a session takes %.0f ms\n", kills, seed, sessionMs);

  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> moment(0.0, sessionMs * 0.9);
  int lastCash = after.playerCash;
  long midSave = 0, endedFirst = 0;
  std::set<int> cashSeen;
  for (long k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const pid_t child = Start(run);
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(moment(random)));
    kill(child, SIGKILL);
    Wait(child, &killed);
    endedFirst += !killed;

    PlayerData now;
    ASSERT_EQ(SaveSystem::ReadRecord(save, now, &error), SaveSystem::ReadResult::Ok) << error;
    // Each save spends more: an older profile would mean a save was lost.
    ASSERT_LE(now.playerCash, lastCash);
    lastCash = now.playerCash;
    cashSeen.insert(now.playerCash);
    for (const auto& e : fs::directory_iterator(dir / "data")) {
      const std::string name = e.path().filename().string();
      ASSERT_EQ(name.find(".bad"), std::string::npos) << name;
      midSave += name != "player.save" && name.find(".tmp") != std::string::npos;
    }
  }
  // A last whole session starts from what the kills left, cleanly.
  ASSERT_EQ(Wait(Start(run), &killed), 0);
  for (const auto& e : fs::directory_iterator(dir / "data")) EXPECT_EQ(e.path().filename().string(), "player.save");
  std::printf("game crash test: %ld kills, %ld left a temporary file, %ld sessions ended first, %zu profiles seen\n",
              kills, midSave, endedFirst, cashSeen.size());
  if (kills >= 50) {
    EXPECT_GT(cashSeen.size(), 5u) << "the kills did not land among the saves";
  }
  EXPECT_GT(midSave, 0) << "no kill landed inside a save";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gh
