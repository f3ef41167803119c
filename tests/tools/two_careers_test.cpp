// Runs in one process must not leak into each other: a second career, or a
// battle after a career's lobby, plays exactly as it does in a fresh process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../data/Processes.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tools/BattleRun.h"
#include "tools/CareerRun.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

class InOneProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([](std::string_view) {});
    dir_ = fs::temp_directory_path() / ("gridhold-two-careers-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetLogSink(nullptr);
    fs::remove_all(dir_);
  }
  // The binary's stdout for `args`, a fresh process with its own data folder.
  std::string FreshProcess(std::vector<std::string> args, const std::string& name) {
    const fs::path data = dir_ / name;
    fs::create_directories(data);
    args.insert(args.begin(), test::Gridhold());
    args.push_back("--data-dir");
    args.push_back(data.string());
    test::Ran r = test::RunProgram(args, dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }
  fs::path dir_;
};

// Twelve levels on the hardest difficulty: the lobby buys, equips and upgrades
// turrets, so a second run sees whatever the first left in the assets.
CareerOptions Career() {
  CareerOptions o;
  o.card = 0;
  o.difficulty = 2;
  o.seed = 7;
  o.lastLevel = 12;
  return o;
}

TEST_F(InOneProcess, TwoCareersMatchTwoFreshProcesses) {
  const std::string fresh =
      FreshProcess({"career", "--card", "0", "--difficulty", "2", "--seed", "7", "--last-level", "12", "--json"}, "c");
  ASSERT_FALSE(fresh.empty());
  for (int run = 0; run < 2; ++run) {
    CareerOptions o = Career();
    o.dataDir = (dir_ / ("in" + std::to_string(run))).string();
    fs::create_directories(o.dataDir);
    CareerRun career(o);
    EXPECT_EQ(career.Run().dump() + "\n", fresh) << "career " << run + 1 << " in this process";
  }
}

TEST_F(InOneProcess, ABattleAfterACareerMatchesAFreshProcess) {
  const std::string fresh = FreshProcess(
      {"sim", "--json", "--player", "auto", "--card", "0", "--difficulty", "2", "--level", "1-3", "--seed", "5"}, "s");
  ASSERT_FALSE(fresh.empty());
  {
    CareerRun career(Career());
    ASSERT_EQ(career.Run()["end"], "finished");
  }
  fs::create_directories(dir_ / "after");
  files::SetPersistentDataPath(dir_ / "after");
  BattleOptions b;
  b.card = 0;
  b.difficulty = 2;
  b.level = "1-3";
  b.mainLevel = 1;
  b.subLevel = 3;
  b.seed = 5;
  BattleRun battle(b, /*autoPlay=*/true);
  ASSERT_TRUE(battle.Run(-1)) << battle.scriptError();
  battle.session().engine.Quit();
  nlohmann::json summary = battle.Summary();
  summary["player"] = "auto";
  EXPECT_EQ(summary.dump() + "\n", fresh);
}

}  // namespace
}  // namespace gh
