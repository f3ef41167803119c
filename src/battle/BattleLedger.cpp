#include "battle/BattleLedger.h"

namespace gh {

void BattleLedger::Reset() {
  rows = {{"Hero", 0, 0}, {"Ropes", 0, 0}, {"Other", 0, 0}};
  spentTurrets = spentLevelUps = spentRopes = 0;
  attacker = kUnknown;
}

int BattleLedger::AddTurret(const std::string& name) {
  if (rows.size() < kFirstTurret) Reset();
  rows.push_back({name, 0, 0});
  return static_cast<int>(rows.size()) - 1;
}

void BattleLedger::Record(int source, double damage, bool kill) {
  if (rows.size() < kFirstTurret) Reset();
  // A hit from nowhere known (a turret row from another battle, a test's own
  // call) still counts, so the table always adds up to the battle.
  if (source < 0 || source >= static_cast<int>(rows.size())) source = kOther;
  rows[source].damage += damage;
  if (kill) rows[source].kills += 1;
}

double BattleLedger::TotalDamage() {
  double sum = 0;
  for (const Row& r : rows) sum += r.damage;
  return sum;
}

int BattleLedger::TotalKills() {
  int sum = 0;
  for (const Row& r : rows) sum += r.kills;
  return sum;
}

}  // namespace gh
