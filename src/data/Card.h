#pragma once
#include <string>

#include "data/LevelNumber.h"
#include "platform/prefab.h"

namespace gh {

// A mode card asset (one per biome). Shared for the whole run.
class Card {
 public:
  Sprite icon;
  int levelRequirement = 1;
  std::string name;

  float Progress() const { return progress; }
  void Progress(float v) { progress = v; }
  int DifficultySelected() const { return difficultySelected; }
  void DifficultySelected(int v) { difficultySelected = v; }
  int MainLevel() const { return mainLevel; }
  void MainLevel(int v) { mainLevel = v; }
  int SubLevel() const { return subLevel; }
  void SubLevel(int v) { subLevel = v; }

  // Share of levels cleared, in percent, from the card's own furthest level.
  static float ComputeProgress(int main, int sub) {
    return static_cast<float>(LevelNumber(main, sub) - 1) / 50.0f * 100.0f;
  }
  void RecomputeProgress() { progress = ComputeProgress(mainLevel, subLevel); }
  void Reset() {
    progress = 0;
    difficultySelected = 0;
    mainLevel = 1;
    subLevel = 1;
  }

  float progress = 0;
  int difficultySelected = 0;
  int mainLevel = 1;
  int subLevel = 1;
};

}  // namespace gh
