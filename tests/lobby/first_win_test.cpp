// A new player's first session, played by the committed script through the
// real program: the guided first steps, buying and equipping a turret, a won
// 1-1, back to the lobby, quit; then start again.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/Processes.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

using FirstWinTest = LobbyTest;

TEST_F(FirstWinTest, TheScriptedFirstSessionIsKeptOnDisk) {
  const std::string data = (dir_ / "data").string();
  const std::string script = std::string(GRIDHOLD_SOURCE_DIR) + "/tests/lobby/scripts/first_win.script";
  Ran sim = RunProgram(
      {Gridhold(), "sim", "--scene", "lobby", "--seed", "3", "--data-dir", data, "--script", script, "--json"}, dir_);
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  const auto run = nlohmann::json::parse(sim.out);
  ASSERT_EQ(run["result"], "VICTORY");

  // The guided first steps, each with its popup, in order; the first wave
  // comes only after the battle's last step.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"lobby 1", "Try clicking the highlighted PLAY Button"},
      {"lobby 2", ""},
      {"lobby 3", "Looks like you will need to purhcase a turret first, lets head to the SHOP, you can click Purchase"},
      {"lobby 4", "This is the Shop, now try clicking the first turret banner and proceed to buy it"},
      {"lobby 5", "Lets head back to the EQUIPMENT tab and equip the newly purchased turret"},
      {"lobby 6", "By clicking the (+) Button under the EQUIP, you can equip the currently selected turret"},
      {"lobby 7", "Head to the LOBBY so we can continue further"},
      {"lobby 8", "Now hit PLAY Button again, we can finally start\n<size=75%> Tip: Click on this popup to close it"},
      {"lobby End", ""},
      {"battle V1", "You can view the type of Monsters in the upcoming Wave from here"},
      {"battle V2", "Click the button to bring up a List of possible ACTIONS"},
      {"battle V3", "The first two are the PAUSE & PLAY buttons, lets focus on the third one, its a ROPE TRAP"},
      {"battle V4", "Click on any Flat surface EXCEPT the Road and drag your finger to set the Contraption"},
      {"battle V5", "Now with that out of the way, continue by clicking the Turret SETUP button"},
      {"battle V6", "Click on any Flat surface EXCEPT the Road to setup the TURRET"},
      {"battle V7", "Try clicking on the TURRET you just placed to UPGRADE it"},
      {"battle V8", "Increase ATTACK SPEED, RANGE, DAMAGE or SELL UNIT, click and check description for more details"},
      {"battle V9", "You can confirm the Upgrade by tapping TICK button but remember to check the COST always"},
      {"battle End", "Thats it, defeat the waves of Monsters, earn COINS & obtain CASH for SPECIAL UPGRADES later!"},
  };
  std::vector<std::pair<std::string, std::string>> seen;
  double tutorialEnd = -1, firstSpawn = -1;
  const auto& events = run["events"];
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i]["type"] == "spawn" && firstSpawn < 0) firstSpawn = events[i]["t"];
    if (events[i]["type"] != "tutorial") continue;
    const std::string step = events[i]["step"];
    if (step == "battle End") tutorialEnd = events[i]["t"];
    // A step's popup is reported with it.
    std::string popup;
    if (i + 1 < events.size() && events[i + 1]["type"] == "popup" && events[i + 1]["t"] == events[i]["t"])
      popup = events[i + 1]["text"];
    seen.emplace_back(step, popup);
  }
  EXPECT_EQ(seen, steps);
  EXPECT_GT(firstSpawn, tutorialEnd);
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
