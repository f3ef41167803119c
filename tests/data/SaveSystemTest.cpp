#include "data/SaveSystem.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "TestLobby.h"
#include "data/PlayerDataCodec.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gh {
namespace {

using test::ReadBytes;
using test::WriteFile;

class SaveSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPath_ = SaveSystem::path;
    SaveSystem::path = dir_ / "player.save";
    SaveSystem::failAt = nullptr;
    SaveSystem::readFault = nullptr;
  }
  void TearDown() override {
    SaveSystem::path = savedPath_;
    SaveSystem::failAt = nullptr;
    SaveSystem::readFault = nullptr;
  }
  std::filesystem::path file() const { return SaveSystem::path; }
  std::filesystem::path bad() const { return file().string() + ".bad"; }
  // Names in the folder other than the profile and its kept copies.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename().string();
      if (name != "player.save" && name != "victim.txt" && name.rfind("player.save.bad", 0) != 0) names.push_back(name);
    }
    return names;
  }

  // A lobby that has moved on from a new player.
  void Advance() {
    t_.holder.playerCash = 4321;
    t_.holder.playerLVL = 7;
    t_.lobby.ownedTurrets = {t_.turret(1)};
    MainMenu::equippedTurrets = {t_.turret(1)};
    MainMenu::seenMonsters = {t_.monster(3)};
    t_.cardAssets[0].mainLevel = 1;
    t_.cardAssets[0].subLevel = 2;
    t_.cardAssets[0].RecomputeProgress();
  }

  test::LobbyStatics keep_;
  test::TempDir dir_;
  test::TestLobby t_;
  std::filesystem::path savedPath_;
};

TEST_F(SaveSystemTest, PathIsTheDataFolderProfile) {
  SaveSystem::path.clear();
  EXPECT_EQ(SaveSystem::Path().filename(), "player.save");
  EXPECT_EQ(SaveSystem::Path().parent_path(), files::PersistentDataPath());
  // Every test program runs on a scratch data folder, never the player's.
  const std::string data = files::PersistentDataPath().string();
  EXPECT_EQ(data.rfind((std::filesystem::temp_directory_path() / "gridhold-test-home-").string(), 0), 0u) << data;
}

TEST_F(SaveSystemTest, SaveThenLoadGivesTheLobbysRecord) {
  Advance();
  LogCapture log;
  SaveSystem::SaveInfo(t_.lobby);
  const auto loaded = SaveSystem::LoadInfo();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, PlayerData(t_.lobby));
  EXPECT_EQ(loaded->playerCash, 4321);
  EXPECT_EQ(loaded->ownedTurrets, std::vector<int>{1});
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SaveSystemTest, SavingTwiceWithoutChangesGivesTheSameBytes) {
  Advance();
  SaveSystem::SaveInfo(t_.lobby);
  const auto first = ReadBytes(file());
  SaveSystem::SaveInfo(t_.lobby);
  EXPECT_EQ(ReadBytes(file()), first);
  EXPECT_EQ(first, EncodePlayerData(PlayerData(t_.lobby)));
}

TEST_F(SaveSystemTest, MissingFileLogsThePath) {
  LogCapture log;
  EXPECT_FALSE(SaveSystem::LoadInfo());
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Save Path not found in " + file().string()});
}

TEST_F(SaveSystemTest, EmptyFileIsNoRecordAndNoMessage) {
  WriteFile(file(), {});
  LogCapture log;
  EXPECT_FALSE(SaveSystem::LoadInfo());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(bad()));
}

TEST_F(SaveSystemTest, ResetDeletesTheFileAndIgnoresAMissingOne) {
  SaveSystem::SaveInfo(t_.lobby);
  ASSERT_TRUE(std::filesystem::exists(file()));
  LogCapture log;
  SaveSystem::ResetInfo();
  EXPECT_FALSE(std::filesystem::exists(file()));
  SaveSystem::ResetInfo();
  EXPECT_TRUE(log.lines().empty());
}

