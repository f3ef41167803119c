/*
 * Tests the text scripts that drive the game, from parsing to play, and the command line around
 * them. Source text becomes a list of actions, and a ScriptPlayer works through that list with one
 * Tick before each host frame, until it is done or reports an error. Some tests check the parsed
 * actions or the exact parse error, others play scripts in a real battle or the lobby and look at
 * the scene afterwards. The last group runs the built program through a shell and checks its exit
 * code and what it prints to stderr.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "battle/GameManager.h"
#include "defenders/Barrier.h"
#include "defenders/TurretSpawn.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "tools/Script.h"
#include "tools/Session.h"

namespace gh {
namespace {

TEST(Script, ParsesEveryActionAndSkipsComments) {
  std::vector<ScriptAction> actions;
  std::string err;
  ASSERT_TRUE(
      ParseScript("# a session\nwait 1.5\ntap 10 20\ntapworld -30 12.5\n\n  drag 1 2 3 4 0.5\n"
                  "pinch 1.2\npress TurretSetupButton\nshot out.png\ndragworld 12 6.5 12 -6.5 0.5\n",
                  &actions, &err))
      << err;
  ASSERT_EQ(actions.size(), 8u);
  EXPECT_EQ(actions[7].kind, ScriptAction::Kind::DragWorld);
  EXPECT_FLOAT_EQ(actions[7].d, -6.5f);
  EXPECT_EQ(actions[0].kind, ScriptAction::Kind::Wait);
  EXPECT_FLOAT_EQ(actions[0].seconds, 1.5f);
  EXPECT_EQ(actions[2].kind, ScriptAction::Kind::TapWorld);
  EXPECT_FLOAT_EQ(actions[2].a, -30);
  EXPECT_FLOAT_EQ(actions[3].d, 4);
  EXPECT_EQ(actions[5].text, "TurretSetupButton");
  EXPECT_EQ(actions[6].line, 9);
}

TEST(Script, ACommentMayFollowAnAction) {
  std::vector<ScriptAction> actions;
  std::string err;
  ASSERT_TRUE(ParseScript("wait 2.5   # game seconds\nwaithud\t# the battle\npress Name#2 # a name with a hash\n",
                          &actions, &err))
      << err;
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_FLOAT_EQ(actions[0].seconds, 2.5f);
  EXPECT_EQ(actions[1].kind, ScriptAction::Kind::WaitHud);
  // A hash inside a word belongs to the word; only the one after a space starts a comment.
  EXPECT_EQ(actions[2].text, "Name#2");
}

// Scripts against the real battle scene, one Tick before each frame as the tools do.
struct ScriptedBattle {
  Session session{1};
  explicit ScriptedBattle(bool battle = true) {
    if (battle) session.StartBattle(0, 0, 1, 1);
    else session.engine.LoadScene(0);
  }
  // Frames until the script is done or fails; false with the error on failure.
  bool Play(const std::string& source, std::string* err, int maxFrames = 60 * 600) {
    // A parse error ends the call before any frame runs, with the parser's message left in err.
    std::vector<ScriptAction> actions;
    if (!ParseScript(source, &actions, err)) return false;
    // No screenshot function is given, so scripts played through here must not contain a shot.
    ScriptPlayer player(actions, nullptr);
    // The limit keeps a stuck script from hanging the test: the default is 36000 frames, ten
    // minutes at sixty a second.
    for (int i = 0; i < maxFrames && !player.done(); ++i) {
      if (!player.Tick()) {
        *err = player.error();
        return false;
      }
      // Runs even after the Tick that finishes the script, so the last action still gets a frame
      // to take effect.
      session.host.Frame();
    }
    // Reached with the player not done only when the frame limit ran out, which sets this message
    // apart from the player's own errors.
    if (!player.done()) *err = "the script never ended";
    return player.done();
  }
};

TEST(ScriptInTheRealBattle, WaithudWaitsForTheBattleSoItsButtonsCanBePressed) {
  ScriptedBattle b;
  std::string err;
  EXPECT_TRUE(b.Play("waithud\npress TurretSetupButton\n", &err)) << err;
  auto* menu = b.session.engine.FindObjectOfType<TurretSpawn>();
  ASSERT_NE(menu, nullptr);
  // The flag on the menu shows that the press reached the real button, not merely that the script
  // ended.
  EXPECT_TRUE(menu->turretSpawnClicked);
}

TEST(ScriptInTheRealBattle, AWaitWhileThePauseHoldsTheGameCountsRealSeconds) {
  ScriptedBattle b;
  std::string err;
  ASSERT_TRUE(b.Play("waithud\n", &err)) << err;
  // Paused from outside the script, so the wait that follows starts with game time already
  // standing still. If it counted game time it would use up its 600 frames and Play would return
  // false.
  GameManager::instance->PauseGame();
  const double real = Time::unscaledTime, game = Time::time;
  EXPECT_TRUE(b.Play("wait 1.5\n", &err, 60 * 10)) << err;
  // Waits end on a whole frame, so the match is loose: 0.05 seconds is three frames at sixty a
  // second.
  EXPECT_NEAR(Time::unscaledTime - real, 1.5, 0.05);
  EXPECT_EQ(Time::time, game) << "the game stayed paused";
  // The time scale is static and outlives this battle, so it is put back by hand.
  Time::timeScale = 1;
}

// Between two ground points wherever the screen shows them: a rope laid the
// same way on a phone and a wide monitor.
TEST(ScriptInTheRealBattle, DragworldLaysTheRopeAtEverySize) {
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(844, 390), glm::ivec2(2400, 1080), glm::ivec2(1024, 768)}) {
    Camera::SetScreenSize(size);
    ScriptedBattle b;
    // Set again once the session exists, so the script plays at this size whatever the start of
    // the battle did to it.
    Camera::SetScreenSize(size);
    std::string err;
    EXPECT_TRUE(b.Play("waithud\npress OptionsToggle\nwait 1.2\npress RopeButton\ndragworld 10 -10 20 -10 0.5\nwait 0.5\n",
                       &err))
        << err;
    EXPECT_NE(b.session.engine.FindObjectOfType<Barrier>(), nullptr) << size.x << "x" << size.y << ": no rope";
  }
  // The screen size is static too; later tests get 1280x720 back.
  Camera::SetScreenSize({1280, 720});
}

TEST(ScriptInTheLobby, WaithudWithNoBattleComingSaysSoAndStops) {
  ScriptedBattle b(/*battle=*/false);
  std::string err;
  // The limit of 12000 frames is there to be longer than waithud's own patience. Were it reached
  // first, the error would be "the script never ended", which names neither the line nor the
  // action.
  EXPECT_FALSE(b.Play("wait 1\nwaithud\n", &err, 60 * 200));
  EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  EXPECT_NE(err.find("waithud"), std::string::npos) << err;
}

