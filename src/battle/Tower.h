#pragma once
#include "platform/behaviour.h"

namespace gh {

class GameManager;

// The defended tower.
class Tower : public Behaviour {
 public:
  float hitPoints = 1000;
  float currentHP = 1000;
  GameManager* gameManager = nullptr;
};

}  // namespace gh
