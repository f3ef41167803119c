// The balance report must not pass a failure: fixture careers that stop early,
// keep the tower untouched or take five attempts at a level come out "not met".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "../data/Processes.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Turns a 1-based level number into its "main-sub" name, ten sub levels to a main level: 10 gives
// "1-10", 24 gives "3-4" and 50 gives "5-10".
std::string Label(int n) { return std::to_string((n - 1) / 10 + 1) + "-" + std::to_string((n - 1) % 10 + 1); }

// One attempt at level n. It spawns ten monsters of the single kind (n - 1) % 24, so kind 0 turns
// up at levels 1, 25 and 49. A win kills all ten; a defeat kills four and leaves the tower at 0,
// whatever health is passed.
json Battle(int n, bool won, float health) {
  return {{"card", 0},
          {"difficulty", 0},
          {"level", Label(n)},
          {"result", won ? "VICTORY" : "DEFEAT"},
          {"towerHP", won ? 1000.0f * health : 0.0f},
          {"towerMaxHP", 1000.0f},
          {"killsByKind", {{std::to_string((n - 1) % 24), won ? 10 : 4}}},
          {"spawnedByKind", {{std::to_string((n - 1) % 24), 10}}},
          {"playerLVL", n}};
}

// A career of the lowest difficulty that meets every target: each level won
// at once, the tower's health falling from about 85 % to about 65 %, one win
// in ten untouched.
json GoodCareer(int seed) {
  json battles = json::array();
  for (int n = 1; n <= 50; ++n) {
    // Levels 3, 13, 23, 33 and 43 are the untouched wins. The others fall in a straight line, from
    // 0.86 at level 1 through about 0.76 at level 25 to 0.66 at level 50.
    float health = n % 10 == 3 ? 1.0f : 0.86f - 0.2f * (n - 1) / 49.0f;
    battles.push_back(Battle(n, true, health));
  }
  return {{"card", 0}, {"difficulty", 0}, {"seed", seed}, {"battles", battles}, {"end", "finished"}};
}

json Balance(std::function<void(json& careers)> spoil) {
  json careers = json::array();
  for (int s = 1; s <= 3; ++s) careers.push_back(GoodCareer(s));
  // The spoiling must come before the careers are copied into the returned document, or it would
  // change nothing there.
  spoil(careers);
  json undefended = json::array(), one = json::array();
  for (int n = 1; n <= 50; ++n) {
    undefended.push_back({{"level", Label(n)}, {"result", "DEFEAT"}});
    // A single turret wins level 1-1 and loses every level after it.
    one.push_back({{"level", Label(n)}, {"result", n == 1 ? "VICTORY" : "DEFEAT"}});
  }
  return {{"seeds", 3},
          {"firstSeed", 1},
          {"flyerOpeningLevels", {13, 16}},
          {"careers", careers},
          {"checks", {{"undefended", undefended}, {"oneTurret", one}}}};
}

class BalanceReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gridhold-report-" + std::to_string(::getpid()));
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The verdict of each target, by name.
  std::map<std::string, bool> Report(const json& balance) {
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the script starts.
    std::ofstream(dir_ / "balance.json") << balance.dump();
    test::Ran r = test::RunProgram({"/usr/bin/python3", std::string(GRIDHOLD_SOURCE_DIR) + "/scripts/balance-report",
                                    (dir_ / "balance.json").string(), (dir_ / "out").string()},
                                   dir_);
    // Targets that are not met do not change the exit code: spoiled careers must give 0 as well,
    // and the verdicts are read from report.json.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dir_ / "out" / "report.json");
    std::map<std::string, bool> met;
    EXPECT_TRUE(in) << r.out << r.err;
    // EXPECT_TRUE does not stop the function, so this keeps the parser off an unopened file; the
    // caller's check for an empty map then ends the test.
    if (!in) return met;
    const json doc = json::parse(in);
    for (const json& t : doc["targets"]) met[t["target"].get<std::string>()] = t["met"].get<bool>();
    return met;
  }
  fs::path dir_;
};

TEST_F(BalanceReportTest, FailuresComeOutNotMet) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    std::vector<const char*> notMet;
  } cases[] = {
      {"nothing wrong", [](json&) {}, {}},
      {"a career stopped early, at 3-4 after ten defeats",
       [](json& cs) {
         json& b = cs[1]["battles"];
         // Index 23 is level 24, so the wins 1-1 to 3-3 stay and ten defeats at 3-4 follow them.
         b.erase(b.begin() + 23, b.end());
         for (int i = 0; i < 10; ++i) b.push_back(Battle(24, false, 0));
         cs[1]["end"] = "lost 3-4 10 times";
       },
       {"reaches 5-10", "attempts", "first attempt"}},
      {"the tower untouched in every win (a flat 100 %)",
       [](json& cs) {
         for (json& c : cs)
           for (json& b : c["battles"]) b["towerHP"] = b["towerMaxHP"];
       },
       {"health falls", "untouched"}},
      {"one level at five attempts",
       [](json& cs) {
         json& b = cs[2]["battles"];
         // Index 14 is the win at 2-5; four defeats put before it make that win the fifth attempt.
         for (int i = 0; i < 4; ++i) b.insert(b.begin() + 14, Battle(15, false, 0));
       },
       {"attempts"}},
      {"the first attempt lost at one level by most careers",
       [](json& cs) {
         // Two careers of the three lose their first attempt at 1-8, then win it on the second.
         for (int c = 0; c < 2; ++c) cs[c]["battles"].insert(cs[c]["battles"].begin() + 7, Battle(8, false, 0));
       },
       {"first attempts lost at one level"}},
      {"a kind mostly left alive",
       [](json& cs) {
         for (json& c : cs)
           for (json& b : c["battles"])
             if (b["killsByKind"].contains("0")) b["killsByKind"]["0"] = 3;
       },
       {"kills per kind"}},
  };
  for (const Case& c : cases) {
    std::map<std::string, bool> met = Report(Balance(c.spoil));
    // With no verdicts the loop below would check nothing and the case would pass.
    ASSERT_FALSE(met.empty()) << c.what;
    for (const auto& [target, ok] : met) {
      bool expectFail =
          std::find_if(c.notMet.begin(), c.notMet.end(), [&](const char* t) { return target == t; }) != c.notMet.end();
      // Checked both ways: a listed target must come out not met, and each other target in the
      // report must stay met, so a spoiled career may not upset an unrelated verdict.
      EXPECT_EQ(ok, !expectFail) << c.what << ": " << target;
    }
  }
}

// Runs the script directly because Report expects exit code 0 and a written report.
TEST_F(BalanceReportTest, AFileWithNoCareersIsAnError) {
  std::ofstream(dir_ / "balance.json") << "{\"careers\": []}";
  test::Ran r = test::RunProgram({"/usr/bin/python3", std::string(GRIDHOLD_SOURCE_DIR) + "/scripts/balance-report",
                                  (dir_ / "balance.json").string(), (dir_ / "out").string()},
                                 dir_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no careers"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace gh
