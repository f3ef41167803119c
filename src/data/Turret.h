#pragma once
#include <string>

#include "platform/mathf.h"
#include "platform/prefab.h"

namespace gh {

// A turret kind's definition asset. Shared for the whole run: the lobby upgrades
// it in place, the save record stores its changeable values, and every placed
// turret copies its stats when it starts.
class Turret {
 public:
  // The enumerator names double as the monster tags a turret reacts to.
  enum class TargetType { Ground = 0, Air = 1, Both = 2 };

  std::string name;  // display name, shown as the shop title

  Prefab bodyTemplate;
  Prefab bulletFire;  // empty: the turret hits its target directly
  Prefab impactParticle;
  TargetType targetType = TargetType::Ground;
  Sprite icon;
  float attackSpeed = 0;
  float attackRange = 0;
  float attackDamage = 0;
  float atkSpeedRate = 0;
  float atkRangeRate = 0;
  float atkDamageRate = 0;
  bool arc = false;
  bool siege = false;
  bool tower = false;
  int specialPower = -1;
  int cost = 200;
  int unlockableLevel = 0;
  int purchasePrice = 0;
  float exp = 0;
  std::string description;
  // Values before any lobby upgrade; never written by the game.
  float baseAttackSpeed = 0;
  float baseAttackRange = 0;
  float baseAttackDamage = 0;
  float baseAtkSpeedRate = 0;
  float baseAtkRangeRate = 0;
  float baseAtkDamageRate = 0;

  // Stat writers keep two decimals, halves to even, so repeated upgrades never
  // accumulate float noise.
  float AttackSpeed() const { return attackSpeed; }
  void AttackSpeed(float v) { attackSpeed = mathf::RoundTo2(v); }
  float AttackRange() const { return attackRange; }
  void AttackRange(float v) { attackRange = mathf::RoundTo2(v); }
  float AttackDamage() const { return attackDamage; }
  void AttackDamage(float v) { attackDamage = mathf::RoundTo2(v); }
  float AtkSpeedRate() const { return atkSpeedRate; }
  void AtkSpeedRate(float v) { atkSpeedRate = mathf::RoundTo2(v); }
  float AtkRangeRate() const { return atkRangeRate; }
  void AtkRangeRate(float v) { atkRangeRate = mathf::RoundTo2(v); }
  float AtkDamageRate() const { return atkDamageRate; }
  void AtkDamageRate(float v) { atkDamageRate = mathf::RoundTo2(v); }

  bool ARC() const { return arc; }
  void ARC(bool v) { arc = v; }
  bool SIEGE() const { return siege; }
  void SIEGE(bool v) { siege = v; }
  bool TOWER() const { return tower; }
  void TOWER(bool v) { tower = v; }

  int SpecialPower() const { return specialPower; }
  void SpecialPower(int v) { specialPower = v; }
  int COST() const { return cost; }
  void COST(int v) { cost = v; }
  int UnlockableLevel() const { return unlockableLevel; }
  void UnlockableLevel(int v) { unlockableLevel = v; }
  int PurchasePrice() const { return purchasePrice; }
  void PurchasePrice(int v) { purchasePrice = v; }

  float EXP() const { return exp; }
  void EXP(float v) { exp = mathf::Clamp01(v); }
};

const char* ToString(Turret::TargetType t);

}  // namespace gh
