/*
 * Handles the choice of card, difficulty and level before a battle and brings a newly unlocked
 * level back to the card afterwards. The selection lives in static members that outlast the lobby,
 * and the battle reads them, for instance to scale monsters. SetupModeDetails has to run first,
 * because it records the last battle's unlock, opens the locks and fills the lists. CardOpen then
 * sets the current card, and LoadLevel turns the widgets' state into the static selection before
 * it changes the scene.
 */
#include "data/ModeDetails.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "shared/SFX.h"
#include "shared/SceneChange.h"
#include "shared/SoundIndexes.h"
#include "shared/TextPopup.h"
#include "data/Card.h"
#include "data/LevelNumber.h"
#include "data/SkullRecord.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// Floats in general format, at most 7 significant digits: 2, 20, 98, 0.5.
std::string General(float v) {
  char buf[32];
  // Seven significant digits with sign, point and exponent stay well under the 32 characters, so
  // nothing is cut off.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// Without a holder the player counts as level 1, so only cards requiring level 1 or less open.
int PlayerLevel(const CashAndExp* holder) { return holder ? holder->PlayerLVL() : 1; }

}  // namespace

// A card index of -1 means none is open; level numbers start at 1, not 0.
void ModeDetails::ResetPlaySelection() {
  currentCardOpen = -1;
  difficultySelected = 0;
  mainLevel = 1;
  subLevel = 1;
  changeLevel = false;
  maxMainLevel = 1;
  maxSubLevel = 1;
}

// The order matters: the unlock is stored in the card before the progress text and level list are
// built from it, and the selection it depends on is cleared only at the end.
void ModeDetails::SetupModeDetails() {
  // A battle unlocked a level past the card's furthest: record it. The
  // furthest level, not the selection, which a restart takes back.
  if (changeLevel && currentCardOpen >= 0 && currentCardOpen < static_cast<int>(cards.size())) {
    Card* c = cards[currentCardOpen];
    // Both sides are turned into single level numbers, so main and sub level compare as one value
    // and the card's record only moves forward.
    if (c && LevelNumber(maxMainLevel, maxSubLevel) > LevelNumber(c->MainLevel(), c->SubLevel())) {
      c->MainLevel(maxMainLevel);
      c->SubLevel(maxSubLevel);
      c->RecomputeProgress();
    }
  }
  const int level = PlayerLevel(cashAndExp);
  for (size_t i = 0; i < cards.size(); ++i) {
    Card* card = cards[i];
    // A card above the player's level is skipped whole, so its lock stays as it was, and that lock
    // is what CardOpen tests.
    if (!card || level < card->levelRequirement) continue;
    if (locks[i]) locks[i]->SetActive(false);
    if (ui::Image* type = types[i]) {
      type->sprite = card->icon;
      if (GameObject* outline = type->gameObject->Find("Outline")) outline->SetActive(true);
      if (auto* rect = type->gameObject->GetComponent<ui::RectTransform>()) rect->sizeDelta = {240, 210};
    }
    if (progress[i]) progress[i]->text = "Progress: " + General(card->Progress()) + "%";
    if (skullTexts[i])
      skullTexts[i]->text = std::to_string(SkullRecord::CardTotal(static_cast<int>(i))) + " of " +
                            std::to_string(SkullRecord::kLevels * SkullRecord::kMostSkulls) + " skulls";
    // The difficulty the player last chose on this card, kept across runs.
    if (ui::Dropdown* chosen = dropDowns[i]) chosen->SetValueWithoutNotify(std::clamp(card->DifficultySelected(), 0, 2));
    if (ui::Dropdown* list = levelSelector[i]) {
      list->ClearItems();
      // Lists the furthest level first and counts down. A card at main 2, sub 3 gives 2-3, 2-2,
      // 2-1, then all ten of main level 1, so 13 entries.
      for (int m = card->MainLevel(); m >= 1; --m) {
        for (int s = (m == card->MainLevel() ? card->SubLevel() : 10); s >= 1; --s) {
          ui::Dropdown::Item& item = list->AddItem(LevelLabel(LevelNumber(m, s)), selectionIcon);
          item.onSelect.push_back([this] { PlayLevelSelectorSound(); });
          const int best = SkullRecord::Best(static_cast<int>(i), LevelNumber(m, s));
          item.detail = best > 0 ? std::to_string(best) + " of 3 skulls" : "not won yet";
        }
      }
      list->Setup();
    }
  }
  // Clearing the flag keeps the same unlock from being applied twice. RunProfile reads it and the
  // card index too, so from here on it adds no level to the record.
  changeLevel = false;
  currentCardOpen = -1;
  difficultySelected = 0;
}

