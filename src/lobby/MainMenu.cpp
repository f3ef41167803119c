/*
 * Links a lobby and its cash holder to each other, takes over the asset lists and empties the
 * player's state, both the instance's members and the process-wide statics.
 */
#include "lobby/MainMenu.h"

#include "lobby/CashAndExp.h"

namespace gh {

void SetUpNewPlayerLobby(MainMenu& lobby, CashAndExp& holder, std::vector<Turret*> turrets,
                         std::vector<Monster*> monsters, const std::array<Card*, 3>& cards) {
  lobby.cashAndExp = &holder;
  holder.mainMenu = &lobby;
  lobby.purchasableTurrets = std::move(turrets);
  lobby.monsters = std::move(monsters);
  lobby.cards = cards;
  lobby.rewardCollectedDateTime = DateTime::MinValue();
  MainMenu::seenMonsters.clear();
  lobby.ownedTurrets.clear();
  MainMenu::equippedTurrets.clear();
  MainMenu::SELECTED_GUN_INDEX = MainMenu::kNoGun;
  lobby.gunsUnlocked = {};
  // Creates the counters if absent; a save record cannot be completed without them.
  MainMenu::gunPartsOwned.emplace();
  MainMenu::gunPartsOwned->fill(0);
}

}  // namespace gh
