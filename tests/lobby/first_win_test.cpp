// A new player's first session, played by the committed script through the
// real program: buy and equip a turret, win 1-1, back to the lobby, quit;
// then start again.
#include <nlohmann/json.hpp>

#include "../data/Processes.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

using FirstWinTest = LobbyTest;

TEST_F(FirstWinTest, TheScriptedFirstSessionIsKeptOnDisk) {
  const std::string data = (dir_ / "data").string();
  const std::string script = std::string(GRIDHOLD_SOURCE_DIR) + "/tests/lobby/scripts/first_win.script";
  Ran sim = RunProgram({Gridhold(), "sim", "--scene", "lobby", "--seed", "3", "--data-dir", data, "--script", script,
                        "--json"},
                       dir_);
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  const auto run = nlohmann::json::parse(sim.out);
  ASSERT_EQ(run["result"], "VICTORY");
  const int cashWon = run["CashGained"];
  const int expWon = run["EXPGained"];
  EXPECT_EQ(run["pendingCash"], 0);  // applied by the lobby it went back to

  const std::string file = data + "/player.save";
  Ran dump = RunProgram({Gridhold(), "save", "dump", file, "--json"}, dir_);
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const auto saved = nlohmann::json::parse(dump.out);
  const Turret& bought = *content::TurretAssets()[0];
  EXPECT_EQ(saved["playerCash"], 500 - bought.purchasePrice + cashWon);
  // 100 experience make level 2.
  EXPECT_EQ(saved["playerLVL"], 2);
  EXPECT_EQ(saved["playerEXP"], expWon - 100);
  EXPECT_EQ(saved["ownedTurrets"], nlohmann::json::array({0}));
  EXPECT_EQ(saved["equippedTurrets"], nlohmann::json::array({0}));
  EXPECT_FALSE(saved["seenMonsters"].empty());  // the monster book's first page
  EXPECT_EQ(saved["mainLevel"][0], 1);
  EXPECT_EQ(saved["subLevel"][0], 2);
  EXPECT_EQ(saved["progress"][0], 2);

  // Starting again and quitting shows and keeps the same profile.
  Ran again = RunProgram({Gridhold(), "sim", "--scene", "lobby", "--seed", "3", "--data-dir", data, "--json"}, dir_);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  Ran dump2 = RunProgram({Gridhold(), "save", "dump", file, "--json"}, dir_);
  EXPECT_EQ(nlohmann::json::parse(dump2.out), saved);

  // The lobby shows it: the level bar, the cash and card 1's list from 1-2.
  SaveSystem::path = file;
  StartLobby();
  EXPECT_EQ(cash().lvlText->text, "2");
  EXPECT_EQ(cash().PlayerCash(), saved["playerCash"].get<int>());
  EXPECT_EQ(modes().progress[0]->text, "Progress: 2%");
  EXPECT_EQ(LevelList(0), (std::vector<std::string>{"1-2", "1-1"}));
}

}  // namespace
}  // namespace gh::test
