#pragma once

namespace gh {

class Card;

// The play selection the lobby hands to the battle. Process-wide, never saved.
struct ModeDetails {
  static inline int currentCardOpen = -1;
  static inline int difficultySelected = 0;
  static inline int mainLevel = 1;
  static inline int subLevel = 1;
  static inline bool changeLevel = false;
  static inline int maxMainLevel = 1;
  static inline int maxSubLevel = 1;
  static inline int THEPLAYERLEVEL = 1;

  // Level number 1..50 of a main/sub pair.
  static int LevelNumber(int main, int sub) { return (main - 1) * 10 + sub; }
};

}  // namespace gh
