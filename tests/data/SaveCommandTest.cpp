// `gridhold save dump` and `gridhold save new`, run as a player's tools would.
#include <gtest/gtest.h>

#include <sstream>

#include "Processes.h"
#include "RecordJson.h"
#include "Streams.h"
#include "TestLobby.h"
#include "content/Catalog.h"
#include "content/Turrets.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"

namespace gh {
namespace {

using namespace test;

// Runs the real program in a child process, with a temporary folder for its files.
class SaveCommand : public ::testing::Test {
 protected:
  Ran Save(std::vector<std::string> args) {
    // Works on a copy of the list: {"new", file} becomes the program path, "save", "new", file.
    args.insert(args.begin(), {Gridhold(), "save"});
    return RunProgram(args, dir_.path());
  }
  TempDir dir_;
};

TEST_F(SaveCommand, NewWritesWhatABrandNewLobbySaves) {
  const auto file = (dir_ / "player.save").string();
  const Ran made = Save({"new", file});
  ASSERT_EQ(made.exitCode, 0) << made.err;

  // Declared outside the block so that the expected record outlives the lobby it is built from.
  PlayerData want;
  {
    LobbyStatics keep;
    const auto& catalogCards = content::CardAssets();
    // Checked first because the cards are read by index 0 to 2 below.
    ASSERT_EQ(catalogCards.size(), 3u);
    CashAndExp holder;
    MainMenu lobby;
    SetUpNewPlayerLobby(lobby, holder, content::TurretAssets(), content::MonsterAssets(),
                        {catalogCards[0], catalogCards[1], catalogCards[2]});
    // Build is used for its result, which tells a whole record from one that stopped part-way.
    ASSERT_TRUE(PlayerData::Build(lobby, want));
  }
  // The file must match the encoded record byte for byte, not just load to equal values.
  EXPECT_EQ(ReadBytes(file), EncodePlayerData(want));

  const Ran dumped = Save({"dump", file, "--json"});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  // ordered_json keeps the keys as they appear in the text; the plain json type would sort them
  // and hide a wrong order.
  const auto j = ParseJson(dumped.out);
  std::vector<std::string> keys;
  for (const auto& item : j.items()) keys.push_back(item.key());
  std::vector<std::string> names;
  const PlayerData none;
  // The record is empty because only the field names are wanted.
  PlayerData::ForEachField(none, [&](const char* n, const auto&) { names.push_back(n); });
  EXPECT_EQ(keys, names);  // all 27, in file order

  // RecordFromJson leaves a default where a key is absent, so the key comparison above is what
  // shows that none is missing.
  const PlayerData got = RecordFromJson(j);
  EXPECT_EQ(got, want);
  // Written-out values pin down the new player without relying on Build, which produced the record
  // compared above.
  EXPECT_EQ(got.playerCash, 500);
  EXPECT_EQ(got.gunPartsOwned, std::vector<int>(14, 0));
  EXPECT_EQ(got.gunsUnlocked, std::vector<bool>(3, false));
  EXPECT_EQ(got.selectedGunIndex, 3);
  EXPECT_EQ(got.ownedTurrets, std::vector<int>{});
  EXPECT_EQ(got.mainLevel, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(got.progress, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ((std::vector<int>{got.year, got.month, got.day, got.hour, got.minute, got.second}),
            (std::vector<int>{1, 1, 1, 0, 0, 0}));
  const auto& turrets = content::TurretAssets();
  ASSERT_TRUE(got.attackSpeeds);
  ASSERT_EQ(got.attackSpeeds->size(), turrets.size());
  for (size_t i = 0; i < turrets.size(); ++i) {
    EXPECT_EQ((*got.attackSpeeds)[i], turrets[i]->attackSpeed);
    EXPECT_EQ((*got.attackDamageRates)[i], turrets[i]->atkDamageRate);
    EXPECT_EQ((*got.specialPower)[i], -1);
  }
}

TEST_F(SaveCommand, DumpTableShowsEveryField) {
  const auto file = dir_ / "p.save";
  PlayerData d = SampleRecord();
  // An absent list and an empty one must look different in the table: null here, float[0] [] for
  // exps.
  d.ownedTurrets.reset();
  d.exps = std::vector<float>{};
  // 0.1f is not exact in binary and would show as 0.100000001 with nine digits; the table must say
  // 0.1.
  d.attackRanges = std::vector<float>{0.1f, 1e-7f, 210.0f, 780.0f, 30.0f, 1.5e20f};
  ASSERT_TRUE(SaveSystem::WriteRecord(file, d, nullptr));
  const Ran r = Save({"dump", file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // One line for each field; the count is asserted because lines up to index 26 are read below.
  ASSERT_EQ(got.size(), 27u) << r.out;
  // Pairs of line index and full text. Values start in one column: playerCash has 10 letters and 9
  // spaces, second has 6 and 13.
  const std::vector<std::pair<size_t, std::string>> expect = {
      {0, "playerCash         123456"},
      {3, "seenMonsters       int[4] [5, 0, 23, -1]"},
      {4, "ownedTurrets       null"},
      {7, "gunsUnlocked       bool[3] [true, false, true]"},
      // Numbers as a person reads them; only the extremes keep an exponent.
      {10, "attackRanges       float[6] [0.1, 1e-07, 210, 780, 30, 1.5e+20]"},
      {15, "exps               float[0] []"},
      {26, "second             58"},
  };
  for (const auto& [i, line] : expect) EXPECT_EQ(got[i], line);
}

// Exit code 1 is for a file that exists but holds no profile; wrong arguments give 2.
TEST_F(SaveCommand, NotAProfileGivesOneLineAndExitOne) {
  const auto garbage = dir_ / "garbage";
  WriteFile(garbage, {0, 1, 2, 3});
  const auto empty = dir_ / "empty";
  WriteFile(empty, {});
  const struct {
    std::filesystem::path file;
    const char* reason;
  } cases[] = {
      {garbage, "truncated"},
      {empty, "empty"},
  };
  for (const auto& c : cases) {
    // Both output forms must fail alike, so --json prints no partial object either.
    for (bool json : {false, true}) {
      SCOPED_TRACE(c.file.string() + (json ? " --json" : ""));
      std::vector<std::string> args = {"dump", c.file.string()};
      if (json) args.push_back("--json");
      const Ran r = Save(args);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_TRUE(r.out.empty()) << r.out;
      // Counting line ends proves that the message is exactly one finished line.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find(c.file.string()), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
  }
}

TEST_F(SaveCommand, BadArgumentsExitTwo) {
  // In order: no command, a missing file name for dump and for new, an unknown command, one file
  // too many, and --json given to new.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"dump"}, {"new"}, {"frobnicate", "x"}, {"dump", "a", "b"}, {"new", "x", "--json"}}) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const Ran r = Save(args);
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  }
}

// No file to read is a bad argument, not a broken profile.
TEST_F(SaveCommand, DumpOfNoFileIsABadArgument) {
  // A path that does not exist and a folder in place of a file, each with its own reason.
  const struct {
    std::filesystem::path file;
    const char* reason;
  } cases[] = {{dir_ / "missing", "no such file"}, {dir_.path(), "not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    const Ran r = Save({"dump", c.file.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.file.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

// The arguments are well formed, so this is a failed write with exit code 1, not 2. The command
// does not create missing parent folders.
TEST_F(SaveCommand, NewIntoAMissingFolderFails) {
  const auto file = dir_ / "no" / "such" / "player.save";
  const Ran r = Save({"new", file.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace gh
