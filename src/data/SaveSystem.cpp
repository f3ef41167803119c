/*
 * Saves a finished profile record: it refuses while the current path is blocked, otherwise hands
 * the record to WriteRecord, and reports either failure as a problem.
 */
#include "data/SaveSystem.h"

#include "data/PlayerData.h"
#include "platform/log.h"
#include "platform/problems.h"

namespace gh {

bool SaveSystem::SaveRecord(const PlayerData& record) {
  if (SavingBlocked()) {
    problems::Report(problems::Kind::NotSaved, "Progress not saved",
                     "Your saved progress could not be read at start, so it is not saved over.",
                     "Save skipped: " + Path().string() + " could not be read at start; not saving over it");
    return false;
  }
  std::string error;
  // A failed write leaves `blocked_` as it was, so the next call tries again.
  if (!WriteRecord(Path(), record, &error)) {
    problems::Report(problems::Kind::NotSaved, "Progress not saved",
                     "Your progress could not be saved (" + error + "). The previous save is kept.",
                     "Error occured while writing " + Path().string() + ": " + error + "; the previous file is kept");
    return false;
  }
  return true;
}

}  // namespace gh
