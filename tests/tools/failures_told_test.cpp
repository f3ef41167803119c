// The real binary: a bad argument is named and exits 2, a failure to write or
// save is told on stderr and exits 1, never a silent 0.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "../data/Processes.h"

namespace gh::test {
namespace {

namespace fs = std::filesystem;

// A folder of its own: other runs of the suite may share the machine.
fs::path Scratch(const std::string& name) {
  std::string pattern = (fs::temp_directory_path() / ("gridhold-failures-" + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

struct Case {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the case's scratch folder
  int exitCode;
  const char* says;  // on stderr
};

TEST(FailuresTold, BadArgumentsAndFailedWrites) {
  const Case cases[] = {
      {"EmptyCard", {"sim", "--card", ""}, 2, "--card: must be 0, 1 or 2 (got '')"},
      {"EmptyDifficulty", {"gen", "--difficulty", ""}, 2, "--difficulty: must be 0, 1 or 2 (got '')"},
      {"CardThree", {"sim", "--card", "3"}, 2, "--card: must be 0, 1 or 2 (got '3')"},
      {"EmptyDataDir", {"sim", "--scene", "lobby", "--data-dir", ""}, 2, "--data-dir: must name a folder"},
      {"EmptyCareerDataDir", {"career", "--data-dir", ""}, 2, "--data-dir: must name a folder"},
      {"BalanceLastSeed",
       {"balance", "--seed", "18446744073709551615", "--seeds", "0"},
       2,
       "--seeds must be from 1 to 100"},
      {"BalanceSeedPastTheLast", {"balance", "--seed", "18446744073709551616"}, 2, "--seed: must be a whole number"},
      {"BenchRecordNowhere",
       {"bench", "--only", "save", "--record", "/proc/version"},
       1,
       "gridhold: --record: cannot write '/proc/version'"},
      {"ShotIntoTheKernel", {"shot", "--scene", "lobby", "--out", "/proc/version"}, 1, "cannot render '/proc/version'"},
      // A folder where the profile should be: it cannot be read, so it is not saved over.
      {"ProfileNotSaved", {"sim", "--scene", "lobby", "--until", "1", "--data-dir", "@"}, 1, "Save skipped: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Scratch(c.name);
    fs::create_directories(dir / "player.save");
    std::vector<std::string> argv{Gridhold()};
    for (const std::string& a : c.args) argv.push_back(a == "@" ? dir.string() : a);
    const Ran r = RunProgram(argv, dir);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(dir / "player.save"));
    fs::remove_all(dir);
  }
}

// A picture taken from a script run that draws nothing says so, and how to get one.
TEST(FailuresTold, AShotInASimScriptSaysWhy) {
  const fs::path dir = Scratch("SimShot");
  { std::ofstream(dir / "s.script") << "wait 0.5\nshot " << (dir / "x.png").string() << "\n"; }
  const Ran r = RunProgram({Gridhold(), "sim", "--scene", "lobby", "--script", (dir / "s.script").string(),
                            "--data-dir", (dir / "data").string()},
                           dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("sim draws nothing"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  fs::remove_all(dir);
}

// Names from a damaged file reach the terminal escaped, never as raw control bytes.
TEST(FailuresTold, ControlBytesFromAFileAreEscaped) {
  const fs::path dir = Scratch("ControlBytes");
  std::vector<uint8_t> b = {0,  1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1,   0,   0,   0,   0,   0,   0,    0,  // header
                            12, 2, 0, 0, 0, 3,    'L',  'i',  'b',                                          // library
                            5,  1, 0, 0, 0, 10,   0x1b, '[',  '3',  '1', 'm', 'E', 'v', 'i', 'l', 0x07, 0,
                            0,  0, 0, 2, 0, 0,    0,  // no members, library 2
                            11};
  {
    std::ofstream out(dir / "p.save", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  const Ran r = RunProgram({Gridhold(), "save", "dump", (dir / "p.save").string()}, dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("\\x1b[31mEvil\\x07"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.err.find('\x07'), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gh::test
