#include "tools/LobbyPlayer.h"

#include <algorithm>
#include <string>

#include "data/Monster.h"
#include "content/HeroGuns.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MainMenu.h"
#include "lobby/TurretUpgrade.h"

namespace gh {
namespace {

const char* const kStatNames[TurretUpgrade::kStats] = {"speed",      "range",      "damage",
                                                       "speed rate", "range rate", "damage rate"};

bool HitsAir(const Turret* t) { return t->targetType != Turret::TargetType::Ground; }
bool HitsGround(const Turret* t) { return t->targetType != Turret::TargetType::Air; }

// Firepower a turret brings to a battle for its coins, as the battle player
// weighs it (arcing shells miss some).
float ValuePerCoin(const Turret* t) {
  return t->AttackSpeed() * t->AttackDamage() * (t->ARC() ? 0.75f : 1.0f) / std::max(1, t->COST());
}

int PlayerLevel(const MainMenu& lobby) { return lobby.cashAndExp ? lobby.cashAndExp->PlayerLVL() : 1; }

bool Owns(const MainMenu& lobby, const Turret* t) {
  return std::find(lobby.ownedTurrets.begin(), lobby.ownedTurrets.end(), t) != lobby.ownedTurrets.end();
}

}  // namespace

// The monster book: a page per kind met, each saying how it moves.
bool FlyersMet() {
  return std::any_of(MainMenu::seenMonsters.begin(), MainMenu::seenMonsters.end(),
                     [](const Monster* m) { return m && m->unitType == Monster::UnitType::Air; });
}

int LobbyPlayer::Cash(const MainMenu& lobby) const { return lobby.cashAndExp ? lobby.cashAndExp->PlayerCash() : 0; }

// The selector shows owned turret k as its item k.
bool LobbyPlayer::Select(MainMenu& lobby, const Turret* t) {
  auto it = std::find(lobby.ownedTurrets.begin(), lobby.ownedTurrets.end(), t);
  if (it == lobby.ownedTurrets.end() || !lobby.turretSelector) return false;
  lobby.turretSelector->Select(static_cast<int>(it - lobby.ownedTurrets.begin()));
  return true;
}

std::vector<std::string> LobbyPlayer::Shop(MainMenu& lobby) {
  std::vector<std::string> bought;
  const bool flyersSoon = FlyersMet();
  Buy(lobby, flyersSoon, bought);
  Equip(lobby, bought);
  // Keep cash for the next kind the shop will open soon, a sky gun first
  // once flyers have been met.
  bool ownsSky = std::any_of(lobby.ownedTurrets.begin(), lobby.ownedTurrets.end(), HitsAir);
  int reserve = 0;
  for (int pass = 0; pass < 2 && reserve == 0; ++pass)
    for (const Turret* t : lobby.purchasableTurrets)
      if (!Owns(lobby, t) && t->UnlockableLevel() <= PlayerLevel(lobby) + 2 &&
          (pass == 1 || (flyersSoon && !ownsSky && HitsAir(t)))) {
        reserve = t->PurchasePrice();
        break;
      }
  Upgrade(lobby, reserve, bought);
  Powers(lobby, bought);
  Guns(lobby, bought);
  return bought;
}

// The workshop opens at player level 50: every gun whose parts are all there
// is assembled, and the hero carries the one with the most damage per second,
// a ground gun before the sky gun (most monsters walk).
void LobbyPlayer::Guns(MainMenu& lobby, std::vector<std::string>& bought) {
  if (PlayerLevel(lobby) < 50) return;
  const auto& guns = content::HeroGuns();
  for (int g = 0; g < MainMenu::kGuns; ++g) {
    if (lobby.gunsUnlocked[g] || !MainMenu::gunPartsOwned) continue;
    bool all = true;
    for (int kind : MainMenu::GunPartKinds()[g]) all &= (*MainMenu::gunPartsOwned)[kind] >= 1;
    if (!all) continue;
    lobby.UnlockGun(g);
    if (lobby.gunsUnlocked[g]) bought.push_back(std::string("unlock ") + guns[g].name);
  }
  int best = -1;
  float bestValue = 0;
  for (int g = 0; g < MainMenu::kGuns; ++g) {
    if (!lobby.gunsUnlocked[g]) continue;
    float value = guns[g].attackSpeed * guns[g].damage * (std::string(guns[g].hits) == "Ground" ? 2.0f : 1.0f);
    if (value > bestValue) best = g, bestValue = value;
  }
  if (best >= 0 && MainMenu::SELECTED_GUN_INDEX != best) {
    lobby.EquipGun(best);
    if (MainMenu::SELECTED_GUN_INDEX == best) bought.push_back(std::string("carry ") + guns[best].name);
  }
}

// The shop's entries in order, each stronger than the one before; a sky gun
// comes first once flyers have been met and none is owned.
void LobbyPlayer::Buy(MainMenu& lobby, bool flyersSoon, std::vector<std::string>& bought) {
  for (int round = 0; round < 2; ++round) {
    bool ownsSky = std::any_of(lobby.ownedTurrets.begin(), lobby.ownedTurrets.end(), HitsAir);
    bool ownsGround = std::any_of(lobby.ownedTurrets.begin(), lobby.ownedTurrets.end(), HitsGround);
    for (size_t i = 0; i < lobby.purchasableTurrets.size(); ++i) {
      const Turret* t = lobby.purchasableTurrets[i];
      if (Owns(lobby, t) || t->UnlockableLevel() > PlayerLevel(lobby)) continue;
      bool wanted = round == 1 || (!ownsGround && HitsGround(t)) || (flyersSoon && !ownsSky && HitsAir(t));
      if (!wanted || Cash(lobby) < t->PurchasePrice()) continue;
      int before = Cash(lobby);
      lobby.ExpandTurretShop(static_cast<int>(i));
      lobby.PurchaseTurret();
      if (lobby.currentSelected) lobby.ExpandTurretShop(static_cast<int>(i));  // close the entry again
      if (Owns(lobby, t)) {
        spent_ += before - Cash(lobby);
        bought.push_back("buy " + t->name);
      }
    }
  }
}

// The five with the most firepower per coin, with a sky gun among them.
void LobbyPlayer::Equip(MainMenu& lobby, std::vector<std::string>& bought) {
  std::vector<Turret*> pick = lobby.ownedTurrets;
  std::stable_sort(pick.begin(), pick.end(),
                   [](const Turret* a, const Turret* b) { return ValuePerCoin(a) > ValuePerCoin(b); });
  if (pick.size() > MainMenu::kEquipSlots) {
    auto sky = std::find_if(pick.begin(), pick.end(), HitsAir);
    if (sky != pick.end() && sky - pick.begin() >= MainMenu::kEquipSlots)
      std::rotate(pick.begin() + MainMenu::kEquipSlots - 1, sky, sky + 1);
    pick.resize(MainMenu::kEquipSlots);
  }
  std::vector<Turret*> now = MainMenu::equippedTurrets;
  std::vector<Turret*> sortedNow = now, sortedPick = pick;
  std::sort(sortedNow.begin(), sortedNow.end());
  std::sort(sortedPick.begin(), sortedPick.end());
  if (sortedNow == sortedPick) return;
  while (!MainMenu::equippedTurrets.empty()) lobby.UnequipTurret();
  for (Turret* t : pick)
    if (Select(lobby, t)) {
      lobby.EquipTurret();
      bought.push_back("equip " + t->name);
    }
}

// Level-ups of speed, damage and range by firepower gained per cash, each
// weighed by how much of the turret's own firepower it adds.
void LobbyPlayer::Upgrade(MainMenu& lobby, int reserve, std::vector<std::string>& bought) {
  for (int guard = 0; guard < 200; ++guard) {
    Turret* best = nullptr;
    int bestStat = -1, bestPrice = 0;
    float bestValue = 0;
    for (Turret* t : MainMenu::equippedTurrets) {
      for (int stat : {0, 1, 2, 5, 3}) {
        float step = lobby.UpgradeStep(*t, stat);
        int price = TurretUpgrade::Price(stat, TurretUpgrade::Count(*t, stat, step));
        float gain = 0;
        switch (stat) {
          case 0: gain = step / std::max(0.01f, t->AttackSpeed()); break;
          case 1: gain = 0.5f * step / std::max(1.0f, t->AttackRange()); break;
          case 2: gain = step / std::max(0.01f, t->AttackDamage()); break;
          case 3: gain = 0.3f * step / std::max(0.01f, t->AttackSpeed()); break;
          case 5: gain = 0.3f * step / std::max(0.01f, t->AttackDamage()); break;
        }
        float value = gain / price;
        if (value > bestValue) {
          bestValue = value;
          best = t;
          bestStat = stat;
          bestPrice = price;
        }
      }
    }
    if (!best || Cash(lobby) - reserve < bestPrice) return;
    if (!Select(lobby, best)) return;
    int before = Cash(lobby);
    lobby.UpgradeTurretStats(bestStat);
    if (Cash(lobby) >= before) return;  // refused
    spent_ += before - Cash(lobby);
    bought.push_back("upgrade " + best->name + " " + kStatNames[bestStat]);
  }
}

// Instant death once it opens, else the slow, else poison.
void LobbyPlayer::Powers(MainMenu& lobby, std::vector<std::string>& bought) {
  for (Turret* t : MainMenu::equippedTurrets) {
    int open = TurretUpgrade::OpenPowers(t->EXP());
    if (open == 0 || t->SpecialPower() == open - 1) continue;
    if (!Select(lobby, t)) continue;
    lobby.SelectTurretSpecialPower(open - 1);
    if (t->SpecialPower() == open - 1)
      bought.push_back("power " + t->name + " " + (open == 3 ? "instant death" : open == 2 ? "slow" : "poison"));
  }
}

}  // namespace gh
