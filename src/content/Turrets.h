#pragma once
#include <vector>

namespace gh {
class Turret;
}

namespace gh::content {

// The purchasable turret kinds: the run's copy of the authored ones, which the
// lobby upgrades in place. The pointers stay the same for the whole process.
// Their order is part of the save format (the file stores turrets by index):
// never reorder, only append.
const std::vector<Turret*>& TurretAssets();
// Puts every kind back to its authored values (ResetRun() calls it).
void ResetTurretAssets();

}  // namespace gh::content
