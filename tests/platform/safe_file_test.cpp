// The writer and the kept copies every file of the game goes through: what
// someone (or an earlier run) left in the folder never costs a kept copy or
// blocks the next one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/safe_file.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "gridhold-safefile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = dir / "thing.json";
  }
  void TearDown() override {
    files::failAt = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Plain files under kept names, with what they hold.
  std::map<std::string, std::string> Kept() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("thing.json.bad", 0) == 0 && fs::is_regular_file(fs::symlink_status(e.path())))
        out[name] = Read(e.path());
    }
    return out;
  }
  // Keeps `count` damaged files, "damaged 0", "damaged 1", ...
  void KeepDamaged(int count) {
    for (int i = 0; i < count; ++i) {
      Put(file, "damaged " + std::to_string(i));
      std::string why;
      ASSERT_TRUE(files::KeepAside(file, {}, nullptr, &why)) << i << ": " << why;
      EXPECT_FALSE(fs::exists(file));
    }
  }
  static std::set<std::string> Values(const std::map<std::string, std::string>& m) {
    std::set<std::string> out;
    for (const auto& [k, v] : m) out.insert(v);
    return out;
  }
  fs::path dir, file;
};

// Whatever sits under a kept name already, the newest copies are the ones kept,
// as many as the bound allows, each with its bytes.
TEST_F(SafeFile, WhatSitsUnderAKeptNameNeverCostsACopy) {
  struct Case {
    const char* name;
    const char* planted;  // under a kept name before the first copy
    bool folder;
  } cases[] = {
      {"nothing", nullptr, false},
      {"a folder at the first name", "thing.json.bad", true},
      {"a folder further on", "thing.json.bad.4", true},
      {"a link", "thing.json.bad.2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.planted && c.folder) fs::create_directory(dir / c.planted);
    if (c.planted && !c.folder) fs::create_symlink(dir / "elsewhere", dir / c.planted);
    const int n = files::kKeptCopies;
    KeepDamaged(n + 3);
    std::set<std::string> newest;
    for (int i = 3; i < n + 3; ++i) newest.insert("damaged " + std::to_string(i));
    EXPECT_EQ(Values(Kept()), newest);
    if (c.planted) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(dir / c.planted)));
    }
  }
}

// A copy under the last number there is (an old run, or planted) does not block
// the next ones, and the one just kept is never the one dropped.
TEST_F(SafeFile, TheLastNumberDoesNotBlockLaterCopies) {
  Put(dir / "thing.json.bad.999999999", "planted");
  KeepDamaged(files::kKeptCopies + 2);
  const auto kept = Kept();
  EXPECT_EQ(kept.size(), static_cast<size_t>(files::kKeptCopies));
  EXPECT_EQ(Values(kept).count("damaged " + std::to_string(files::kKeptCopies + 1)), 1u);
  EXPECT_EQ(Values(kept).count("planted"), 0u);  // the oldest went first
}

// A write that fails at any step leaves the old file as it was and no
// temporary file behind; one that succeeds leaves exactly its bytes.
TEST_F(SafeFile, AFailedWriteLeavesTheOldFile) {
  Put(file, "old");
  for (auto step :
       {files::WriteStep::Create, files::WriteStep::Write, files::WriteStep::Flush, files::WriteStep::Rename}) {
    files::failAt = [step](files::WriteStep s) { return s == step; };
    std::string error;
    EXPECT_FALSE(files::WriteFile(file, std::string_view("new"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  files::failAt = nullptr;
  std::string error;
  EXPECT_TRUE(files::WriteFile(file, std::string_view("new"), &error)) << error;
  EXPECT_EQ(Read(file), "new");
  // Without replacing, an existing file is refused and kept.
  EXPECT_FALSE(files::WriteFile(file, std::string_view("newer"), &error, true));
  EXPECT_EQ(Read(file), "new");
}

// A file system entry that only looks like a folder to write in (a kernel
// file) or a folder that is not there: the failure is told.
TEST_F(SafeFile, UnwritablePlacesAreReported) {
  for (const fs::path& p : {fs::path("/proc/version"), dir / "missing" / "x.png", fs::path("/proc/self/x")}) {
    std::string error;
    EXPECT_FALSE(files::WriteFile(p, std::string_view("x"), &error)) << p;
    EXPECT_FALSE(error.empty()) << p;
  }
}

}  // namespace
}  // namespace gh
