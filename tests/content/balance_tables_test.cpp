// The balance tables of the content folder: read and checked at start, a bad
// value named by file and field, another folder played without a rebuild.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "../data/Processes.h"
#include "content/BalanceTables.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives each test its own copy of the content folder to spoil, so the tables in the source tree
// are never touched. The process id in the folder name keeps two runs of the tests at the same
// time apart.
class BalanceTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gridhold-tables-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, and makes a second call
    // within one test start from fresh tables.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The whole content folder is copied, not just its balance part, because the loader and the
    // program are both handed the content folder.
    fs::copy(fs::path(GRIDHOLD_SOURCE_DIR) / "content", dir_ / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path File(const std::string& name) const { return dir_ / "content" / "balance" / name; }
  json Read(const std::string& name) const {
    std::ifstream in(File(name));
    return json::parse(in);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // loader or a child process opens the file.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
  void Write(const std::string& name, const json& doc) const { Write(name, doc.dump(1)); }
  fs::path dir_;
};

// Reads the source tree itself rather than the copy, so a bad edit to the real tables fails here.
TEST_F(BalanceTablesTest, TheRepositoryTablesLoad) {
  content::BalanceTables t;
  std::string error;
  ASSERT_TRUE(content::LoadBalanceTables((fs::path(GRIDHOLD_SOURCE_DIR) / "content").string(), &t, &error)) << error;
  EXPECT_EQ(t.monsters.size(), 24u);
  EXPECT_EQ(t.turrets.size(), 6u);
  EXPECT_GT(t.startingCoins[0][0], 0);
}

// Each case takes good tables, spoils one field and expects the load to fail with "file: field" in
// the message, such as "monsters.json: monsters[3].hitPoints". Indexes in the path count from
// zero.
TEST_F(BalanceTablesTest, ABadValueIsNamedByFileAndField) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(json&)> spoil;
    const char* field;  // must show in the message, after the file
  } cases[] = {
      {"negative hit points", "monsters.json", [](json& d) { d["monsters"][3]["hitPoints"] = -5; },
       "monsters[3].hitPoints"},
      {"a string for a number", "monsters.json", [](json& d) { d["monsters"][0]["speed"] = "fast"; },
       "monsters[0].speed"},
      {"coins in fractions", "monsters.json", [](json& d) { d["monsters"][1]["goldDrop"] = 2.5; },
       "monsters[1].goldDrop"},
      {"a missing field", "turrets.json", [](json& d) { d["turrets"][2].erase("cost"); }, "turrets[2].cost"},
      {"a misspelt field", "turrets.json", [](json& d) { d["turrets"][1]["atackSpeed"] = 1; }, "turrets[1].atackSpeed"},
      {"kinds out of order", "turrets.json", [](json& d) { std::swap(d["turrets"][0], d["turrets"][1]); },
       "turrets[0].name"},
      {"a kind left out", "monsters.json", [](json& d) { d["monsters"].erase(23); }, "monsters"},
      {"a zero attack speed", "turrets.json", [](json& d) { d["turrets"][5]["attackSpeed"] = 0; },
       "turrets[5].attackSpeed"},
      {"a short coin row", "battle.json",
       [](json& d) {
         // The braces become a JSON array of two numbers that replaces the whole row. The fault is
         // the row's length, so the expected path stops at the row and names no element.
         d["startingCoins"][2] = {100, 200};
       },
       "startingCoins[2]"},
      {"negative starting coins", "battle.json", [](json& d) { d["startingCoins"][1][2] = -1; }, "startingCoins[1][2]"},
      {"a curve row short of a main level", "battle.json",
       [](json& d) {
         // Four values where a row needs five, one for each main level.
         d["monsterHealth"][1] = {1, 1, 1, 1};
       },
       "monsterHealth[1]"},
      {"a zero damage factor", "battle.json", [](json& d) { d["monsterDamage"][2][4] = 0; }, "monsterDamage[2][4]"},
      {"a missing cash curve", "battle.json", [](json& d) { d.erase("rewardCash"); }, "rewardCash"},
      {"a zero factor on the starting coins", "battle.json", [](json& d) { d["startingCoinsCurve"][0][0] = 0; },
       "startingCoinsCurve[0][0]"},
      {"a last-wave factor above the range", "battle.json", [](json& d) { d["lastWaveHealth"][1][3] = 50; },
       "lastWaveHealth[1][3]"},
      {"kill coins missing", "battle.json", [](json& d) { d.erase("killCoins"); }, "killCoins"},
      {"a card's kill coins at zero", "battle.json", [](json& d) { d["cardKillCoins"][2][1] = 0; },
       "cardKillCoins[2][1]"},
      {"a card row short of a card", "battle.json", [](json& d) { d["cardHealth"][2] = json::array({1, 1}); },
       "cardHealth[2]"},
      {"a card cash factor of nothing", "battle.json", [](json& d) { d["cardCash"][1][2] = 0; }, "cardCash[1][2]"},
      {"an upgrade step that rounds away", "lobby.json", [](json& d) { d["upgradeValue"][4] = 0.001; },
       "upgradeValue[4]"},
      {"a negative upgrade share", "lobby.json", [](json& d) { d["upgradeShare"][2] = -0.1; }, "upgradeShare[2]"},
      {"upgrade shares missing", "lobby.json", [](json& d) { d.erase("upgradeShare"); }, "upgradeShare"},
  };
  for (const Case& c : cases) {
    // Called again by hand to bring back good tables for each case. Without it the damage of
    // earlier cases would pile up, and the loader could name an old fault instead of this one.
    SetUp();
    json doc = Read(c.file);
    c.spoil(doc);
    Write(c.file, doc);
    content::BalanceTables t;
    std::string error;
    // EXPECT rather than ASSERT, so one failing case does not hide the cases after it.
    EXPECT_FALSE(content::LoadBalanceTables((dir_ / "content").string(), &t, &error)) << c.what;
    // Only the file and the field path are matched; the wording that follows them is free to
    // change.
    EXPECT_NE(error.find(std::string(c.file) + ": " + c.field), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(BalanceTablesTest, AFileThatIsNotJsonOrMissingIsNamed) {
  // The explicit std::string picks the raw-text Write. A bare literal converts equally well to a
  // string and to json, and the call would be ambiguous.
  Write("lobby.json", std::string("{ \"upgradeValue\": [0.25, "));
  content::BalanceTables t;
  std::string error;
  EXPECT_FALSE(content::LoadBalanceTables((dir_ / "content").string(), &t, &error));
  EXPECT_NE(error.find("lobby.json: is not valid JSON"), std::string::npos) << error;
  // lobby.json is still cut short at this point, so the second load has two faults to find and
  // must name the missing battle.json.
  fs::remove(File("battle.json"));
  EXPECT_FALSE(content::LoadBalanceTables((dir_ / "content").string(), &t, &error));
  EXPECT_NE(error.find("battle.json: cannot be read"), std::string::npos) << error;
}

// The program plays another copy of the tables without a rebuild, and stops
// with the file and field named, exit 1, when a value is bad.
TEST_F(BalanceTablesTest, TheProgramPlaysTheFolderItIsGiven) {
  // The start of the first card's lowest difficulty, times its first main level's factor.
  json battle = Read("battle.json");
  // The program must report 4000 * 0.5 = 2000 coins. Neither value gives that alone, so both have
  // to come from this folder.
  battle["startingCoins"][0][0] = 4000;
  battle["startingCoinsCurve"][0][0] = 0.5;
  Write("battle.json", battle);
  // Before the command, as `balance` hands it to its careers, or after it.
  for (bool before : {true, false}) {
    // Built anew in each pass, because the insert below changes it.
    std::vector<std::string> argv = {test::Gridhold(), "sim", "--level", "1-1", "--seed", "1",
                                     "--until",        "1",   "--json"};
    // Position 1 is just after the program's path, so the option lands ahead of "sim"; otherwise
    // it follows "--json".
    argv.insert(before ? argv.begin() + 1 : argv.end(), {"--content", (dir_ / "content").string()});
    test::Ran r = test::RunProgram(argv, dir_);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["coins"], 2000);
  }
  test::Ran r;

  json monsters = Read("monsters.json");
  // The edits to battle.json stay in place but are valid, so this range is the only value to
  // complain about.
  monsters["monsters"][7]["attackRange"] = 0;
  Write("monsters.json", monsters);
  r = test::RunProgram({test::Gridhold(), "career", "--content", (dir_ / "content").string(), "--card", "0"}, dir_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("monsters.json: monsters[7].attackRange: must be from"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing played on a bad table";

  // A folder that does not exist is a mistake in the command, not in a table: the exit code is 2
  // instead of 1, and the message names the option.
  r = test::RunProgram({test::Gridhold(), "levels", "--content", (dir_ / "nowhere").string()}, dir_);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--content"), std::string::npos) << r.err;
}

// A battle's later waves take their share of the last wave's factor on hit
// points, the first wave none; the kill-coin factor is on every wave's coins,
// and the strikes keep theirs.
TEST_F(BalanceTablesTest, LaterWavesOfABattleTakeTheLastWavesFactor) {
  // Plays the same level with the same seed and automatic player each time, so two calls differ
  // only by the tables on disk. Returns the first spawn event of each wave.
  auto firstSpawns = [&] {
    test::Ran r = test::RunProgram({test::Gridhold(), "sim", "--content", (dir_ / "content").string(), "--level",
                                    "1-8", "--player", "auto", "--seed", "3", "--json"},
                                   dir_);
    // EXPECT is needed here: ASSERT returns without a value, which a lambda that returns a map
    // cannot do.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<int, json> first;  // wave -> its first monster
    int wave = 0;
    // Kept in a variable because the loop runs over a reference into it; a temporary document
    // would be gone before the first event.
    const json doc = json::parse(r.out);
    for (const json& e : doc["events"]) {
      // Spawn events are filed under the latest wave event before them, so the order of the list
      // matters.
      if (e["type"] == "wave") wave = e["wave"];
      if (e["type"] == "spawn" && !first.count(wave)) first[wave] = e;
    }
    return first;
  };
  std::map<int, json> plain = firstSpawns();
  json battle = Read("battle.json");
  battle["lastWaveHealth"][0] = {3, 1, 1, 1, 1};  // 1-8 is the lowest difficulty's first main level
  battle["killCoins"][0] = {0.5, 1, 1, 1, 1};
  battle["cardKillCoins"][0] = {0.8, 1, 1};  // with the main level's, 0.4 of the coins
  Write("battle.json", battle);
  std::map<int, json> ramped = firstSpawns();
  // 1-8 has three waves: the second halfway (2), the last the whole factor (3).
  const double want[] = {1, 2, 3};
  // The factor climbs evenly from 1 to 3 over the waves: wave 2 gets 1 + (3 - 1) * 1/2 = 2.
  for (int wave = 1; wave <= 3; ++wave) {
    // Stops before the lookups below, where operator[] would add an empty entry for a wave that is
    // absent and reading a number from it would throw.
    ASSERT_TRUE(plain.count(wave) && ramped.count(wave)) << "wave " << wave << " never came";
    // A ratio of the two runs, so the test holds whatever hit points the tables give the monster.
    EXPECT_NEAR(ramped[wave]["hp"].get<double>() / plain[wave]["hp"].get<double>(), want[wave - 1], 1e-4)
        << "wave " << wave;
    EXPECT_EQ(ramped[wave]["damage"], plain[wave]["damage"]) << "wave " << wave;
    // Half a coin of slack leaves room for rounding to whole coins: 0.4 of 7 is 2.8, and 3 passes.
    EXPECT_NEAR(ramped[wave]["gold"].get<double>(), plain[wave]["gold"].get<double>() * 0.4, 0.5) << "wave " << wave;
  }
}

}  // namespace
}  // namespace gh
