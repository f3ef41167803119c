// A new player's guided first steps, taken in the orders players take them,
// through the real program: every action is a finger on a widget's centre
// (`press` refuses a covered widget) or a touch on the field. Each order must
// end the lobby's steps, then the battle's, let the waves come and win 1-1.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/Processes.h"
#include "lobby_fixture.h"

namespace gh::test {
namespace {

// The lobby from a new profile to the battle's start.
const char* kLobbyExpected = R"(
press PlayButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipmentPurchaseButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
// The shop first, from its own button beside EQUIPMENT.
const char* kLobbyShopFirst = R"(
press PlayButton
wait 0.5
press ShopButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
// The back button instead of each X, and a look at the shop out of turn.
const char* kLobbyBack = R"(
press PlayButton
wait 0.5
press ShopButton
wait 0.5
back
wait 0.5
press EquipmentButton
wait 0.5
press EquipmentPurchaseButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
back
wait 0.5
press EquipButton
wait 0.5
back
wait 0.5
)";
// The equipment closed before its PURCHASE, the shop reached from home.
const char* kLobbyClosedBeforePurchase = R"(
press PlayButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
press ShopButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
// The equipment closed with its X before EQUIP, then opened again.
const char* kLobbyClosedBeforeEquip = R"(
press PlayButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipmentPurchaseButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
// EQUIP undone with UNEQUIP and the equipment left with none equipped.
const char* kLobbyUnequip = R"(
press PlayButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipmentPurchaseButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipButton
wait 0.5
press UnequipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
// Into the shop, then the game quits before buying (the window closed).
const char* kLobbyQuitInShop = R"(
press PlayButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipmentPurchaseButton
wait 0.5
press ShopEntry0
wait 0.8
)";
// The next start: the steps point at SHOP from the home screen.
const char* kLobbyAfterRestart = R"(
press ShopButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
// Bought, then the game quits; the next start asks for EQUIPMENT and EQUIP.
const char* kLobbyQuitBought = R"(
press PlayButton
wait 0.5
press ShopButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
)";
const char* kLobbyEquipAfterRestart = R"(
press EquipmentButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
// MENU before anything (open and closed), MENU again from the home screen in
// the middle of the steps, and a reset of all progress: the steps end, and
// the fresh lobby has none.
const char* kLobbyResetDuring = R"(
press SettingsButton
wait 0.5
press SettingsPanelCloseButton
wait 0.5
press PlayButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipmentPurchaseButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
press SettingsButton
wait 0.5
press ResetProgressButton
wait 0.3
press ResetConfirmButton
wait 2
)";
// PLAY ends the steps; back out of the mode selection, then the reset.
const char* kResetAfter = R"(
press PlayButton
wait 0.5
back
wait 0.5
press SettingsButton
wait 0.5
press ResetProgressButton
wait 0.3
press ResetConfirmButton
wait 2
)";
// A fresh profile with no guided steps buys and equips a turret alone.
const char* kLobbyAlone = R"(
press ShopButton
wait 0.5
press ShopEntry0
wait 0.8
press PurchaseButton
wait 0.5
press ShopPanelCloseButton
wait 0.5
press EquipmentButton
wait 0.5
press EquipButton
wait 0.5
press EquipmentPanelCloseButton
wait 0.5
)";
const char* kBattleAlone = R"(
press TurretSetupButton
tapworld 10 -10
press RingButton0
tapworld 10 -10
press OptionSpeed
press ConfirmSpeed
)";
const char* kStartEasy = R"(
press PlayButton
wait 0.5
press Card0Button
press StartButton
waithud
wait 6.5
)";
const char* kStartHard = R"(
press PlayButton
wait 0.5
press Card0Button
wait 0.5
press Card0Difficulty
wait 0.3
press Card0DifficultyItem2
wait 0.3
press StartButton
waithud
wait 6.5
)";
const char* kBattleExpected = R"(
press OptionsToggle
wait 1.2
press RopeButton
drag 780 305 780 425 0.5
wait 1.2
press TurretSetupButton
tapworld 10 -10
press RingButton0
tapworld 10 -10
press OptionSpeed
press ConfirmSpeed
)";
// A turret set up and upgraded before the rope the steps ask for first.
const char* kBattleTurretFirst = R"(
press TurretSetupButton
tapworld 10 -10
press RingButton0
tapworld 10 -10
press OptionSpeed
press ConfirmSpeed
wait 0.5
press OptionsToggle
wait 1.2
press RopeButton
drag 780 305 780 425 0.5
wait 1.2
)";
// Three ropes on the hardest difficulty, then the turret the steps ask for
// (the ropes leave its coins) where this field has open ground.
const char* kBattleThreeRopes = R"(
press OptionsToggle
wait 1.2
press RopeButton
drag 780 305 780 425 0.5
wait 1.2
press RopeButton
drag 700 305 700 425 0.5
wait 1.2
press RopeButton
drag 860 305 860 425 0.5
wait 1.2
press TurretSetupButton
tapworld -8 -4
press RingButton0
tapworld -8 -4
press OptionSpeed
press ConfirmSpeed
)";
// A slow player: the ring open for a minute, then the turret's panel for
// another, each longer than the steps wait for a player doing nothing.
const char* kBattleSlowRing = R"(
press OptionsToggle
wait 1.2
press RopeButton
drag 780 305 780 425 0.5
wait 1.2
press TurretSetupButton
tapworld 10 -10
wait 60
press RingButton0
tapworld 10 -10
wait 60
press OptionSpeed
press ConfirmSpeed
)";
// Into the first battle's steps, then the game quits (the page reloaded)
// with the rope step waiting.
const char* kBattleQuitMidSteps = R"(
press OptionsToggle
wait 1.2
press RopeButton
wait 0.5
)";
const char* kWin = R"(
tapworld 12 -6
wait 200
)";

