#pragma once
#include <array>
#include <optional>
#include <vector>

#include "platform/clock.h"

namespace gh {

class CashAndExp;
class Card;
class Monster;
class Turret;

// The lobby. The statics outlive the lobby scene: the battle reads and extends
// them while the lobby is unloaded.
class MainMenu {
 public:
  static constexpr int kGunParts = 14;
  static constexpr int kGuns = 3;
  static constexpr int kNoGun = 3;

  CashAndExp* cashAndExp = nullptr;
  // Every monster definition in a fixed order; the save file stores indexes into it.
  std::vector<Monster*> monsters;
  // Monster kinds met in battle, in the order first met. Loading fills it only
  // while it is empty, so the kinds met since the last save stay.
  static inline std::vector<Monster*> seenMonsters;
  // Every turret definition in a fixed order; the save file stores indexes into it.
  std::vector<Turret*> purchasableTurrets;
  std::vector<Turret*> ownedTurrets;
  static inline std::vector<Turret*> equippedTurrets;
  static inline int SELECTED_GUN_INDEX = kNoGun;
  // Absent until the first lobby start of the run creates the counters.
  static inline std::optional<std::array<int, kGunParts>> gunPartsOwned;
  std::array<bool, kGuns> gunsUnlocked{};
  DateTime rewardCollectedDateTime;
  // The mode selection's three cards (grasslands, snowlands, dunes).
  std::array<Card*, 3> cards{};
};

// Puts `lobby` and the process-wide lobby state into the state a brand-new
// player's lobby reaches at start-up with no save file: the holder's starting
// cash, experience and level, no seen monsters, no owned or equipped turrets,
// no gun, 14 zero gun-part counters, the reward never collected. The turret and
// card assets are taken as they are.
void SetUpNewPlayerLobby(MainMenu& lobby, CashAndExp& holder, std::vector<Turret*> turrets,
                         std::vector<Monster*> monsters, const std::array<Card*, 3>& cards);

}  // namespace gh
