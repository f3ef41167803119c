#include "platform/files.h"

#include <cstdlib>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace gh::files {
namespace {
std::filesystem::path g_dir;

#ifdef __EMSCRIPTEN__
// One copy to IndexedDB at a time; a save during a copy asks for one more.
// JavaScript: the formatter leaves it as written.
// clang-format off
EM_JS(void, GhSyncDataFolder, (), {
  var s = Module.ghDataSync || (Module.ghDataSync = {busy: false, again: false, done: 0, failed: 0});
  if (s.busy) { s.again = true; return; }
  s.busy = true;
  FS.syncfs(false, function(err) {
    s.busy = false;
    if (err) { s.failed++; console.warn("Saving to the browser's storage failed: " + err); }
    else s.done++;
    if (s.again) { s.again = false; _gh_sync_data_folder_again(); }
  });
});
// clang-format on
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void gh_sync_data_folder_again() { GhSyncDataFolder(); }
void PersistentDataWritten() { GhSyncDataFolder(); }
#else
void PersistentDataWritten() {}
#endif

void SetPersistentDataPath(const std::filesystem::path& dir) { g_dir = dir; }

std::filesystem::path PersistentDataPath() {
  if (g_dir.empty()) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) g_dir = std::filesystem::path(xdg) / "gridhold";
    else if (const char* home = std::getenv("HOME"); home && *home)
      g_dir = std::filesystem::path(home) / ".local/share/gridhold";
    else g_dir = std::filesystem::current_path() / "gridhold-data";
  }
  std::error_code ec;
  std::filesystem::create_directories(g_dir, ec);
  return g_dir;
}

}  // namespace gh::files
