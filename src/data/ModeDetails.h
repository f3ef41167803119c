#pragma once
#include <array>

#include "data/LevelNumber.h"
#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh::ui {
class Dropdown;
class Image;
class Label;
class StateAnimator;
}  // namespace gh::ui

namespace gh {

class Card;
class CashAndExp;
class GameObject;

// The lobby's mode selection. Its statics are the play selection the lobby
// hands to the battle: process-wide, never saved. The screen's behaviour is in
// lobby/ModeDetails.cpp.
class ModeDetails : public Behaviour {
 public:
  // Process-wide: reset by ResetRun().
  static inline int currentCardOpen = -1;
  static inline int difficultySelected = 0;
  static inline int mainLevel = 1;
  static inline int subLevel = 1;
  static inline bool changeLevel = false;
  static inline int maxMainLevel = 1;
  static inline int maxSubLevel = 1;
  static inline int THEPLAYERLEVEL = 1;
  // The guided first battle plays at the lowest difficulty whatever its card
  // is set to: the one turret and the rope it teaches must be able to hold
  // the level. The card's own difficulty, kept while that battle plays (-1
  // when none does).
  static inline int guidedFrom = -1;
  static void BeginGuidedBattle() {
    if (guidedFrom >= 0) return;
    guidedFrom = difficultySelected;
    difficultySelected = 0;
  }
  static void EndGuidedBattle() {
    if (guidedFrom < 0) return;
    difficultySelected = guidedFrom;
    guidedFrom = -1;
  }
  static void ResetProcessState() {
    guidedFrom = -1;
    currentCardOpen = -1;
    difficultySelected = 0;
    mainLevel = subLevel = 1;
    changeLevel = false;
    maxMainLevel = maxSubLevel = 1;
    THEPLAYERLEVEL = 1;
  }

  static int LevelNumber(int main, int sub) { return gh::LevelNumber(main, sub); }

  ui::StateAnimator* selectionScreen = nullptr;
  std::array<Card*, 3> cards{};
  std::array<ui::StateAnimator*, 3> cardAnimations{};
  std::array<ui::Dropdown*, 3> dropDowns{};
  std::array<ui::Image*, 5> card1{};
  std::array<ui::Image*, 5> card2{};
  std::array<ui::Image*, 5> card3{};
  std::array<GameObject*, 3> locks{};
  // Each type picture's first child named "Outline" is its outline effect.
  std::array<ui::Image*, 3> types{};
  std::array<ui::Label*, 3> progress{};
  // Each card's skulls over all its levels ("87 of 150 skulls").
  std::array<ui::Label*, 3> skullTexts{};
  std::array<ui::Dropdown*, 3> levelSelector{};
  CashAndExp* cashAndExp = nullptr;
  Sprite selectionIcon;

  void SetupModeDetails();
  void CardOpen(int index);
  void LoadSelectionScreen();
  void UnloadSelectionScreen();
  void LoadLevel();
  void PlayLevelSelectorSound();
  void ResetModeDetails();
  // The play selection alone back to its first values (THEPLAYERLEVEL is left).
  static void ResetPlaySelection();
};

}  // namespace gh
