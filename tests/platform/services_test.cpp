// The local game-services client: signing in, progress kept in its file,
// the unlock notice once, and damaged files replaced without a crash.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdlib.h>

#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/safe_file.h"
#include "platform/services.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// Checks what a client remembers, writes and logs around one achievements.json in a temporary
// folder made for each test. A client from Client() points at that folder, and a second one made
// later plays the part of the next run of the game, so what it knows shows what reached the disk.
// Authenticate signs in, after which reports count; Activate is enough to see stored progress. The
// damage tests put bytes in the file first and then read the client's messages through LogCapture.
class LocalServices : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gridhold-services-XXXXXX").string();
    // mkdtemp fills in the X's inside the string itself, so the folder name is right only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which keeps TearDown from adding a
    // failure of its own.
    std::filesystem::remove_all(dir, ec);
  }
  LocalGameServices Client() {
    LocalGameServices c;
    c.SetFolder(dir);
    return c;
  }
  // The stream closes on return, so the bytes are in the file before a client looks. Empty text
  // leaves an empty file, not a missing one.
  void Write(const std::string& text) {
    std::ofstream out(dir / "achievements.json", std::ios::trunc);
    out << text;
  }
  std::filesystem::path dir;
};

TEST_F(LocalServices, ReportsCountOnlyWhenSignedInAndNeverGoDown) {
  LocalGameServices c = Client();
  c.Activate();
  EXPECT_FALSE(c.IsAuthenticated());
  // Activate has not signed anyone in, so this report is dropped, not held back for the sign-in
  // below.
  c.ReportProgress("a", 100);
  EXPECT_EQ(c.Progress("a"), 0);
  bool answered = false;
  // The answer comes before Authenticate returns: no frame runs before it is checked.
  c.Authenticate([&](bool ok) { answered = ok; });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(c.IsAuthenticated());
  struct Step {
    // Kept progress is the highest report so far, held to 100: 40 counts, 20 is lower, 250 becomes
    // 100, and -5 and NaN change nothing.
    double report, kept;
  } steps[] = {{40, 40}, {20, 40}, {250, 100}, {-5, 100}, {std::nan(""), 100}};
  for (const Step& s : steps) {
    c.ReportProgress("a", s.report);
    EXPECT_EQ(c.Progress("a"), s.kept) << s.report;
  }
}

TEST_F(LocalServices, UnlocksOnceWithANoticeAndSurviveARestart) {
  Engine engine;
  HeadlessHost host;
  std::vector<std::string> unlocked;
  {
    LocalGameServices c = Client();
    c.onUnlocked = [&](const std::string& id) { unlocked.push_back(id); };
    c.Describe("beginner", "No More a Beginner");
    c.Authenticate(nullptr);
    c.ReportProgress("beginner", 100);
    // The notice is in the scene as soon as the report returns; no frame has run yet.
    ASSERT_NE(engine.FindByName("Notice"), nullptr);
    EXPECT_EQ(engine.FindByName("Notice")->Find("Text")->GetComponent<ui::Label>()->text, "No More a Beginner");
    c.ReportProgress("beginner", 100);
    EXPECT_EQ(unlocked, (std::vector<std::string>{"beginner"}));
  }
  // The first notice has to be gone by itself, or the last check could not tell it from a second
  // one.
  host.RunFor(5);
  EXPECT_EQ(engine.FindByName("Notice"), nullptr);
  LocalGameServices later = Client();
  later.onUnlocked = [&](const std::string& id) { unlocked.push_back(id); };
  later.Authenticate(nullptr);
  EXPECT_TRUE(later.Unlocked("beginner"));
  later.ReportProgress("beginner", 100);
  EXPECT_EQ(unlocked.size(), 1u);  // known from the file: no second notice
  EXPECT_EQ(engine.FindByName("Notice"), nullptr);
}

