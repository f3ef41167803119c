#include "data/SaveSystem.h"

#include "data/PlayerData.h"
#include "platform/log.h"

namespace gh {

// The lobby's side of saving; the file side is in SaveFile.cpp.
void SaveSystem::SaveInfo(const MainMenu& lobby) {
  if (SavingBlocked()) {
    Log("Save skipped: " + Path().string() + " could not be read at start; not saving over it");
    return;
  }
  PlayerData record;
  if (!PlayerData::Build(lobby, record)) {
    // Half a record would wipe what the old file knows.
    Log("Save skipped: the record is incomplete, " + Path().string() + " is kept");
    return;
  }
  std::string error;
  if (!WriteRecord(Path(), record, &error))
    Log("Error occured while writing " + Path().string() + ": " + error + "; the previous file is kept");
}

}  // namespace gh
