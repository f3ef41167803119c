#pragma once
// Pictures of the game's 3D bodies for the lobby's screens, drawn from the
// very models the battle shows: one per turret kind, monster kind and gun.
// Each is registered on first use and drawn when an image first shows it.
#include "platform/prefab.h"

namespace gh::content {

// Kind numbers as in the turret list; an unknown kind gives an empty sprite.
Sprite TurretPicture(int kind);
// Monster index as in the monster list (book order).
Sprite MonsterPicture(int index);
// Gun index 0..2.
Sprite GunPicture(int gun);
Sprite TowerPicture();

}  // namespace gh::content
