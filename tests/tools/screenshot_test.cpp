/*
 * Checks how screenshots are named and announced. The naming cases put leftover files in a fresh
 * folder and compare the next path with the expected name. The battle case runs the whole path: a
 * save function passed in by the test writes each file, the next number comes from what is then on
 * disk, and the popup texts are collected through the timeline's sink.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shared/Timeline.h"
#include "platform/files.h"
#include "tools/Screenshots.h"
#include "tools/Session.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// Emptied first, since a picture left by an earlier run would raise the next number.
fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::path(::testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// folder is read.
void Touch(const fs::path& p, const std::string& text = "old") { std::ofstream(p) << text; }

struct NameCase {
  const char* name;
  std::vector<const char*> present;
  const char* next;
};

class ScreenshotNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScreenshotNames, OnePastTheHighestSoNoneIsWrittenOver) {
  const NameCase& c = GetParam();
  fs::path dir = FreshDir(std::string("shots_") + c.name);
  for (const char* f : c.present) Touch(dir / f);
  EXPECT_EQ(NextScreenshotPath(dir).filename().string(), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ScreenshotNames,
    ::testing::Values(
        NameCase{"Empty", {}, "screenshot-1.png"},
        NameCase{"TwoTaken", {"screenshot-1.png", "screenshot-2.png"}, "screenshot-3.png"},
        NameCase{"AfterAGap", {"screenshot-1.png", "screenshot-7.png"}, "screenshot-8.png"},
        NameCase{"OthersIgnored", {"screenshot-2.png.bak", "screenshot-x.png", "player.save"}, "screenshot-1.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the battle, two screenshots of two runs of the game keep every earlier
// picture and each says where it went.
TEST(Screenshots, NeverOverwriteAndSayWhereTheyWent) {
  fs::path dir = FreshDir("shots_battle");
  files::SetPersistentDataPath(dir.string());
  Touch(dir / "screenshot-1.png", "from an earlier run");
  Session session(1);
  std::vector<std::string> popups;
  Timeline::sink = [&](const TimelineEvent& e) {
    if (e.type == "popup") popups.push_back(e.text);
  };
  session.StartBattle(0, 0, 1, 1);
  session.host.Frames(10);
  // It must create the file: the second call finds screenshot-2.png on disk and so moves on to 3.
  auto save = [](const std::string& path, std::string*) {
    std::ofstream(path) << "new";
    return true;
  };
  EXPECT_EQ(fs::path(TakeScreenshot(save)).filename(), "screenshot-2.png");
  EXPECT_EQ(fs::path(TakeScreenshot(save)).filename(), "screenshot-3.png");
  // The sink refers to popups, which is destroyed before session, so it is dropped here.
  Timeline::sink = nullptr;
  std::ifstream first(dir / "screenshot-1.png");
  std::string text;
  std::getline(first, text);
  EXPECT_EQ(text, "from an earlier run");
  EXPECT_EQ(popups,
            (std::vector<std::string>{"Screenshot saved: screenshot-2.png", "Screenshot saved: screenshot-3.png"}));
}

}  // namespace
}  // namespace gh
