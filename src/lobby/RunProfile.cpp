/*
 * Keeps one process-wide copy of the player's record and can merge battle results into it for
 * saving. Keep fills the slot, Get hands it out only while the save path is unchanged, and
 * WithBattleResults builds a merged copy that SaveBattleResults writes. The merge never alters the
 * kept record, so saving several times during a run does not add the same rewards twice.
 */
#include "lobby/RunProfile.h"

#include <algorithm>
#include <filesystem>

#include "data/Card.h"
#include "data/ModeDetails.h"
#include "data/SaveSystem.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/log.h"

namespace gh {
namespace {

struct Kept {
  std::filesystem::path file;
  PlayerData record;
  std::vector<Monster*> monsters;  // the lobby's list, which seen monsters index
  int expMultiplier = 100;
};

// Returns the slot itself by reference, so Keep and Forget change the one shared value.
std::optional<Kept>& Slot() {
  static std::optional<Kept> kept;
  return kept;
}

}  // namespace

void RunProfile::Keep(const PlayerData& record, const MainMenu& lobby) {
  Kept k;
  k.file = SaveSystem::Path();
  k.record = record;
  // The list is copied because its order gives the saved monster numbers, which are needed once
  // the lobby is gone.
  k.monsters = lobby.monsters;
  if (lobby.cashAndExp) k.expMultiplier = lobby.cashAndExp->EXPMultiplier;
  Slot() = std::move(k);
}

const PlayerData* RunProfile::Get() {
  const auto& kept = Slot();
  if (!kept || kept->file != SaveSystem::Path()) return nullptr;
  return &kept->record;
}

std::optional<PlayerData> RunProfile::WithBattleResults() {
  // Get also proves the slot is filled, which the dereference below relies on.
  if (!Get()) return std::nullopt;
  const Kept& k = *Slot();
  PlayerData d = k.record;
  // Pending rewards, as the lobby's start applies them.
  d.playerCash = CashAndExp::CashAfter(d.playerCash, CashAndExp::CashGained);
  CashAndExp::GainExperience(d.playerEXP, d.playerLVL, CashAndExp::EXPGained, k.expMultiplier);
  // A level unlocked on the card played, as the mode selection records it.
  const int c = ModeDetails::currentCardOpen;
  if (ModeDetails::changeLevel && c >= 0 && d.mainLevel && d.subLevel && d.progress &&
      c < static_cast<int>(d.mainLevel->size()) && c < static_cast<int>(d.subLevel->size()) &&
      c < static_cast<int>(d.progress->size())) {
    const int unlocked = ModeDetails::LevelNumber(ModeDetails::maxMainLevel, ModeDetails::maxSubLevel);
    // Replaces the three card values together and only for a higher level, so the progress always
    // matches the level stored beside it.
    if (unlocked > ModeDetails::LevelNumber((*d.mainLevel)[c], (*d.subLevel)[c])) {
      (*d.mainLevel)[c] = ModeDetails::maxMainLevel;
      (*d.subLevel)[c] = ModeDetails::maxSubLevel;
      (*d.progress)[c] = Card::ComputeProgress(ModeDetails::maxMainLevel, ModeDetails::maxSubLevel);
    }
  }
  // Met and found in battle: the process-wide lists the lobby keeps.
  std::vector<int> seen;
  for (const Monster* m : MainMenu::seenMonsters) {
    auto it = std::find(k.monsters.begin(), k.monsters.end(), m);
    // A monster is saved as its position in the kept list; one not found there becomes -1, so the
    // count of seen monsters stays the same.
    seen.push_back(it == k.monsters.end() ? -1 : static_cast<int>(it - k.monsters.begin()));
  }
  d.seenMonsters = std::move(seen);
  if (MainMenu::gunPartsOwned)
    d.gunPartsOwned.emplace(MainMenu::gunPartsOwned->begin(), MainMenu::gunPartsOwned->end());
  return d;
}

bool RunProfile::SaveBattleResults() {
  std::optional<PlayerData> d = WithBattleResults();
  if (!d) return false;
  return SaveSystem::SaveRecord(*d);
}

void RunProfile::Forget() { Slot().reset(); }

}  // namespace gh
