// `gridhold gen`: the real battle scene on the headless host, printed as JSON.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// An exitCode of -1 remains if the program could not be started, or did not exit normally.
struct CliRun {
  int exitCode = -1;
  std::string out, err;
};

// The command runs through a shell, which splits args and handles the redirection. popen carries
// one stream, so stdout comes through the pipe and stderr through a file. The pipe is read to its
// end before pclose, and the file after it, when the program has finished writing.
CliRun Gridhold(const std::string& args) {
  // One file per process and call: CTest runs these tests side by side.
  static int calls = 0;
  const std::string errFile = ::testing::TempDir() + "gen_command_stderr_" + std::to_string(::getpid()) + "_" +
                              std::to_string(++calls) + ".txt";
  const std::string cmd = std::string(GRIDHOLD_BINARY) + " " + args + " 2>" + errFile;
  CliRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  // pclose returns a wait status with the exit code packed inside; comparing it directly with 2
  // would not work.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* e = fopen(errFile.c_str(), "r")) {
    while ((n = fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    fclose(e);
  }
  std::remove(errFile.c_str());
  return r;
}

TEST(GenCommand, PrintsTheGeneratedFieldAsOneJsonDocument) {
  const CliRun r = Gridhold("gen --card 1 --difficulty 1 --level 2-4 --seed 3 --json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  for (const char* key : {"width", "height", "xScale", "yScale", "units", "fill", "endPoints", "spawnPoints",
                          "capturePoint", "playerPosFill", "frames", "restarts", "progress"})
    EXPECT_TRUE(j.contains(key)) << key;
  // Main level 2 reaches 4 cells to each side of the tower, which makes 9 across and 81 in total.
  EXPECT_EQ(j["width"], 4);
  EXPECT_EQ(j["xScale"], 9);
  EXPECT_EQ(j["progress"], 1.0);
  const int total = j["xScale"].get<int>() * j["yScale"].get<int>();
  std::set<std::pair<int, int>> cells;
  for (const auto& u : j["units"]) {
    for (const char* key : {"x", "z", "tileType", "tileAngle", "name", "dir"}) EXPECT_TRUE(u.contains(key)) << key;
    cells.insert({u["x"].get<int>(), u["z"].get<int>()});
  }
  for (const auto& f : j["fill"]) {
    cells.insert({f["x"].get<int>(), f["z"].get<int>()});
    EXPECT_GE(f["template"].get<int>(), 0);
    EXPECT_LE(f["template"].get<int>(), 10);
  }
  // The two checks work together. The sum counts records and the set counts distinct cells: one
  // cell listed twice and another left out would still sum to 81, but leave 80 in the set.
  EXPECT_EQ(j["units"].size() + j["fill"].size(), static_cast<size_t>(total));
  EXPECT_EQ(cells.size(), static_cast<size_t>(total));
  EXPECT_EQ(j["capturePoint"], nlohmann::json::array({0, 0}));
  EXPECT_EQ(j["spawnPoints"], j["endPoints"]);
  // One road step per frame at least: a road of n tiles takes n - 1 frames or more.
  EXPECT_GE(j["frames"].get<int>(), static_cast<int>(j["units"].size()) - 1);
}

TEST(GenCommand, TheSameSeedGivesTheSameField) {
  const CliRun a = Gridhold("gen --card 2 --difficulty 2 --level 5-9 --seed 42 --json");
  const CliRun b = Gridhold("gen --card 2 --difficulty 2 --level 5-9 --seed 42 --json");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // A different seed has to change the output, or a program that ignored --seed would pass the
  // comparison above.
  const CliRun c = Gridhold("gen --card 2 --difficulty 2 --level 5-9 --seed 43 --json");
  EXPECT_NE(a.out, c.out);
}

TEST(GenCommand, WithoutJsonItDrawsTheField) {
  const CliRun r = Gridhold("gen --card 0 --difficulty 0 --level 1-1 --seed 1");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Field 7 x 7"), std::string::npos) << r.out;
  int rows = 0;
  for (char ch : r.out) rows += ch == '\n';
  // One heading line and seven rows for the 7 x 7 field.
  EXPECT_EQ(rows, 8);
}

TEST(GenCommand, BadArgumentsAreNamedAndExitWith2) {
  // Each command has one bad option, and the value is the name its message must contain. Levels
  // 6-1 and 1-11 have the right form but are out of range; "one" lacks the form.
  const std::map<std::string, std::string> cases = {
      {"gen --card 3 --difficulty 0 --level 1-1", "--card"},
      {"gen --card 0 --difficulty -1 --level 1-1", "--difficulty"},
      {"gen --card 0 --difficulty 0 --level 6-1", "--level"},
      {"gen --card 0 --difficulty 0 --level 1-11", "--level"},
      {"gen --card 0 --difficulty 0 --level one", "--level"},
      {"gen --card 0 --difficulty 0 --level 1-1 --seed x", "--seed"},
  };
  for (const auto& [args, name] : cases) {
    const CliRun r = Gridhold(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find(name), std::string::npos) << args << ": " << r.err;
    // One newline means a single line of error, and stdout stays empty so that a reader of the
    // JSON gets no partial document.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
}

}  // namespace
