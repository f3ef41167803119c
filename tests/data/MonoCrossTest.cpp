// Profile files cross between the game and an independent implementation of
// the format: the Mono runtime's BinaryFormatter.
#include <gtest/gtest.h>

#include "Processes.h"
#include "RecordJson.h"
#include "Streams.h"
#include "TestLobby.h"
#include "data/SaveSystem.h"

namespace gh {
namespace {

using namespace test;

class MonoCross : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("mcs") || !OnPath("mono")) return;
    folder_ = new TempDir();
    const Ran built = RunProgram({"mcs", "-nologo", "-out:" + (folder_->path() / "Gridhold.exe").string(),
                                  std::string(GRIDHOLD_SOURCE_DIR) + "/tests/data/mono/PlayerDataTool.cs"},
                                 folder_->path());
    buildLog_ = built.out + built.err;
    built_ = built.exitCode == 0;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (!folder_)
      GTEST_SKIP() << "mcs or mono not installed (Debian package mono-mcs): cannot cross-check "
                      "the save format with Mono's BinaryFormatter";
    ASSERT_TRUE(built_) << buildLog_;
  }
  Ran Mono(const std::string& mode, const std::filesystem::path& file) {
    return RunProgram({"mono", (folder_->path() / "Gridhold.exe").string(), mode, file.string()}, dir_.path());
  }
  Ran Dump(const std::filesystem::path& file) {
    return RunProgram({Gridhold(), "save", "dump", file.string(), "--json"}, dir_.path());
  }

  static TempDir* folder_;
  static bool built_;
  static std::string buildLog_;
  TempDir dir_;
};
TempDir* MonoCross::folder_ = nullptr;
bool MonoCross::built_ = false;
std::string MonoCross::buildLog_;

TEST_F(MonoCross, GameReadsWhatMonoWrites) {
  for (const char* mode : {"write", "write-nulls"}) {
    SCOPED_TRACE(mode);
    const auto file = dir_ / (std::string(mode) + ".save");
    const Ran written = Mono(mode, file);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const Ran dumped = Dump(file);
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    const PlayerData monoSide = RecordFromJson(ParseJson(written.out));
    const PlayerData gameSide = RecordFromJson(ParseJson(dumped.out));
    EXPECT_EQ(gameSide, monoSide);
    EXPECT_NE(gameSide, PlayerData());
    // Mono lays the record out as the game does: same bytes for the same record.
    EXPECT_EQ(ReadBytes(file), EncodePlayerData(monoSide));
  }
}

// Reordered fields, missing ones and extras of many kinds (strings, structs,
// object arrays with null runs, multi-dimensional and jagged arrays, decimals,
// chars, dates, boxed values, more PlayerData objects inside).
TEST_F(MonoCross, GameReadsAnotherShapeOfTheRecord) {
  const auto file = dir_ / "variant.save";
  const Ran written = Mono("write-variant", file);
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const Ran dumped = Dump(file);
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  const PlayerData got = RecordFromJson(ParseJson(dumped.out));
  PlayerData want = RecordFromJson(ParseJson(written.out));  // shared fields; the rest default
  EXPECT_EQ(got, want);
  EXPECT_EQ(got.playerCash, 900);
  EXPECT_EQ(got.seenMonsters, (std::vector<int>{4, 1}));
}

TEST_F(MonoCross, MonoReadsWhatTheGameWrites) {
  const auto file = dir_ / "new.save";
  const Ran made = RunProgram({Gridhold(), "save", "new", file.string()}, dir_.path());
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const Ran read = Mono("read", file);
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const Ran dumped = Dump(file);
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  const PlayerData monoSide = RecordFromJson(ParseJson(read.out));
  EXPECT_EQ(monoSide, RecordFromJson(ParseJson(dumped.out)));
  EXPECT_EQ(monoSide.playerCash, 500);
  EXPECT_EQ(monoSide.gunPartsOwned, std::vector<int>(14, 0));
  EXPECT_EQ(monoSide.selectedGunIndex, 3);

  // A full record with absent and empty arrays, straight from the writer.
  PlayerData full = SampleRecord();
  full.ownedTurrets.reset();
  full.exps.reset();
  full.equippedTurrets = std::vector<int>{};
  full.attackSpeeds = std::vector<float>{0.1f, 1e-7f, 3.4028235e38f, -0.0f};
  const auto fullFile = dir_ / "full.save";
  ASSERT_TRUE(SaveSystem::WriteRecord(fullFile, full, nullptr));
  const Ran fullRead = Mono("read", fullFile);
  ASSERT_EQ(fullRead.exitCode, 0) << fullRead.err;
  EXPECT_EQ(RecordFromJson(ParseJson(fullRead.out)), full);
}

}  // namespace
}  // namespace gh
