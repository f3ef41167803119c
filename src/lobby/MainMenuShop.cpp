// The turret shop: one entry per purchasable turret, locks, the detail panel
// and buying.
#include "lobby/MainMenu.h"

namespace gh {

// Not built yet: the shop screen comes with its own change.
void MainMenu::InitializeShop() {}
void MainMenu::ExpandTurretShop(int) {}
void MainMenu::TweenPositionsWhenOpened() {}
void MainMenu::TweenPositionsWhenClosed() {}
void MainMenu::TurnOnDisplayInfo() {}
void MainMenu::PurchaseTurret() {}

}  // namespace gh
