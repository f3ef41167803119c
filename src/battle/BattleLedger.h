#pragma once
// Who dealt the battle's damage and kills, and what its coins were spent on:
// the end screen's table.
#include <string>
#include <vector>

namespace gh {

class BattleLedger {
 public:
  struct Row {
    std::string name;
    double damage = 0;
    int kills = 0;
  };
  // Fixed rows; placed turrets follow from kFirstTurret in placement order.
  enum : int { kUnknown = -1, kHero = 0, kRopes = 1, kOther = 2, kFirstTurret = 3 };

  // Process-wide: reset by ResetRun() and by each battle's start.
  static inline std::vector<Row> rows;
  static inline int spentTurrets = 0, spentLevelUps = 0, spentRopes = 0;
  // Whether the hero carries a gun in this battle (set by his weapon at its
  // start): the table says why a hero without one dealt nothing.
  static inline bool heroArmed = true;
  // The source of the hit being dealt right now (see Scope).
  static inline int attacker = kUnknown;

  static void Reset();
  // A new row for a placed turret; its index is the turret's source.
  static int AddTurret(const std::string& name);
  // Damage actually taken off a monster (not the overkill) and whether it died.
  static void Record(int source, double damage, bool kill);
  static double TotalDamage();
  static int TotalKills();

  // The end screen's table, column by column, one line a row under a header:
  // every placed turret, the hero, the ropes, then anything else that hurt.
  struct Table {
    std::string names, damage, kills, spent;
  };
  static Table MakeTable(size_t maxRows = 8);

  // Marks the hits dealt while it lives as coming from `source`.
  class Scope {
   public:
    explicit Scope(int source) : previous_(attacker) { attacker = source; }
    ~Scope() { attacker = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    int previous_;
  };
};

}  // namespace gh
