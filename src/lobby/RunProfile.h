#pragma once
#include <optional>
#include <vector>

#include "data/PlayerData.h"

namespace gh {

class MainMenu;
class Monster;

// The profile as the lobby last built it, held for the run of the
// application. The next lobby start takes it instead of reading the file back,
// so a save that failed loses nothing in memory (the next save tries again).
// While the lobby is away, the battle writes it to disk with what battles
// have added since: pending rewards, a card's unlocked level, the monsters
// met and the gun parts found. The lobby then applies those itself, once,
// on top of the record it left with, reaching the same profile.
class RunProfile {
 public:
  // The record the lobby has just built for saving.
  static void Keep(const PlayerData& record, const MainMenu& lobby);
  // The kept record for the profile at SaveSystem::Path(), if any.
  static const PlayerData* Get();
  // The kept record with what battles added since it was built.
  static std::optional<PlayerData> WithBattleResults();
  // Writes WithBattleResults() through SaveSystem. False when there is no
  // kept record (no lobby in this run) or the write failed.
  static bool SaveBattleResults();
  // The kept record is process-wide: dropped here, called by ResetRun().
  static void Forget();
};

}  // namespace gh
