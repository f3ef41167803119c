#include "defenders/TurretSpawn.h"

#include "platform/physics.h"

namespace gh {

// The menu's placement and panel logic arrives with the turrets.
void TurretSpawn::TurretSpawnClicked() { turretSpawnClicked = true; }
void TurretSpawn::SpawnUI(const RaycastHit& hit) { point = hit.point; }
void TurretSpawn::SpawnTurret(int) {}
void TurretSpawn::TurretStats(TurretController* controller) { turret = controller; }
void TurretSpawn::TurretOptions(int) {}
void TurretSpawn::TurnOffTurretUI() {
  if (turretSelectUI) turretSelectUI->SetActive(false);
  if (turretStatsUI) turretStatsUI->SetActive(false);
}
bool TurretSpawn::menuShown() const {
  return (turretSelectUI && turretSelectUI->activeSelf()) || (turretStatsUI && turretStatsUI->activeSelf());
}

}  // namespace gh