// Each damaged file is kept under a name of its own, never over an earlier one.
TEST_F(LocalServices, ADamagedFileIsReportedKeptAsideAndReplaced) {
  // Empty, not JSON, wrong outer type, another format number, text for a number, progress above
  // 100, and no achievements at all. A report of 250 is cut to 100, but a stored 400 counts as
  // damage.
  const char* damaged[] = {
      "",
      "{not json",
      "[1, 2]",
      "{\"format\": 7, \"achievements\": {}}",
      "{\"format\": 1, \"achievements\": {\"a\": \"full\"}}",
      "{\"format\": 1, \"achievements\": {\"a\": 400}}",
      "{\"format\": 1}",
  };
  int i = 0;
  for (const char* text : damaged) {
    Write(text);
    LogCapture log;
    LocalGameServices c = Client();
    c.Authenticate(nullptr);
    EXPECT_TRUE(log.Contains("is damaged")) << text;
    EXPECT_EQ(c.Progress("a"), 0) << text;
    c.ReportProgress("b", 50);
    // The replacement reads back cleanly.
    LogCapture again;
    LocalGameServices next = Client();
    next.Activate();
    EXPECT_FALSE(again.Contains("is damaged")) << text;
    EXPECT_EQ(next.Progress("b"), 50) << text;
    ++i;
    // Every damaged file so far is still there, with its bytes.
    for (int k = 0; k < i; ++k) {
      // The first copy has no number: k = 0 gives ".bad", k = 1 gives ".bad.1", up to ".bad.6".
      // The limit on kept copies must be at least seven for all of them to remain.
      std::string name = "achievements.json.bad" + (k ? "." + std::to_string(k) : std::string());
      std::ifstream in(dir / name, std::ios::binary);
      std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(in.is_open()) << name;
      EXPECT_EQ(kept, damaged[k]) << name;
    }
  }
}

// A link planted where the old builds wrote their temporary file, or where the
// kept copy goes, is never written through.
TEST_F(LocalServices, PlantedLinksAreNotFollowed) {
  const std::filesystem::path victim = dir / "victim";
  { std::ofstream(victim) << "keep"; }
  std::filesystem::create_symlink(victim, dir / "achievements.json.tmp");
  std::filesystem::create_symlink(victim, dir / "achievements.json.bad");
  Write("{not json");
  LocalGameServices c = Client();
  c.Authenticate(nullptr);
  c.ReportProgress("a", 100);
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep");
  // The link still holds the first name, so the damaged bytes went to the next number, ".bad.1".
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "achievements.json.bad"));
  std::ifstream kept(dir / "achievements.json.bad.1");
  std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(keptText, "{not json");
  LocalGameServices next = Client();
  next.Activate();
  EXPECT_TRUE(next.Unlocked("a"));
}

// A file that cannot be read is left as it is: no empty record over it.
TEST_F(LocalServices, AnUnreadableFileIsNeverWrittenOver) {
  Write("{\"format\": 1, \"achievements\": {\"a\": 100}}");
  // The hook returns an errno for the step it wants to fail and 0 for the others.
  files::readFault = [](files::ReadStep s) { return s == files::ReadStep::Open ? EACCES : 0; };
  LogCapture log;
  LocalGameServices c = Client();
  c.Authenticate(nullptr);
  // Cleared before the report, so the refusal to save comes from the earlier failed load and the
  // next client can read the file.
  files::readFault = nullptr;
  c.ReportProgress("b", 100);
  EXPECT_TRUE(log.Contains("cannot be read"));
  EXPECT_TRUE(log.Contains("Achievements not saved"));
  LocalGameServices next = Client();
  next.Activate();
  EXPECT_TRUE(next.Unlocked("a"));
  EXPECT_FALSE(next.Unlocked("b"));
}

TEST_F(LocalServices, AFolderThatCannotBeWrittenLosesTheRecordButNotTheGame) {
  std::filesystem::path file = dir / "blocked";
  { std::ofstream(file) << "a file where the folder should be"; }
  LocalGameServices c;
  // The folder path is a plain file, so nothing can be created beneath it.
  c.SetFolder(file);
  LogCapture log;
  c.Authenticate(nullptr);
  c.ReportProgress("a", 100);
  EXPECT_TRUE(log.Contains("Achievements not saved"));
  EXPECT_TRUE(c.Unlocked("a"));  // still known for the rest of the run
}

}  // namespace
}  // namespace gh
