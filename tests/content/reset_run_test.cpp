// What a fresh run puts back, and what it leaves alone.
#include "content/ResetRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "content/Catalog.h"
#include "content/Turrets.h"
#include "data/Card.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

class ResetRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([](std::string_view) {});
    savedData_ = files::PersistentDataPath();
    dir_ = fs::temp_directory_path() / ("gridhold-reset-run-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    SaveSystem::path.clear();
    content::ResetRun();
  }
  void TearDown() override {
    content::ResetRun();
    SaveSystem::path.clear();
    files::SetPersistentDataPath(savedData_);
    fs::remove_all(dir_);
    SetLogSink(nullptr);
  }
  fs::path dir_, savedData_;
};

// The path found from the data folder is fixed for the run; the next run finds
// it again, or a second career would save into the first one's removed folder.
TEST_F(ResetRunTest, AProfilePathFromTheDataFolderIsFoundAgainAndOneSetByHandStays) {
  files::SetPersistentDataPath(dir_ / "a");
  EXPECT_EQ(SaveSystem::Path(), dir_ / "a" / "player.save");
  files::SetPersistentDataPath(dir_ / "b");
  EXPECT_EQ(SaveSystem::Path(), dir_ / "a" / "player.save") << "fixed on first use within a run";
  content::ResetRun();
  EXPECT_EQ(SaveSystem::Path(), dir_ / "b" / "player.save");

  SaveSystem::path = dir_ / "mine.save";
  content::ResetRun();
  EXPECT_EQ(SaveSystem::Path(), dir_ / "mine.save");
}

TEST_F(ResetRunTest, TheFileHooksAndARefusalToSaveEndWithTheRun) {
  SaveSystem::path = dir_ / "player.save";
  std::string why;
  ASSERT_TRUE(SaveSystem::WriteBytes(SaveSystem::path, {1, 2, 3}, &why)) << why;
  SaveSystem::readFault = [](SaveSystem::ReadStep s) { return s == SaveSystem::ReadStep::Open ? EACCES : 0; };
  SaveSystem::failAt = [](SaveSystem::WriteStep) { return true; };
  EXPECT_FALSE(SaveSystem::LoadInfo());
  ASSERT_TRUE(SaveSystem::SavingBlocked());

  content::ResetRun();
  EXPECT_FALSE(SaveSystem::readFault);
  EXPECT_FALSE(SaveSystem::failAt);
  EXPECT_FALSE(SaveSystem::SavingBlocked());
}

// The lobby compares these pointers and the save file stores their indexes:
// a run gets its values back, never new objects.
TEST_F(ResetRunTest, TheAssetsGetTheirAuthoredValuesBackAtTheSameAddresses) {
  const std::vector<Turret*> turrets = content::TurretAssets();
  const std::vector<Card*> cards = content::CardAssets();
  ASSERT_FALSE(turrets.empty());
  ASSERT_EQ(cards.size(), 3u);
  const Turret authored = *turrets[1];
  const Card card = *cards[2];

  turrets[1]->AttackDamage(authored.AttackDamage() + 7);
  turrets[1]->EXP(0.5f);
  turrets[1]->specialPower = 2;
  cards[2]->MainLevel(4);
  cards[2]->Progress(60);
  content::ResetRun();

  EXPECT_EQ(content::TurretAssets(), turrets);
  EXPECT_EQ(content::CardAssets(), cards);
  EXPECT_EQ(turrets[1]->AttackDamage(), authored.AttackDamage());
  EXPECT_EQ(turrets[1]->EXP(), 0);
  EXPECT_EQ(turrets[1]->specialPower, -1);
  EXPECT_EQ(cards[2]->MainLevel(), card.MainLevel());
  EXPECT_EQ(cards[2]->Progress(), card.Progress());
  EXPECT_EQ(cards[2]->name, card.name);
}

}  // namespace
}  // namespace gh
