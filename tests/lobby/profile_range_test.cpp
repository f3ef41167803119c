// A profile whose values lie outside their game range (a flipped byte, a
// hand-edited file) loads item by item: each such value fails its own item,
// which logs its message and keeps what the lobby had. Runs the real lobby scene.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <limits>
#include <stdlib.h>

#include "content/Catalog.h"
#include "content/Turrets.h"
#include "data/Card.h"
#include "data/PlayerData.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/log.h"
#include "tools/Session.h"

namespace gh {
namespace {

// A whole, valid profile a few battles in.
PlayerData GoodRecord() {
  // Each field lies inside its range, and those the rows check mostly differ from a new lobby's
  // values, so a loaded value can be told from a kept one.
  PlayerData d;
  d.playerCash = 1200;
  // Level 3 takes 300 experience to pass, so 40 fits, and the 300 that a row below writes is the
  // first value outside.
  d.playerEXP = 40;
  d.playerLVL = 3;
  d.seenMonsters = std::vector<int>{0, 2};
  d.ownedTurrets = std::vector<int>{0, 1};
  d.equippedTurrets = std::vector<int>{1};
  d.gunPartsOwned = std::vector<int>(14, 1);
  d.gunsUnlocked = std::vector<bool>{true, false, false};
  d.selectedGunIndex = 0;
  // The per-turret arrays follow the catalog's size, because a missing entry would log a loading
  // message of its own and upset the count of failures.
  const size_t n = content::TurretAssets().size();
  d.attackSpeeds = std::vector<float>(n, 1.5f);
  d.attackRanges = std::vector<float>(n, 20);
  d.attackDamages = std::vector<float>(n, 30);
  d.attackSpeedRates = std::vector<float>(n, 0.25f);
  d.attackRangeRates = std::vector<float>(n, 1);
  d.attackDamageRates = std::vector<float>(n, 5);
  d.exps = std::vector<float>(n, 0.5f);
  d.specialPower = std::vector<int>(n, 1);
  d.difficultySelected = std::vector<int>{1, 0, 0};
  d.mainLevel = std::vector<int>{2, 1, 1};
  d.subLevel = std::vector<int>{4, 1, 1};
  d.progress = std::vector<float>{26, 0, 0};
  d.year = 2026, d.month = 12, d.day = 1, d.hour = 10, d.minute = 30, d.second = 5;
  return d;
}

// Plain copies of what the scene applied, read while the session lives, because the checks run
// after it has ended.
struct Lobby {
  MainMenu* menu = nullptr;
  int cash = 0, exp = 0, level = 0, gun = 0;
  std::array<int, 14> parts{};
  float turretSpeed = 0;
  int turretPower = 0;
  int cardDifficulty = 0, cardMain = 0, cardSub = 0;
  float cardProgress = 0;
  int64_t rewardTicks = 0;
};

// One row of the table: an edit that spoils a good record, and the whole log line that must answer
// it.
struct BadValue {
  const char* what;
  std::function<void(PlayerData&)> damage;
  const char* message;
  // Checks that the item kept what a new lobby has.
  std::function<void(const Lobby&)> kept;
};

// SaveSystem::path is shared by the whole process, so each test points it into its own scratch
// directory and puts the old path back afterwards.
class ProfileRange : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPath_ = SaveSystem::path;
    SaveSystem::path = dir_ / "player.save";
  }
  void TearDown() override { SaveSystem::path = savedPath_; }

