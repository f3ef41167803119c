/*
 * Describes one kind of monster, with open fields for its identity and looks and private combat
 * figures behind pairs of overloads: the call without an argument reads, the one with an argument
 * writes. The float setters pass through mathf::RoundTo2, so a value read back may differ from the
 * one set. Gold is a whole number and is stored as given.
 */
#pragma once
#include <string>

#include "platform/mathf.h"
#include "platform/prefab.h"

namespace gh {

// A monster kind's definition asset; its name is the kind's display name.
class Monster {
 public:
  // The numbers are written out, so reordering the names does not change them.
  enum class AttackType { Melee = 0, Ranged = 1 };
  enum class TargetType { Tower = 0, Player = 1, Both = 2, None = 3 };
  enum class UnitType { Ground = 0, Air = 1 };

  std::string name;
  Prefab bodyTemplate;
  AttackType attackType = AttackType::Melee;
  TargetType targetType = TargetType::Tower;
  UnitType unitType = UnitType::Ground;
  Sprite icon;
  std::string description;

  float AttackSpeed() const { return attackSpeed; }
  void AttackSpeed(float v) { attackSpeed = mathf::RoundTo2(v); }
  float AttackRange() const { return attackRange; }
  void AttackRange(float v) { attackRange = mathf::RoundTo2(v); }
  float AttackDamage() const { return attackDamage; }
  void AttackDamage(float v) { attackDamage = mathf::RoundTo2(v); }
  float HitPoints() const { return hitPoints; }
  void HitPoints(float v) { hitPoints = mathf::RoundTo2(v); }
  float Speed() const { return speed; }
  void Speed(float v) { speed = mathf::RoundTo2(v); }
  int GoldDrop() const { return goldDrop; }
  void GoldDrop(int v) { goldDrop = v; }

 private:
  // These starting values are set directly, without the rounding. The setters apply no limits, so
  // zero and negative values are stored too.
  float attackSpeed = 1;
  float attackRange = 1;
  float attackDamage = 1;
  float hitPoints = 1;
  float speed = 1;
  int goldDrop = 1;
};

const char* ToString(Monster::AttackType t);
const char* ToString(Monster::TargetType t);
const char* ToString(Monster::UnitType t);

}  // namespace gh
