/*
 * Stores where the guided first steps stand as a small JSON object and reads it back. The three
 * Save methods replace the file through Write with a stage name, and for the lobby a step number;
 * Load turns that text back into a State through Parse. A missing, unreadable or damaged file
 * yields the default State, so the caller sees nothing to resume. What calls share is keepOff,
 * which Load sets and Write obeys.
 */
#include "data/TutorialRecord.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/SaveSystem.h"
#include "platform/log.h"
#include "platform/safe_file.h"
#include "platform/ui/notice.h"

namespace gh {
namespace {

constexpr uintmax_t kMaxFileSize = 4u << 10;
constexpr int kLastLobbyStep = 9;
// A damaged file no copy could be kept of is never written over.
bool keepOff = false;

// Why the text is not a record of ours, or empty when it is.
std::string Parse(const std::string& text, TutorialRecord::State* out) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not JSON";
  if (!doc.is_object()) return "not an object";
  auto stage = doc.find("stage");
  if (stage == doc.end() || !stage->is_string()) return "no stage";
  // Leaves out at its defaults, so a finished record reads the same as having no file.
  if (*stage == "finished") return "";
  if (*stage == "battle") {
    out->stage = TutorialRecord::Stage::Battle;
    return "";
  }
  if (*stage != "lobby") return "an unknown stage";
  auto step = doc.find("lobbyStep");
  if (step == doc.end() || !step->is_number_integer()) return "no lobby step";
  const int v = step->get<int>();
  if (v < 1 || v > kLastLobbyStep) return "a lobby step outside 1..9";
  // Filled in once the step has passed its checks, so a refused record leaves out unchanged.
  out->stage = TutorialRecord::Stage::Lobby;
  out->lobbyStep = v;
  return "";
}

bool Write(const nlohmann::json& doc) {
  if (keepOff) return false;
  std::string error;
  if (!files::WriteFile(TutorialRecord::Path(), doc.dump() + "\n", &error)) {
    Log("Error occured while writing " + TutorialRecord::Path().string() + ": " + error);
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path TutorialRecord::Path() { return SaveSystem::Path().parent_path() / kFileName; }

TutorialRecord::State TutorialRecord::Load() {
  const std::filesystem::path file = Path();
  files::RemoveLeftovers(file);
  std::vector<uint8_t> bytes;
  std::string why;
  switch (files::ReadFile(file, kMaxFileSize, &bytes, &why)) {
    case files::ReadResult::Missing: return {};
    case files::ReadResult::Unreadable:
      Log("Guided steps file " + file.string() + " cannot be read (" + why + ")");
      return {};
    case files::ReadResult::Ok: {
      State read;
      why = Parse(std::string(bytes.begin(), bytes.end()), &read);
      if (why.empty()) return read;
      break;
    }
    case files::ReadResult::Empty: why = "empty"; break;
    case files::ReadResult::Damaged: break;
  }
  std::filesystem::path aside;
  std::string keepWhy;
  if (!files::KeepAside(file, bytes, &aside, &keepWhy)) {
    // From here the Save methods return false until ResetProcessState, so the damaged original
    // stays in place.
    keepOff = true;
    Log("Guided steps file " + file.string() + " is damaged (" + why + "); could not keep a copy (" + keepWhy + ")");
    return {};
  }
  Log("Guided steps file " + file.string() + " is damaged (" + why + "); kept as " + aside.filename().string());
  ui::ShowNotice("Guided steps skipped",
                 "Where you were in the guided first steps could not be read; the old file is kept as " +
                     aside.filename().string() + ".");
  return {};
}

void TutorialRecord::ResetProcessState() { keepOff = false; }

// Pass a step from 1 to 9: Parse refuses 0 or 10, and Load would then handle the file as damaged.
bool TutorialRecord::SaveLobbyStep(int step) { return Write({{"stage", "lobby"}, {"lobbyStep", step}}); }

bool TutorialRecord::SaveBattleToCome() { return Write({{"stage", "battle"}}); }

bool TutorialRecord::SaveFinished() { return Write({{"stage", "finished"}}); }

}  // namespace gh
