/*
 * Keeps the battle's running score in static rows and turns it into text columns for the end
 * screen. A source number is simply an index into the rows: three fixed ones, then one for each
 * turret in the order AddTurret was called. Methods that need the fixed rows create them through
 * Reset if they are not there yet.
 */
#include "battle/BattleLedger.h"

#include <cmath>

namespace gh {

void BattleLedger::Reset() {
  // The order must match kHero, kRopes and kOther, which index these rows directly.
  rows = {{"Hero", 0, 0}, {"Ropes", 0, 0}, {"Other", 0, 0}};
  spentTurrets = spentLevelUps = spentRopes = 0;
  attacker = kUnknown;
}

int BattleLedger::AddTurret(const std::string& name) {
  if (rows.size() < kFirstTurret) Reset();
  rows.push_back({name, 0, 0});
  // The first turret gets 3. The index holds until the next Reset.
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

BattleLedger::Table BattleLedger::MakeTable(size_t maxRows) {
  if (rows.size() < kFirstTurret) Reset();
  struct Line {
    std::string name;
    double damage;
    int kills;
  };
  std::vector<Line> lines;
  // Turrets are numbered from 1 on screen, so row 3 becomes "1." and its name.
  for (size_t i = kFirstTurret; i < rows.size(); ++i)
    lines.push_back({std::to_string(i - kFirstTurret + 1) + ". " + rows[i].name, rows[i].damage, rows[i].kills});
  // Too many turrets for the screen: the last lines fold into one, so the columns still add up.
  if (lines.size() + 3 > maxRows && maxRows > 4) {
    Line rest{"", 0, 0};
    // Leaves room for the folded line, hero, ropes and other. With 8 rows and 7 turrets, 4 stay
    // and the fifth line reads "+3 more turrets". A limit of 4 or less folds nothing.
    const size_t keep = maxRows - 4;
    for (size_t i = keep; i < lines.size(); ++i) {
      rest.damage += lines[i].damage;
      rest.kills += lines[i].kills;
    }
    rest.name = "+" + std::to_string(lines.size() - keep) + " more turrets";
    lines.resize(keep);
    lines.push_back(rest);
  }
  lines.push_back({heroArmed ? "Hero" : "Hero (no gun)", rows[kHero].damage, rows[kHero].kills});
  lines.push_back({"Ropes", rows[kRopes].damage, rows[kRopes].kills});
  if (rows[kOther].damage > 0 || rows[kOther].kills > 0)
    lines.push_back({"Other", rows[kOther].damage, rows[kOther].kills});
  Table t;
  t.names = "<b>Damage dealt by</b>";
  t.damage = "<b>Damage</b>";
  t.kills = "<b>Kills</b>";
  // Each line adds one line break to all three columns, which is what keeps name, damage and kills
  // side by side.
  for (const Line& l : lines) {
    t.names += "\n" + l.name;
    t.damage += "\n" + std::to_string(static_cast<long long>(std::llround(l.damage)));
    t.kills += "\n" + std::to_string(l.kills);
  }
  t.spent = "Coins spent: turrets " + std::to_string(spentTurrets) + ", level-ups " + std::to_string(spentLevelUps) +
            ", ropes " + std::to_string(spentRopes);
  return t;
}

}  // namespace gh