  // Loads the lobby scene on `record` and reads back what it applied.
  Lobby Load(const PlayerData& record, std::vector<std::string>* log) {
    ResetProcessState();
    Turret* first = content::TurretAssets()[0];
    // Loading writes the profile's values onto the shared turret definition, so the originals have
    // to be read before the scene loads.
    const float speedBefore = first->AttackSpeed();
    const int powerBefore = first->specialPower;
    std::string error;
    // Writing accepts values outside their range, so a damaged record reaches the disk as it is
    // and the refusal is left to the load.
    EXPECT_TRUE(SaveSystem::WriteRecord(SaveSystem::path, record, &error)) << error;
    Lobby l;
    {
      // The capture is opened before the session so that it hears the messages of the scene's
      // start.
      LogCapture capture;
      Session session(1);
      session.engine.LoadScene(0);
      session.host.Frame();
      l.menu = MainMenu::instance.get();
      EXPECT_TRUE(l.menu);
      // A missing menu is reported above without leaving the function, so the copies keep their
      // defaults and the turret is still restored below.
      if (l.menu && l.menu->cashAndExp) {
        l.cash = l.menu->cashAndExp->PlayerCash();
        l.exp = l.menu->cashAndExp->PlayerEXP();
        l.level = l.menu->cashAndExp->PlayerLVL();
      }
      l.gun = MainMenu::SELECTED_GUN_INDEX;
      if (MainMenu::gunPartsOwned) l.parts = *MainMenu::gunPartsOwned;
      l.turretSpeed = first->AttackSpeed();
      l.turretPower = first->specialPower;
      Card* card = content::CardAssets()[0];
      l.cardDifficulty = card->DifficultySelected();
      l.cardMain = card->MainLevel();
      l.cardSub = card->SubLevel();
      l.cardProgress = card->Progress();
      if (l.menu) l.rewardTicks = l.menu->rewardCollectedDateTime.Ticks();
      *log = capture.lines();
      // The menu belongs to the scene of this session, so its pointer must not leave the block.
      l.menu = nullptr;
    }
    // Without this the next load would start from this profile's turret: the row with special
    // power 5 expects -1, although the rows before it loaded a 1.
    first->AttackSpeed(speedBefore);
    first->specialPower = powerBefore;
    return l;
  }

  struct Scratch {
    std::filesystem::path path;
    Scratch() {
      // mkdtemp writes the unique name over the six X in place, so it needs a string that can be
      // changed.
      std::string pattern = (std::filesystem::temp_directory_path() / "gridhold-range-XXXXXX").string();
      if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
      // The overload with an error code does not throw on a failed removal, which a destructor
      // must not let out.
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const char* name) const { return path / name; }
  } dir_;
  std::filesystem::path savedPath_;
};

// The baseline for the table below: the undamaged record logs no failure, so a failure there comes
// from the row's own edit.
TEST_F(ProfileRange, TheGoodRecordLoadsWithoutAMessage) {
  std::vector<std::string> log;
  const Lobby l = Load(GoodRecord(), &log);
  for (const auto& line : log) EXPECT_EQ(line.find("Error occured while loading"), std::string::npos) << line;
  // A new lobby would show cash 500, level 1, main level 1 and power -1, so these values can only
  // have come from the file.
  EXPECT_EQ(l.cash, 1200);
  EXPECT_EQ(l.level, 3);
  EXPECT_EQ(l.cardMain, 2);
  EXPECT_EQ(l.turretPower, 1);
}