void ModeDetails::CardOpen(int index) {
  if (index < 0 || index >= static_cast<int>(cards.size())) return;
  // The lock object's active state is the gate here, not the player's level, so this relies on
  // SetupModeDetails having updated the locks.
  if (locks[index] && locks[index]->activeSelf()) {
    TextPopup::Show("Not high enough level to unlock selected mode");
    SFX::Cue(ERROR_BTN);
    return;
  }
  // The previous card must close before the index is overwritten, as the index is the only memory
  // of which one was open.
  if (currentCardOpen >= 0 && currentCardOpen < 3 && cardAnimations[currentCardOpen])
    cardAnimations[currentCardOpen]->Play("SelectClose");
  currentCardOpen = index;
  if (cardAnimations[index]) cardAnimations[index]->Play("SelectOpen");
  SFX::Cue(WINDOW_BTN);
}

void ModeDetails::LoadSelectionScreen() {
  const int n = static_cast<int>(MainMenu::equippedTurrets.size());
  if (n == 0) {
    TextPopup::Show(
        "You need atleast one turret equipped before continuing\n<size=75%> Tip: equip them from the equipment tab");
    SFX::Cue(ERROR_BTN);
    return;
  }
  // Each of the three cards has five slots showing the same equipped turrets. With two equipped,
  // slots 0 and 1 show icons and slots 2 to 4 are hidden, which also clears what an earlier,
  // larger set left visible.
  for (int i = 0; i < 5; ++i) {
    for (auto* slots : {&card1, &card2, &card3}) {
      ui::Image* slot = (*slots)[i];
      if (!slot) continue;
      if (i < n) {
        if (Turret* t = MainMenu::equippedTurrets[i]) slot->sprite = t->icon;
        slot->gameObject->SetActive(true);
      } else {
        slot->gameObject->SetActive(false);
      }
    }
  }
  SFX::Cue(WINDOW_BTN);
  if (selectionScreen) selectionScreen->Play("ScreenIn");
}

void ModeDetails::UnloadSelectionScreen() {
  if (selectionScreen) selectionScreen->Play("ScreenOut");
  if (currentCardOpen >= 0 && currentCardOpen < 3 && cardAnimations[currentCardOpen])
    cardAnimations[currentCardOpen]->Play("SelectClose");
  SFX::Cue(WINDOW_BTN);
}

// Everything the battle reads from the selection has to be written before the scene change on the
// last line.
void ModeDetails::LoadLevel() {
  if (currentCardOpen < 0 || currentCardOpen >= static_cast<int>(cards.size()) || !cards[currentCardOpen]) {
    TextPopup::Show("Please select a mode to play before starting");
    SFX::Cue(ERROR_BTN);
    return;
  }
  const int open = currentCardOpen;
  // The dropdown's position is itself the difficulty number, and a missing dropdown gives 0.
  difficultySelected = dropDowns[open] ? dropDowns[open]->value() : 0;
  // The card keeps the player's choice; the guided first battle's own lowest
  // difficulty is set later, in the battle, and never reaches it.
  cards[open]->DifficultySelected(difficultySelected);
  SFX::Cue(WINDOW_BTN);
  THEPLAYERLEVEL = PlayerLevel(cashAndExp);
  // The chosen entry reads "main-sub".
  const std::string chosen = levelSelector[open] ? levelSelector[open]->selectedText() : std::string();
  const size_t dash = chosen.find('-');
  // "2-10" splits into main level 2 and sub level 10. Text without a dash, such as from a missing
  // list, leaves the earlier levels in place.
  if (dash != std::string::npos) {
    mainLevel = std::stoi(chosen.substr(0, dash));
    subLevel = std::stoi(chosen.substr(dash + 1));
  }
  // The furthest level starts from the card's record, not from the entry chosen, so replaying an
  // old level cannot lower it.
  maxMainLevel = cards[open]->MainLevel();
  maxSubLevel = cards[open]->SubLevel();
  if (SFX* sfx = SFX::instance.get()) sfx->ReduceMusicOverTime(1, 0);
  SceneChange::LoadGame();
}

void ModeDetails::PlayLevelSelectorSound() { SFX::Cue(TWEEN_OPEN_TURRET); }

void ModeDetails::ResetModeDetails() {
  ResetPlaySelection();
  for (Card* c : cards)
    if (c) c->Reset();
}

}  // namespace gh
