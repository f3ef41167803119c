// Linked into every test program: before any test runs, the persistent data
// folder (and that of every program a test starts) moves to a scratch folder,
// so no test can touch the player's real profile.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

struct ScratchDataHome {
  std::filesystem::path dir;
  ScratchDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gridhold-test-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch data folder");
    dir = pattern;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    // Test files under fixed names in the system's temp folder would collide
    // with a second test run on the same machine: each run gets its own.
    std::filesystem::create_directory(dir / "tmp");
    setenv("TEST_TMPDIR", (dir / "tmp").c_str(), 1);
  }
  ~ScratchDataHome() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const ScratchDataHome scratch;

}  // namespace