// The README's example script, exactly as printed there, plays to its end.
TEST(ScriptInTheRealBattle, TheReadmeExampleRunsAsPrinted) {
  std::ifstream readme(std::string(GRIDHOLD_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme);
  std::stringstream all;
  all << readme.rdbuf();
  std::string text = all.str();
  size_t section = text.find("## Scripts");
  ASSERT_NE(section, std::string::npos);
  size_t open = text.find("```\n", section);
  // The search starts 4 characters on, past the three backticks and the newline of the opening
  // fence, or it would find that same fence again.
  size_t close = text.find("```", open + 4);
  ASSERT_NE(close, std::string::npos);
  std::string example = text.substr(open + 4, close - open - 4);
  // Guards the extraction: a different code block picked up from the section would fail here with
  // its text shown.
  ASSERT_NE(example.find("waithud"), std::string::npos) << example;
  std::vector<ScriptAction> actions;
  std::string err;
  ASSERT_TRUE(ParseScript(example, &actions, &err)) << err;
  ScriptedBattle b;
  std::vector<std::string> shots;
  // Records the path and reports success without writing a picture, so the test can compare which
  // shots were asked for.
  ScriptPlayer player(actions, [&](const std::string& path, std::string*) {
    shots.push_back(path);
    return true;
  });
  for (int i = 0; i < 60 * 120 && !player.done(); ++i) {
    ASSERT_TRUE(player.Tick()) << player.error();
    b.session.host.Frame();
  }
  EXPECT_TRUE(player.done());
  EXPECT_EQ(shots, std::vector<std::string>{"out.png"});
}

// The expected text is the whole message, compared exactly, so rewording a parser error means
// changing these cases.
struct BadLine {
  const char* script;
  const char* expected;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, NameTheLineAndTheProblem) {
  std::vector<ScriptAction> actions;
  std::string err;
  EXPECT_FALSE(ParseScript(GetParam().script, &actions, &err));
  EXPECT_EQ(err, GetParam().expected);
}

// Both missing and surplus arguments are refused. The large numbers differ in kind: 1e30 fits in a
// float but is refused as a duration, while 1e39 is beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptErrors,
                         ::testing::Values(BadLine{"jump 1", "line 1: unknown action 'jump'"},
                                           BadLine{"wait\n", "line 1: bad arguments for 'wait'"},
                                           BadLine{"wait 1\ntap 1", "line 2: bad arguments for 'tap'"},
                                           BadLine{"tap 1 2 3", "line 1: bad arguments for 'tap'"},
                                           BadLine{"wait -2", "line 1: bad arguments for 'wait'"},
                                           BadLine{"pinch 0", "line 1: bad arguments for 'pinch'"},
                                           BadLine{"press", "line 1: bad arguments for 'press'"},
                                           BadLine{"wait 1e30", "line 1: bad arguments for 'wait'"},
                                           BadLine{"drag 1 2 3 4 1e30", "line 1: bad arguments for 'drag'"},
                                           BadLine{"tap 1e39 1", "line 1: bad arguments for 'tap'"}));

