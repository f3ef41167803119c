/*
 * Keeps reported failures in process-wide state until Clear, while Report also sends each one to
 * the log and an on-screen alert.
 */
#include "platform/problems.h"

#include "platform/log.h"
#include "platform/ui/notice.h"

namespace gh::problems {
namespace {
std::vector<std::string> g_lines;
bool g_saveFailed = false;
}  // namespace

void Report(Kind kind, const std::string& title, const std::string& text, const std::string& line) {
  Log(line);
  g_lines.push_back(line);
  // Sticks until Clear, whatever kinds are reported later.
  if (kind == Kind::NotSaved) g_saveFailed = true;
  ui::ShowAlert(title, text);
}

const std::vector<std::string>& Lines() { return g_lines; }
bool SaveFailed() { return g_saveFailed; }

void Clear() {
  g_lines.clear();
  g_saveFailed = false;
}

}  // namespace gh::problems
