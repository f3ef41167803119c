// The lobby's side of saving: the save record built from the lobby, and its
// write. The file side is in data/SaveFile.cpp and data/SaveSystem.cpp.
#include "data/PlayerData.h"

#include <algorithm>
#include <exception>

#include "data/Card.h"
#include "data/Turret.h"
#include "data/SaveSystem.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "lobby/RunProfile.h"
#include "platform/log.h"
#include "platform/problems.h"

namespace gh {
namespace {

template <class T>
int IndexOf(const std::vector<T*>& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

template <class T>
std::vector<int> Indexes(const std::vector<T*>& of, const std::vector<T*>& in) {
  std::vector<int> out(of.size());
  for (size_t i = 0; i < of.size(); ++i) out[i] = IndexOf(in, of[i]);
  return out;
}

// Fills d in file order and stops at the first missing piece, leaving the
// fields after it at their defaults.
bool Fill(const MainMenu& lobby, PlayerData& d) {
  const auto& purchasable = lobby.purchasableTurrets;
  const auto& cards = lobby.cards;

  if (!lobby.cashAndExp) return false;
  d.playerCash = lobby.cashAndExp->PlayerCash();
  d.playerEXP = lobby.cashAndExp->PlayerEXP();
  d.playerLVL = lobby.cashAndExp->PlayerLVL();

  d.seenMonsters = Indexes(MainMenu::seenMonsters, lobby.monsters);
  d.selectedGunIndex = MainMenu::SELECTED_GUN_INDEX;

  d.ownedTurrets = Indexes(lobby.ownedTurrets, purchasable);
  d.equippedTurrets = Indexes(MainMenu::equippedTurrets, purchasable);

  if (!MainMenu::gunPartsOwned) return false;
  d.gunPartsOwned.emplace(MainMenu::gunPartsOwned->begin(), MainMenu::gunPartsOwned->end());
  d.gunsUnlocked.emplace(lobby.gunsUnlocked.begin(), lobby.gunsUnlocked.end());

  const size_t n = purchasable.size();
  for (auto* a : {&d.attackSpeeds, &d.attackRanges, &d.attackDamages, &d.attackSpeedRates, &d.attackRangeRates,
                  &d.attackDamageRates, &d.exps})
    a->emplace(n);
  d.specialPower.emplace(n);
  for (size_t i = 0; i < n; ++i) {
    const Turret* t = purchasable[i];
    if (!t) return false;
    (*d.attackSpeeds)[i] = t->attackSpeed;
    (*d.attackRanges)[i] = t->attackRange;
    (*d.attackDamages)[i] = t->attackDamage;
    (*d.attackSpeedRates)[i] = t->atkSpeedRate;
    (*d.attackRangeRates)[i] = t->atkRangeRate;
    (*d.attackDamageRates)[i] = t->atkDamageRate;
    (*d.exps)[i] = t->exp;
    (*d.specialPower)[i] = t->specialPower;
  }

  d.difficultySelected.emplace(cards.size());
  d.mainLevel.emplace(cards.size());
  d.subLevel.emplace(cards.size());
  d.progress.emplace(cards.size());
  for (size_t i = 0; i < cards.size(); ++i) {
    const Card* c = cards[i];
    if (!c) return false;
    (*d.difficultySelected)[i] = c->DifficultySelected();
    (*d.mainLevel)[i] = c->MainLevel();
    (*d.subLevel)[i] = c->SubLevel();
    (*d.progress)[i] = c->Progress();
  }

  const DateTime& at = lobby.rewardCollectedDateTime;
  d.year = at.Year();
  d.month = at.Month();
  d.day = at.Day();
  d.hour = at.Hour();
  d.minute = at.Minute();
  d.second = at.Second();
  return true;
}

}  // namespace

PlayerData::PlayerData(const MainMenu& lobby) { Build(lobby, *this); }

bool PlayerData::Build(const MainMenu& lobby, PlayerData& out) {
  out = PlayerData();
  bool complete = false;
  try {
    complete = Fill(lobby, out);
  } catch (const std::exception&) {
    complete = false;  // out of memory: keep what was filled
  }
  if (!complete) Log("Error occured while saving PlayerData");
  return complete;
}

bool SaveSystem::SaveInfo(const MainMenu& lobby) {
  PlayerData record;
  if (!PlayerData::Build(lobby, record)) {
    // Half a record would wipe what the old file knows.
    problems::Report(problems::Kind::NotSaved, "Progress not saved",
                     "Your progress could not be gathered in full; the previous save is kept.",
                     "Save skipped: the record is incomplete, " + Path().string() + " is kept");
    return false;
  }
  // Whether or not the file takes it, this is the player's profile now.
  RunProfile::Keep(record, lobby);
  return SaveRecord(record);
}

}  // namespace gh
