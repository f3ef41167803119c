#include "platform/files.h"

#include <cstdlib>
#include <system_error>

namespace gh::files {
namespace {
std::filesystem::path g_dir;
}

void SetPersistentDataPath(const std::filesystem::path& dir) { g_dir = dir; }

std::filesystem::path PersistentDataPath() {
  if (g_dir.empty()) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      g_dir = std::filesystem::path(xdg) / "gridhold";
    else if (const char* home = std::getenv("HOME"); home && *home)
      g_dir = std::filesystem::path(home) / ".local/share/gridhold";
    else
      g_dir = std::filesystem::current_path() / "gridhold-data";
  }
  std::error_code ec;
  std::filesystem::create_directories(g_dir, ec);
  return g_dir;
}

}  // namespace gh::files
