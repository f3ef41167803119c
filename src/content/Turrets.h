#pragma once
#include <vector>

namespace gh {
class Turret;
}

namespace gh::content {

// The purchasable turret kinds, process-wide and stable. Their order is part of
// the save format (the file stores turrets by index): never reorder, only append.
const std::vector<Turret*>& TurretAssets();

}  // namespace gh::content
