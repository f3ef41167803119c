// A short career, the first main level, through the real lobby and battle
// scenes; the profile it leaves on disk must hold exactly what its battles
// paid and its lobby visits spent.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "content/Turrets.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"
#include "platform/files.h"
#include "platform/log.h"
#include "tools/CareerRun.h"
#include "tools/Session.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

class CareerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([](std::string_view) {});
    dir_ = fs::temp_directory_path() / ("gridhold-career-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The lobby upgrades the run's turret assets in place.
    ResetProcessState();
    fs::remove_all(dir_);
    SetLogSink(nullptr);
  }
  fs::path dir_;
};

TEST_F(CareerTest, FirstMainLevelLeavesTheProfileItsBattlesPaid) {
  CareerOptions o;
  o.seed = 1;
  o.dataDir = dir_.string();
  o.lastLevel = 10;
  CareerRun run(o);
  nlohmann::json doc = run.Run();
  ASSERT_EQ(doc["end"], "finished") << doc.dump();

  // Every level of the first main level, in order, each won in the end.
  const auto& battles = doc["battles"];
  ASSERT_GE(battles.size(), 10u);
  std::set<std::string> won;
  long cash = 0, exp = 0;
  std::set<std::string> bought;
  for (const auto& b : battles) {
    EXPECT_EQ(b["card"], 0);
    EXPECT_EQ(b["difficulty"], 0);
    EXPECT_LE(b["kills"].get<int>(), b["spawned"].get<int>());
    // A battle pays the same for its kills whether it is won or lost.
    EXPECT_GT(b["CashGained"].get<int>(), 0);
    EXPECT_EQ(b["EXPGained"].get<int>(), 2 * b["CashGained"].get<int>()) << "50 and 25 a kill on card 0";
    cash += b["CashGained"].get<int>();
    exp += b["EXPGained"].get<int>();
    if (b["result"] == "VICTORY") won.insert(b["level"].get<std::string>());
    for (const auto& x : b["bought"])
      if (x.get<std::string>().rfind("buy ", 0) == 0) bought.insert(x.get<std::string>().substr(4));
  }
  EXPECT_EQ(won.size(), 10u);
  EXPECT_EQ(battles.back()["level"], "1-10");
  EXPECT_EQ(battles.back()["result"], "VICTORY");
  ASSERT_FALSE(bought.empty()) << "a new player owns no turret and must buy one";

  files::SetPersistentDataPath(dir_);
  std::optional<PlayerData> saved = SaveSystem::LoadInfo();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->playerCash, 500 + cash - doc["cashSpent"].get<long>());
  // Level L took 100 x L(L-1)/2 experience; what is left sits in the bar.
  const int lvl = saved->playerLVL;
  EXPECT_EQ(100L * lvl * (lvl - 1) / 2 + saved->playerEXP, exp);
  EXPECT_LT(saved->playerEXP, 100 * lvl);
  EXPECT_EQ(lvl, battles.back()["playerLVL"]);
  // The card stands at the level after 1-10.
  ASSERT_TRUE(saved->mainLevel && saved->subLevel);
  EXPECT_EQ((*saved->mainLevel)[0], 2);
  EXPECT_EQ((*saved->subLevel)[0], 1);
  // What the lobby bought is owned.
  ASSERT_TRUE(saved->ownedTurrets);
  const auto& all = content::TurretAssets();
  for (const std::string& name : bought) {
    int index = -1;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i]->name == name) index = static_cast<int>(i);
    EXPECT_NE(std::find(saved->ownedTurrets->begin(), saved->ownedTurrets->end(), index), saved->ownedTurrets->end())
        << name;
  }
}

}  // namespace
}  // namespace gh
