#include "data/SaveSystem.h"

#include "data/PlayerData.h"
#include "lobby/RunProfile.h"
#include "platform/log.h"
#include "platform/problems.h"

namespace gh {

// The lobby's side of saving; the file side is in SaveFile.cpp.
bool SaveSystem::SaveInfo(const MainMenu& lobby) {
  PlayerData record;
  if (!PlayerData::Build(lobby, record)) {
    // Half a record would wipe what the old file knows.
    problems::Report(problems::Kind::NotSaved, "Progress not saved",
                     "Your progress could not be gathered in full; the previous save is kept.",
                     "Save skipped: the record is incomplete, " + Path().string() + " is kept");
    return false;
  }
  // Whether or not the file takes it, this is the player's profile now.
  RunProfile::Keep(record, lobby);
  return SaveRecord(record);
}

bool SaveSystem::SaveRecord(const PlayerData& record) {
  if (SavingBlocked()) {
    problems::Report(problems::Kind::NotSaved, "Progress not saved",
                     "Your saved progress could not be read at start, so it is not saved over.",
                     "Save skipped: " + Path().string() + " could not be read at start; not saving over it");
    return false;
  }
  std::string error;
  if (!WriteRecord(Path(), record, &error)) {
    problems::Report(problems::Kind::NotSaved, "Progress not saved",
                     "Your progress could not be saved (" + error + "). The previous save is kept.",
                     "Error occured while writing " + Path().string() + ": " + error + "; the previous file is kept");
    return false;
  }
  return true;
}

}  // namespace gh
