#pragma once
#include <string>
#include "data/ProfileLimits.h"
#include "platform/behaviour.h"

namespace gh::ui {
class Image;
class Label;
}  // namespace gh::ui

namespace gh {

class MainMenu;

// The player's cash, experience and level in the lobby. Battles cannot reach
// the lobby's objects, so they leave their rewards in the two pending statics,
// which the next lobby start applies once.
class CashAndExp : public Behaviour {
 public:
  // Process-wide: reset by ResetRun().
  static inline int EXPGained = 0;
  static inline int CashGained = 0;
  static void ResetProcessState() { EXPGained = CashGained = 0; }

  // Pending battle rewards: reset drops them all, otherwise they add up.
  static void AddCashAndEXP(bool reset, int cash, int exp) {
    if (reset) {
      CashGained = EXPGained = 0;
      return;
    }
    CashGained = AddClamped(CashGained, cash, 0, kMaxCash);
    EXPGained = AddClamped(EXPGained, exp, 0, kMaxCash);
  }

  int playerCash = 500;  // a new player's starting cash
  int playerEXP = 0;     // within the current level
  int playerLVL = 1;
  int EXPMultiplier = 100;  // level L needs L * EXPMultiplier experience
  ui::Image* EXPBar = nullptr;
  // An amount as the header shows it: whole up to seven digits, then with
  // one decimal and M or B (12.3 M, 2.1 B), so it always fits its box.
  static std::string ShortAmount(long long amount);
  ui::Label* cashAmount = nullptr;
  ui::Label* lvlText = nullptr;
  MainMenu* mainMenu = nullptr;

  int PlayerCash() const { return playerCash; }
  void PlayerCash(int v) { playerCash = v; }
  int PlayerEXP() const { return playerEXP; }
  void PlayerEXP(int v) { playerEXP = v; }
  int PlayerLVL() const { return playerLVL; }
  void PlayerLVL(int v) { playerLVL = v; }

  // The arithmetic of applying rewards, shared with the profile a battle
  // writes while the lobby is away: the cash after adding `amount`, and the
  // experience and level after gaining `gained` (returns the levels gained).
  static int CashAfter(int cash, int amount) { return AddClamped(cash, amount, 0, kMaxCash); }
  static int GainExperience(int& exp, int& level, int gained, int multiplier);

  void Start() override;
  // Applies the pending rewards, levels up, animates the bar, clears them.
  void SetupExpAndLvl();
  // The new cash is in force at once (held to 0..kMaxCash); the display
  // counts to it over 1 s.
  void ChangeInCashAmount(int amount);

 private:
  void ShowLevel(int level);
  void FillBar(float from, float to, float seconds, std::function<void()> done);
  void CountLevels(int runsLeft);
  float percent_ = 0;
};

}  // namespace gh