// An unreadable profile is reported, kept aside, and survives the next save.
TEST_F(SaveSystemTest, UnreadableFileIsKeptAsideBeforeAnySave) {
  const auto valid = EncodePlayerData(PlayerData(t_.lobby));
  std::vector<uint8_t> otherClass = valid;
  const std::string from = "PlayerData", to = "PlayerDatb";
  auto at = std::search(otherClass.begin(), otherClass.end(), from.begin(), from.end());
  std::copy(to.begin(), to.end(), at);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + valid.size() / 2), "truncated"},
      {"not the format", {'h', 'e', 'l', 'l', 'o'}, "not an MS-NRBF"},
      {"another class", otherClass, "not a PlayerData"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(bad());
    WriteFile(file(), c.bytes);
    {
      LogCapture log;
      EXPECT_FALSE(SaveSystem::LoadInfo());
      ASSERT_EQ(log.lines().size(), 1u);
      const std::string& line = log.lines()[0];
      EXPECT_NE(line.find(file().string()), std::string::npos) << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      EXPECT_NE(line.find("kept a copy in " + bad().string()), std::string::npos) << line;
    }
    EXPECT_EQ(ReadBytes(bad()), c.bytes);
    SaveSystem::SaveInfo(t_.lobby);  // the lobby starts anew and saves
    EXPECT_EQ(ReadBytes(bad()), c.bytes);
    EXPECT_EQ(ReadBytes(file()), valid);
  }
}

