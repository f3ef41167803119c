// settings.json as the game reads it: keys it does not know are left alone,
// keys it lacks keep their defaults, and anything else is damage, kept aside.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/PlayerSettings.h"
#include "data/SaveSystem.h"
#include "platform/problems.h"
#include "platform/safe_file.h"

namespace gh {
namespace {

// One settings text with the values expected after loading it, and whether it must count as
// damaged.
struct FileCase {
  const char* name;
  const char* text;
  float music, sfx;
  bool numbers;
  bool damaged;
};

// GoogleTest finds this by its name and argument type, and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SettingsFile : public ::testing::TestWithParam<FileCase> {
 protected:
  // Settings and reported problems are static and outlive a test, so both are cleared here and
  // again in TearDown. The save path is moved into a new folder and the old one remembered.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gridhold-settings-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a string it can change.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    saved_ = SaveSystem::path;
    SaveSystem::path = dir_ / "player.save";
    PlayerSettings::Forget();
    problems::Clear();
  }
  void TearDown() override {
    PlayerSettings::Forget();
    problems::Clear();
    SaveSystem::path = saved_;
    std::filesystem::remove_all(dir_);
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir_, saved_;
};

TEST_P(SettingsFile, IsReadOrKeptAside) {
  const FileCase c = GetParam();
  { std::ofstream(PlayerSettings::Path()) << c.text; }
  PlayerSettings::Load();
  // One bad value rejects the whole file: music 20 with sfx 180 must give 50 and 50, not 20 and
  // 50.
  EXPECT_EQ(PlayerSettings::music, c.music);
  EXPECT_EQ(PlayerSettings::sfx, c.sfx);
  EXPECT_EQ(PlayerSettings::damageNumbers, c.numbers);
  // The folder is new for each test, so the first kept copy has number 0.
  const auto kept = files::KeptCopyPath(PlayerSettings::Path(), 0);
  // Checked in both directions: a good file must leave no copy behind.
  EXPECT_EQ(std::filesystem::exists(kept), c.damaged);
  EXPECT_EQ(!problems::Lines().empty(), c.damaged) << "a damaged file is told";
  if (c.damaged) {
    EXPECT_EQ(Read(kept), c.text) << "kept as it was";
  }
  // Saving writes a whole, good file in its place.
  PlayerSettings::music = 12;
  ASSERT_TRUE(PlayerSettings::Save());
  // Drops the values in memory, so the 12 checked below has to come from the file.
  PlayerSettings::Forget();
  PlayerSettings::Load();
  EXPECT_EQ(PlayerSettings::music, 12);
  EXPECT_EQ(PlayerSettings::sfx, c.sfx);
}

// Columns after the text are music, sfx, damageNumbers and damaged; the defaults are 50, 50 and
// true. The case name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFile,
    ::testing::Values(FileCase{"Whole", R"({"music": 20, "sfx": 80, "damageNumbers": false})", 20, 80, false, false},
                      FileCase{"FromBeforeAKey", R"({"music": 20})", 20, 50, true, false},
                      FileCase{"WithAKeyOfALaterBuild", R"({"music": 20, "sfx": 80, "shake": 3})", 20, 80, true, false},
                      FileCase{"Cut", R"({"music": 20, "sf)", 50, 50, true, true},
                      FileCase{"Empty", "", 50, 50, true, true},
                      FileCase{"NotAnObject", "[20, 80]", 50, 50, true, true},
                      FileCase{"AVolumeAsText", R"({"music": "20"})", 50, 50, true, true},
                      FileCase{"AVolumeOutOfRange", R"({"music": 20, "sfx": 180})", 50, 50, true, true},
                      FileCase{"NotANumberAtAll", R"({"music": NaN})", 50, 50, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing saved yet and nothing changed: no file is written.
TEST_F(SettingsFile, DefaultsAreNotWrittenUntilChanged) {
  // This is a TEST_F on a parameterised fixture, so GetParam must not be called here.
  PlayerSettings::Load();
  // Save reports success even though it has nothing to write.
  ASSERT_TRUE(PlayerSettings::Save());
  EXPECT_FALSE(std::filesystem::exists(PlayerSettings::Path()));
  PlayerSettings::sfx = 30;
  ASSERT_TRUE(PlayerSettings::Save());
  EXPECT_TRUE(std::filesystem::exists(PlayerSettings::Path()));
}

}  // namespace
}  // namespace gh
