#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tools/Script.h"

namespace gh {
namespace {

TEST(Script, ParsesEveryActionAndSkipsComments) {
  std::vector<ScriptAction> actions;
  std::string err;
  ASSERT_TRUE(ParseScript("# a session\nwait 1.5\ntap 10 20\ntapworld -30 12.5\n\n  drag 1 2 3 4 0.5\n"
                          "pinch 1.2\npress TurretSetupButton\nshot out.png\n",
                          &actions, &err))
      << err;
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[0].kind, ScriptAction::Kind::Wait);
  EXPECT_FLOAT_EQ(actions[0].seconds, 1.5f);
  EXPECT_EQ(actions[2].kind, ScriptAction::Kind::TapWorld);
  EXPECT_FLOAT_EQ(actions[2].a, -30);
  EXPECT_FLOAT_EQ(actions[3].d, 4);
  EXPECT_EQ(actions[5].text, "TurretSetupButton");
  EXPECT_EQ(actions[6].line, 9);
}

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
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine,
                         ::testing::Values(BadArgs{"sim --level 6-1", "--level"}, BadArgs{"sim --level 1-x", "--level"},
                                           BadArgs{"sim --card 3", "--card"},
                                           BadArgs{"sim --difficulty -1", "--difficulty"},
                                           BadArgs{"sim --player robot", "--player"},
                                           BadArgs{"sim --seed banana", "--seed"},
                                           BadArgs{"shot --scene moon --out x.png", "--scene"},
                                           BadArgs{"shot --size 12 --out x.png", "--size"},
                                           BadArgs{"shot --scene battle", "--out"},
                                           BadArgs{"fly", "fly"},
                                           // Values that used to run for ever, wrap or echo back as given.
                                           BadArgs{"sim --until -3", "--until"}, BadArgs{"sim --until nan", "--until"},
                                           BadArgs{"sim --until inf", "--until"}, BadArgs{"sim --until 1e300", "--until"},
                                           BadArgs{"shot --at 1e9 --out x.png", "--at"},
                                           BadArgs{"shot --at nan --out x.png", "--at"},
                                           BadArgs{"sim --seed -1", "--seed"},
                                           BadArgs{"sim --seed 18446744073709551616", "--seed"},
                                           BadArgs{"sim --level +1-+1", "--level"}, BadArgs{"sim --level 01-010", "--level"},
                                           BadArgs{"shot --script / --out x.png", "--script"},
                                           BadArgs{"bench --only nothing", "--only"},
                                           BadArgs{"bench --only save,,render", "--only"},
                                           BadArgs{"save dump /no/such/player.save", "/no/such/player.save"}));

// Without a display the game cannot be seen: play says so in one line and
// fails instead of running unseen, while the headless tools go on working.
TEST(CommandLine, PlayWithoutADisplayFailsInOneLine) {
  std::string dir = ::testing::TempDir() + "gridhold_nodisplay";
  std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 ";
  std::string cmd = env + GRIDHOLD_BINARY + std::string(" play --data-dir ") + dir + " 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string err;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) err += buf;
  int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 124) << "play ran on without a display";
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
  EXPECT_NE(err.find("display"), std::string::npos) << err;
  std::string simErr;
  EXPECT_EQ(RunGridhold("sim --until 1", &simErr), 0) << simErr;
}

}  // namespace
}  // namespace gh