// Returns the exit code and leaves stderr in err. The order of the redirections matters: stderr is
// pointed at the pipe first, then stdout is discarded; the other way round both would be lost. The
// arguments go through the shell unquoted, so spaces split them.
int RunGridhold(const std::string& args, std::string* err) {
  std::string cmd = std::string(GRIDHOLD_BINARY) + " " + args + " 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  err->clear();
  while (fgets(buf, sizeof buf, p)) *err += buf;
  int status = pclose(p);
  return WEXITSTATUS(status);
}

struct BadArgs {
  const char* args;
  const char* mentions;
};

class CommandLine : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLine, BadArgumentsExitTwoNamingTheArgument) {
  std::string err;
  EXPECT_EQ(RunGridhold(GetParam().args, &err), 2);
  EXPECT_NE(err.find(GetParam().mentions), std::string::npos) << err;
  // Counting newlines holds the program to a single line of complaint, with no usage text or
  // second error after it.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
}

// The seed 18446744073709551616 is 2 to the 64th, one more than an unsigned 64-bit number can
// hold. The bench list with two commas in a row has an empty name between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        BadArgs{"sim --level 6-1", "--level"}, BadArgs{"sim --level 1-x", "--level"}, BadArgs{"sim --card 3", "--card"},
        BadArgs{"sim --difficulty -1", "--difficulty"}, BadArgs{"sim --player robot", "--player"},
        BadArgs{"sim --seed banana", "--seed"}, BadArgs{"shot --scene moon --out x.png", "--scene"},
        BadArgs{"shot --size 12 --out x.png", "--size"}, BadArgs{"shot --scene battle", "--out"}, BadArgs{"fly", "fly"},
        // Values that used to run for ever, wrap or echo back as given.
        BadArgs{"sim --until -3", "--until"}, BadArgs{"sim --until nan", "--until"},
        BadArgs{"sim --until inf", "--until"}, BadArgs{"sim --until 1e300", "--until"},
        BadArgs{"shot --at 1e9 --out x.png", "--at"}, BadArgs{"shot --at nan --out x.png", "--at"},
        BadArgs{"sim --seed -1", "--seed"}, BadArgs{"sim --seed 18446744073709551616", "--seed"},
        BadArgs{"sim --level +1-+1", "--level"}, BadArgs{"sim --level 01-010", "--level"},
        BadArgs{"shot --script / --out x.png", "--script"}, BadArgs{"sim --card 0 --script /no/such/file", "--script"},
        BadArgs{"career --seed -1", "--seed"}, BadArgs{"bench --only nothing", "--only"},
        BadArgs{"bench --only save,,render", "--only"}, BadArgs{"bench --only first-battle --seed -1", "--seed"},
        BadArgs{"save dump /no/such/player.save", "/no/such/player.save"}));

// Without a display the game cannot be seen: play says so in one line and
// fails instead of running unseen, while the headless tools go on working.
TEST(CommandLine, PlayWithoutADisplayFailsInOneLine) {
  std::string dir = ::testing::TempDir() + "gridhold_nodisplay";
  // Removes the variables through which a display would be found, and lets timeout stop the
  // program after 20 seconds, so a game that does start cannot hang the test.
  std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 ";
  std::string cmd = env + GRIDHOLD_BINARY + std::string(" play --data-dir ") + dir + " 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string err;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) err += buf;
  int status = pclose(p);
  // The exit code means something only if the process ended by itself rather than by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  // timeout exits with 124 when it had to stop the command, so this tells a game that kept running
  // from one that failed.
  EXPECT_NE(WEXITSTATUS(status), 124) << "play ran on without a display";
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
  EXPECT_NE(err.find("display"), std::string::npos) << err;
  std::string simErr;
  EXPECT_EQ(RunGridhold("sim --until 1", &simErr), 0) << simErr;
}

}  // namespace
}  // namespace gh
