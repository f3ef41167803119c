#pragma once
#include "battle/DamageHandler.h"
#include "platform/behaviour.h"

namespace gh {

class GameManager;

// The defended tower: hit points, a health bar facing the camera, the fall.
class Tower : public Behaviour, public IDamageHandler {
 public:
  float hitPoints = 1000;
  float currentHP = 0;
  Transform* towerHealth = nullptr;
  GameManager* gameManager = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void DamageCheck(float amount) override;

 private:
  bool setUp_ = false;
};

// Hides a health bar again `setTimer` seconds after it was shown.
class HealthBar : public Behaviour {
 public:
  float setTimer = 5;
  float timer = 5;
  void Update() override;
};

// Lets the fog drift once the intro is over.
class FogHandler : public Behaviour {
 public:
  void Start() override;
};

}  // namespace gh
