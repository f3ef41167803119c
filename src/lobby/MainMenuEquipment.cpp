// Equipment: owned-turret selector, equipped slots, permanent upgrades,
// special powers and the gun tab.
#include "lobby/MainMenu.h"

namespace gh {

// Not built yet: the equipment screen comes with its own change.
void MainMenu::InitializeTurretEquipment() {}
void MainMenu::RefreshTurretEquipment(const std::string&) {}
void MainMenu::UpdateEquipmentDisplay() {}
void MainMenu::UpgradeTurretStats(int) {}
void MainMenu::SelectTurretSpecialPower(int) {}
void MainMenu::EquipTurret() {}
void MainMenu::UnequipTurret() {}
void MainMenu::InitializeSelectedTurrets() {}
void MainMenu::ButtonColorChangeOnClick(int) {}
void MainMenu::UpdateGunDisplay() {}
void MainMenu::EquipGun(int) {}

}  // namespace gh
