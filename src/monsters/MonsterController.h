#pragma once
#include <glm/glm.hpp>

#include "platform/behaviour.h"

namespace gh {

class Monster;

// One monster in battle: copies its definition, scales it and walks to the tower.
class MonsterController : public Behaviour {
 public:
  Monster* monster = nullptr;
  glm::vec3 capturePoint{0};
  int kind = 0;

  struct Stats {
    float attackSpeed, attackRange, attackDamage, hitPoints, speed;
    int goldDrop;
  };
  // The definition's stats scaled by the play selection's card and difficulty.
  static Stats ScaledStats(const Monster& def);

  float attackSpeed = 0, attackRange = 0, attackDamage = 0, hitPoints = 0, currentHP = 0, speed = 0;
  int goldDrop = 0;

  void Start() override;
};

}  // namespace gh