// A link planted where the temporary file might go is never followed: the
// file it points at stays as it was and the profile becomes a plain file.
TEST_F(SaveSystemTest, PlantedLinksAreNeverFollowed) {
  const auto victim = dir_ / "victim.txt";
  WriteFile(victim, {'k', 'e', 'e', 'p'});
  for (const char* name : {"player.save.tmp", "player.save.tmp-000000"}) {
    std::filesystem::create_symlink(victim, dir_ / name);
  }
  Advance();
  LogCapture log;
  SaveSystem::SaveInfo(t_.lobby);
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
  EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(ReadBytes(file()), EncodePlayerData(PlayerData(t_.lobby)));
  // The next start clears what a save left behind, links included, and
  // still leaves what they pointed at alone.
  EXPECT_TRUE(SaveSystem::LoadInfo());
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

// Two broken files in a row: each is kept under its own name, the log says
// which, and only the oldest goes once the number of kept copies is reached.
TEST_F(SaveSystemTest, EveryBrokenFileIsKeptUnderItsOwnName) {
  auto broken = [](int i) { return std::vector<uint8_t>{'b', 'a', 'd', static_cast<uint8_t>('A' + i)}; };
  const int n = SaveSystem::kKeptCopies;
  for (int i = 0; i < n + 2; ++i) {
    SCOPED_TRACE(i);
    WriteFile(file(), broken(i));
    LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadInfo());
    ASSERT_EQ(log.lines().size(), 1u);
    const auto where = SaveSystem::KeptCopyPath(i);
    EXPECT_EQ(where.string(), i == 0 ? bad().string() : bad().string() + "." + std::to_string(i));
    EXPECT_NE(log.lines()[0].find("kept a copy in " + where.string() + ";"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(ReadBytes(where), broken(i));
    SaveSystem::SaveInfo(t_.lobby);
    EXPECT_EQ(ReadBytes(where), broken(i));
  }
  // The two oldest made room; every other copy is as it was kept.
  for (int i = 0; i < n + 2; ++i)
    EXPECT_EQ(ReadBytes(SaveSystem::KeptCopyPath(i)), i < 2 ? std::vector<uint8_t>{} : broken(i)) << i;
}

// A profile that only cannot be read now (no permission, an I/O error) is not
// a broken one: it stays where it is and this run does not save over it.
TEST_F(SaveSystemTest, UnreadableFileIsLeftAloneAndNotSavedOver) {
  Advance();
  SaveSystem::SaveInfo(t_.lobby);
  const auto before = ReadBytes(file());
  const struct {
    const char* name;
    SaveSystem::ReadStep step;
    int error;
    const char* reason;
  } cases[] = {
      {"no permission", SaveSystem::ReadStep::Open, EACCES, "Permission denied"},
      {"I/O error", SaveSystem::ReadStep::Read, EIO, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSystem::readFault = [&c](SaveSystem::ReadStep s) { return s == c.step ? c.error : 0; };
    {
      LogCapture log;
      EXPECT_FALSE(SaveSystem::LoadInfo());
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos) << log.lines()[0];
      EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
      EXPECT_NE(log.lines()[0].find("will not save over it"), std::string::npos) << log.lines()[0];
    }
    SaveSystem::readFault = nullptr;
    t_.holder.playerCash = 1;  // the new player's lobby saves on leaving
    LogCapture log;
    SaveSystem::SaveInfo(t_.lobby);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not saving over it"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(ReadBytes(file()), before);
    EXPECT_FALSE(std::filesystem::exists(bad()));
    EXPECT_EQ(SaveSystem::LoadInfo()->playerCash, 4321);  // readable again: a new run loads it
    SaveSystem::SaveInfo(t_.lobby);
    EXPECT_EQ(SaveSystem::LoadInfo()->playerCash, 1);
    t_.holder.playerCash = 4321;
    SaveSystem::SaveInfo(t_.lobby);
  }
}

// Something that is not a file at all where the profile goes is left as well.
TEST_F(SaveSystemTest, FolderInThePlaceOfTheProfileIsLeftAlone) {
  std::filesystem::create_directory(file());
  WriteFile(file() / "inside", {'x'});
  LogCapture log;
  EXPECT_FALSE(SaveSystem::LoadInfo());
  SaveSystem::SaveInfo(t_.lobby);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("cannot be read"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[1].find("not saving over it"), std::string::npos) << log.lines()[1];
  EXPECT_EQ(ReadBytes(file() / "inside"), std::vector<uint8_t>{'x'});
  EXPECT_FALSE(std::filesystem::exists(bad()));
}

// A write that fails at any step leaves the previous profile as it was.
TEST_F(SaveSystemTest, FailedWriteKeepsThePreviousFile) {
  SaveSystem::SaveInfo(t_.lobby);
  const auto before = ReadBytes(file());
  Advance();
  for (auto step : {SaveSystem::WriteStep::Create, SaveSystem::WriteStep::Write, SaveSystem::WriteStep::Flush,
                    SaveSystem::WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    SaveSystem::failAt = [step](SaveSystem::WriteStep s) { return s == step; };
    LogCapture log;
    SaveSystem::SaveInfo(t_.lobby);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Error occured while writing " + file().string(), 0), 0u) << log.lines()[0];
    EXPECT_EQ(ReadBytes(file()), before);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
  SaveSystem::failAt = nullptr;
  SaveSystem::SaveInfo(t_.lobby);
  EXPECT_NE(ReadBytes(file()), before);
}

TEST_F(SaveSystemTest, UnwritableFolderIsReported) {
  SaveSystem::path = dir_ / "no-such-folder" / "player.save";
  LogCapture log;
  SaveSystem::SaveInfo(t_.lobby);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("cannot create the temporary file"), std::string::npos);
}

// The process dies in the middle of a save: half of the new bytes are on disk
// in the temporary file, the profile is untouched.
TEST_F(SaveSystemTest, KilledMidSaveLeavesThePreviousFile) {
  // The child must share this fixture's folder: fork without re-running the test.
  GTEST_FLAG_SET(death_test_style, "fast");
  SaveSystem::SaveInfo(t_.lobby);
  const auto before = ReadBytes(file());
  Advance();
  for (auto step : {SaveSystem::WriteStep::Write, SaveSystem::WriteStep::Flush, SaveSystem::WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    EXPECT_EXIT(
        {
          SaveSystem::failAt = [step](SaveSystem::WriteStep s) {
            if (s == step) raise(SIGKILL);
            return false;
          };
          SaveSystem::SaveInfo(t_.lobby);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    if (step == SaveSystem::WriteStep::Write) {
      const auto left = Leftovers();
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(ReadBytes(dir_ / left[0]).size(), EncodePlayerData(PlayerData(t_.lobby)).size() / 2);
    }
    EXPECT_EQ(ReadBytes(file()), before);
    const auto loaded = SaveSystem::LoadInfo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->playerCash, 500);
  }
  // The next start removed the left-over temporary file; the save goes through.
  SaveSystem::SaveInfo(t_.lobby);
  EXPECT_EQ(SaveSystem::LoadInfo()->playerCash, 4321);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A lobby that cannot give a whole record (here: no cash holder) would wipe
// the profile with zeros; the old file stays instead.
TEST_F(SaveSystemTest, IncompleteRecordDoesNotReplaceTheProfile) {
  Advance();
  SaveSystem::SaveInfo(t_.lobby);
  const auto before = ReadBytes(file());
  t_.lobby.cashAndExp = nullptr;
  LogCapture log;
  SaveSystem::SaveInfo(t_.lobby);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "Error occured while saving PlayerData");
  EXPECT_NE(log.lines()[1].find("is kept"), std::string::npos);
  EXPECT_EQ(ReadBytes(file()), before);
}

}  // namespace
}  // namespace gh