struct Path {
  const char* name;
  std::vector<const char*> parts;
  // A reset of all progress ends the guided steps: the battle has none.
  bool battleSteps = true;
  // Played first in a run of the program of its own, which then quits.
  std::vector<const char*> beforeQuit = {};
  // That run quits this many game seconds into its battle (0: it has none).
  int quitInBattleAt = 0;
  // The run after the quit has the lobby's steps still to do.
  bool lobbySteps = true;
  // A battle step the run must reach before the steps end: they are not
  // given up on a player still at it.
  const char* mustReach = nullptr;
};

class TutorialPaths : public LobbyTest, public ::testing::WithParamInterface<Path> {};

TEST_P(TutorialPaths, EndsBothSequencesAndTheWavesCome) {
  const Path& path = GetParam();
  const std::string data = (dir_ / "data").string();
  if (!path.beforeQuit.empty()) {
    std::string first = "wait 1\n";
    for (const char* part : path.beforeQuit) first += part;
    const std::string script = (dir_ / "first.script").string();
    std::ofstream(script) << first;
    std::vector<std::string> args = {Gridhold(), "sim",       "--scene", "lobby", "--seed",
                                     "3",        "--data-dir", data,      "--script", script};
    if (path.quitInBattleAt > 0) args.insert(args.end(), {"--until", std::to_string(path.quitInBattleAt)});
    Ran sim = RunProgram(args, dir_);
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
  }
  std::string text = "wait 1\n";
  for (const char* part : path.parts) text += part;
  const std::string script = (dir_ / "path.script").string();
  std::ofstream(script) << text;
  Ran sim = RunProgram(
      {Gridhold(), "sim", "--scene", "lobby", "--seed", "3", "--data-dir", data, "--script", script, "--json"}, dir_);
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  const auto run = nlohmann::json::parse(sim.out);
  double lobbyEnd = -1, battleEnd = -1, firstSpawn = -1;
  int battleSteps = 0;
  bool reached = !path.mustReach;
  for (const auto& e : run["events"]) {
    if (path.mustReach && e["type"] == "tutorial" && e["step"] == path.mustReach) reached = true;
    if (e["type"] == "spawn" && firstSpawn < 0) firstSpawn = e["t"];
    if (e["type"] == "tutorial" && e["step"] == "lobby End") lobbyEnd = 1;
    if (e["type"] == "tutorial" && e["step"] == "battle End") battleEnd = e["t"];
    if (e["type"] == "tutorial" && std::string(e["step"]).starts_with("battle")) ++battleSteps;
  }
  if (path.lobbySteps) {
    EXPECT_GT(lobbyEnd, 0) << "the lobby's steps never ended";
  }
  EXPECT_TRUE(reached) << "the battle's steps were given up before " << path.mustReach;
  if (path.battleSteps) {
    EXPECT_GE(battleEnd, 0) << "the battle's steps never ended";
    EXPECT_GT(firstSpawn, battleEnd) << "no wave came after them";
  } else {
    EXPECT_EQ(battleSteps, 0) << "guided steps in the battle after a reset";
    EXPECT_GT(firstSpawn, 0) << "no wave came";
  }
  EXPECT_EQ(run["result"], "VICTORY");
}

