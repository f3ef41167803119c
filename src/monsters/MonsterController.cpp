#include "monsters/MonsterController.h"

#include "battle/Monster.h"

namespace gh {

MonsterController::Stats MonsterController::ScaledStats(const Monster& def) {
  return {def.AttackSpeed(), def.AttackRange(), def.AttackDamage(), def.HitPoints(), def.Speed(), def.GoldDrop()};
}

void MonsterController::Start() {
  if (!monster) return;
  Stats s = ScaledStats(*monster);
  attackSpeed = s.attackSpeed;
  attackRange = s.attackRange;
  attackDamage = s.attackDamage;
  hitPoints = currentHP = s.hitPoints;
  speed = s.speed;
  goldDrop = s.goldDrop;
}

}  // namespace gh
