#pragma once
#include <array>
#include <string>
#include <vector>

namespace gh::content {

// The numbers tuning touches, read from the data files of a content folder
// (`content/balance/*.json` in the repository) rather than written into the
// scenes: monster and turret stats, starting coins, the lobby's upgrade steps.
struct MonsterRow {
  std::string name;
  float hitPoints = 0, attackDamage = 0, attackSpeed = 0, attackRange = 0, speed = 0;
  int goldDrop = 0;
};
struct TurretRow {
  std::string name;
  float attackSpeed = 0, attackRange = 0, attackDamage = 0;
  float atkSpeedRate = 0, atkRangeRate = 0, atkDamageRate = 0;
  int cost = 0, unlockableLevel = 0, purchasePrice = 0;
};
struct BalanceTables {
  std::vector<MonsterRow> monsters;                   // 24, in kind order
  std::vector<TurretRow> turrets;                     // in shop order
  std::array<std::array<int, 3>, 3> startingCoins{};  // [difficulty][card]
  std::array<float, 6> upgradeValue{};
  std::array<float, 6> upgradeShare{};  // 0: the fixed step above
  // [difficulty][main level - 1]: factors on monster hit points and strike
  // damage, on the lobby cash a battle pays and on the starting coins.
  using Curve = std::array<std::array<float, 5>, 3>;
  Curve monsterHealth{}, monsterDamage{}, rewardCash{}, startingCoinsCurve{};
  // [difficulty][main level - 1]: the factor on the last wave's hit points and
  // on the coins a killed monster drops.
  Curve lastWaveHealth{}, killCoins{};
  // [difficulty][card]: factors on monster hit points, strike damage, the
  // lobby cash a battle pays and the coins a killed monster drops.
  std::array<std::array<float, 3>, 3> cardHealth{}, cardDamage{}, cardCash{}, cardKillCoins{};
};

// The kinds' names in their fixed order: the files must list them so.
extern const char* const kMonsterNames[24];
extern const char* const kTurretNames[6];

// Reads and checks the four files of `dir`/balance. On a bad file, field or
// value: false, with `error` naming the file and the field.
bool LoadBalanceTables(const std::string& dir, BalanceTables* out, std::string* error);

// The content folder: the one given (`--content`), else `content` beside the
// program's build folder, else the source tree's.
void SetContentDir(const std::string& dir);
std::string ContentDir();

// Loads the tables from ContentDir() once; false with the message when they
// are missing or bad. Balance() loads them on first use and stops the program
// with that message if they cannot be had: no battle runs on made-up numbers.
bool LoadBalance(std::string* error);
const BalanceTables& Balance();

}  // namespace gh::content
