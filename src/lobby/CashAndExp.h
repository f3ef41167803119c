#pragma once

namespace gh {

class MainMenu;

// The player's cash, experience and level in the lobby. Battles cannot reach
// the lobby's objects, so they leave their rewards in the two pending statics,
// which the next lobby start applies.
class CashAndExp {
 public:
  static inline int EXPGained = 0;
  static inline int CashGained = 0;

  // Pending battle rewards: reset drops them all, otherwise they add up.
  static void AddCashAndEXP(bool reset, int cash, int exp) {
    if (reset) {
      CashGained = EXPGained = 0;
      return;
    }
    CashGained += cash;
    EXPGained += exp;
  }

  int playerCash = 500;  // a new player's starting cash
  int playerEXP = 0;     // within the current level
  int playerLVL = 1;
  int EXPMultiplier = 100;  // level L needs L * EXPMultiplier experience
  MainMenu* mainMenu = nullptr;

  int PlayerCash() const { return playerCash; }
  void PlayerCash(int v) { playerCash = v; }
  int PlayerEXP() const { return playerEXP; }
  void PlayerEXP(int v) { playerEXP = v; }
  int PlayerLVL() const { return playerLVL; }
  void PlayerLVL(int v) { playerLVL = v; }
};

}  // namespace gh
