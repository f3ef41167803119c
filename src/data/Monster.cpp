/*
 * Gives fixed English names for the monster enums; in the two-valued ones, anything but the first
 * value yields the second name.
 */
#include "data/Monster.h"

namespace gh {

const char* ToString(Monster::AttackType t) { return t == Monster::AttackType::Melee ? "Melee" : "Ranged"; }

const char* ToString(Monster::TargetType t) {
  switch (t) {
    case Monster::TargetType::Tower: return "Tower";
    case Monster::TargetType::Player: return "Player";
    case Monster::TargetType::Both: return "Both";
    case Monster::TargetType::None: return "None";
  }
  // Reached only by a value outside the enum.
  return "None";
}

const char* ToString(Monster::UnitType t) { return t == Monster::UnitType::Ground ? "Ground" : "Air"; }

}  // namespace gh