TEST_F(ProfileRange, AValueOutsideItsRangeFailsItsItemAndKeepsWhatTheLobbyHad) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const BadValue cases[] = {
      {"negative cash", [](PlayerData& d) { d.playerCash = -5; }, "Error occured while loading PlayerCash",
       [](const Lobby& l) { EXPECT_EQ(l.cash, 500); }},
      {"player level 0", [](PlayerData& d) { d.playerLVL = 0; }, "Error occured while loading PlayerEXP & PlayerLVL",
       [](const Lobby& l) {
         // Level and experience are one item: the bad level also keeps out the record's valid 40
         // experience.
         EXPECT_EQ(l.level, 1);
         EXPECT_EQ(l.exp, 0);
       }},
      {"negative experience", [](PlayerData& d) { d.playerEXP = -1; },
       "Error occured while loading PlayerEXP & PlayerLVL", [](const Lobby& l) { EXPECT_EQ(l.level, 1); }},
      {"experience beyond the level", [](PlayerData& d) { d.playerEXP = 300; },
       "Error occured while loading PlayerEXP & PlayerLVL", [](const Lobby& l) { EXPECT_EQ(l.exp, 0); }},
      {"month 0", [](PlayerData& d) { d.month = 0; }, "Error occured while loading RewardCollectedDateTime",
       [](const Lobby& l) { EXPECT_EQ(l.rewardTicks, 0); }},
      {"minute 524288", [](PlayerData& d) { d.minute = 524288; }, "Error occured while loading RewardCollectedDateTime",
       [](const Lobby& l) { EXPECT_EQ(l.rewardTicks, 0); }},
      {"gun 7", [](PlayerData& d) { d.selectedGunIndex = 7; }, "Error occured while loading SelectedGunIndex",
       [](const Lobby& l) { EXPECT_EQ(l.gun, MainMenu::kNoGun); }},
      {"negative gun parts", [](PlayerData& d) { (*d.gunPartsOwned)[5] = -3; },
       "Error occured while loading GunPartsOwned",
       [](const Lobby& l) {
         // One bad count refuses the whole array, so the valid 1s before and after index 5 are not
         // applied either.
         for (int p : l.parts) EXPECT_EQ(p, 0);
       }},
      {"six equipped turrets", [](PlayerData& d) { d.equippedTurrets = std::vector<int>(6, 0); },
       "Error occured while loading EquippedTurrets",
       [](const Lobby& l) { EXPECT_TRUE(MainMenu::equippedTurrets.empty()); }},
      {"special power 5", [](PlayerData& d) { (*d.specialPower)[0] = 5; }, "Error occured while loading TurretInfo",
       [](const Lobby& l) { EXPECT_EQ(l.turretPower, -1); }},
      {"attack speed NaN", [nan](PlayerData& d) { (*d.attackSpeeds)[0] = nan; },
       "Error occured while loading TurretInfo", [](const Lobby& l) { EXPECT_FALSE(std::isnan(l.turretSpeed)); }},
      {"difficulty 3", [](PlayerData& d) { (*d.difficultySelected)[0] = 3; }, "Error occured while loading ModeDetails",
       [](const Lobby& l) {
         // The fields of a card stand or fall on their own: difficulty stays at 0 instead of the
         // record's 1, while main level 2 still comes in.
         EXPECT_EQ(l.cardDifficulty, 0);
         EXPECT_EQ(l.cardMain, 2);
       }},
      {"main level 9", [](PlayerData& d) { (*d.mainLevel)[0] = 9; }, "Error occured while loading ModeDetails",
       [](const Lobby& l) {
         // Main level 9 is refused and stays 1, yet the record's sub level 4 is applied beside it.
         EXPECT_EQ(l.cardMain, 1);
         EXPECT_EQ(l.cardSub, 4);
       }},
      {"sub level 218", [](PlayerData& d) { (*d.subLevel)[0] = 218; }, "Error occured while loading ModeDetails",
       [](const Lobby& l) {
         EXPECT_EQ(l.cardSub, 1);
         EXPECT_EQ(l.cardMain, 2);
       }},
      {"progress NaN", [nan](PlayerData& d) { (*d.progress)[0] = nan; }, "Error occured while loading ModeDetails",
       [](const Lobby& l) { EXPECT_EQ(l.cardProgress, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new record for each row keeps the damage of earlier rows out of this one.
    PlayerData d = GoodRecord();
    c.damage(d);
    std::vector<std::string> log;
    const Lobby l = Load(d, &log);
    int failures = 0;
    // rfind with position 0 matches only at the start of the line, so this counts the lines that
    // begin with the phrase.
    for (const auto& line : log) failures += line.rfind("Error occured while loading", 0) == 0;
    // Exactly one failure also shows that the items next to the damaged one loaded without
    // complaint.
    EXPECT_EQ(failures, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), c.message), log.end());
    c.kept(l);
  }
}

}  // namespace
}  // namespace gh