// Hard chosen on the card, the guided battle (played at the lowest
// difficulty) left by quitting the game: the card keeps Hard, in the profile
// and on its drop-down at the next start, whose START plays it and saves it again.
TEST_F(LobbyTest, TheCardsDifficultyOutlivesTheGuidedBattleAndAQuit) {
  const std::string data = (dir_ / "data").string();
  auto run = [&](const std::string& text) {
    const std::string script = (dir_ / "run.script").string();
    std::ofstream(script) << text;
    Ran sim = RunProgram({Gridhold(), "sim", "--scene", "lobby", "--seed", "3", "--data-dir", data, "--script", script},
                         dir_);
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
  };
  auto difficulties = [&] {
    Ran dump = RunProgram({Gridhold(), "save", "dump", data + "/player.save"}, dir_);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    const size_t at = dump.out.find("difficultySelected");
    return at == std::string::npos ? std::string("none") : dump.out.substr(at, dump.out.find('\n', at) - at);
  };
  run(std::string("wait 1\n") + kLobbyExpected + kStartHard + kBattleExpected + "wait 5\n");
  EXPECT_EQ(difficulties(), "difficultySelected int[3] [2, 0, 0]");
  run("wait 1\npress PlayButton\nwait 0.5\npress Card0Button\nwait 0.5\npress StartButton\nwaithud\nwait 2\n");
  EXPECT_EQ(difficulties(), "difficultySelected int[3] [2, 0, 0]");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TutorialPaths,
    ::testing::Values(
        Path{"Expected", {kLobbyExpected, kStartEasy, kBattleExpected, kWin}},
        Path{"ShopFirst", {kLobbyShopFirst, kStartEasy, kBattleExpected, kWin}},
        Path{"BackInsteadOfX", {kLobbyBack, kStartEasy, kBattleExpected, kWin}},
        Path{"ClosedBeforePurchase", {kLobbyClosedBeforePurchase, kStartEasy, kBattleExpected, kWin}},
        Path{"ClosedBeforeEquip", {kLobbyClosedBeforeEquip, kStartEasy, kBattleExpected, kWin}},
        Path{"EquipThenUnequip", {kLobbyUnequip, kStartEasy, kBattleExpected, kWin}},
        Path{"ResetDuringLobbySteps", {kLobbyResetDuring, kLobbyAlone, kStartEasy, kBattleAlone, kWin}, false},
        Path{"ResetAfterLobbySteps",
             {kLobbyExpected, kResetAfter, kLobbyAlone, kStartEasy, kBattleAlone, kWin}, false},
        Path{"QuitInTheShop", {kLobbyAfterRestart, kStartEasy, kBattleExpected, kWin}, true, {kLobbyQuitInShop}},
        Path{"QuitBoughtNotEquipped",
             {kLobbyEquipAfterRestart, kStartEasy, kBattleExpected, kWin},
             true,
             {kLobbyQuitBought}},
        Path{"TurretBeforeRope", {kLobbyExpected, kStartEasy, kBattleTurretFirst, kWin}},
        Path{"ThreeRopesOnHard", {kLobbyExpected, kStartHard, kBattleThreeRopes, kWin}},
        Path{"SlowAtTheRing", {kLobbyExpected, kStartEasy, kBattleSlowRing, kWin}, true, {}, 0, true, "battle V9"},
        Path{"QuitMidBattleSteps",
             {kStartEasy, kBattleExpected, kWin},
             true,
             {kLobbyExpected, kStartEasy, kBattleQuitMidSteps},
             20,
             false,
             "battle V9"}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh::test
