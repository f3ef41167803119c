#pragma once
#include "platform/behaviour.h"

namespace gh {
class Animator;
}

namespace gh::content {

// Procedural animation of a monster's model, driven by its animator's
// "Move", "Attack" and "Dead" parameters: a walking bob, a lunge per strike,
// and a topple into the ground on death.
class MonsterAnimation : public Behaviour {
 public:
  float baseHeight = 0;  // flyers hover above the road
  bool flying = false;
  void Start() override;
  void Update() override;

 private:
  Animator* animator_ = nullptr;
  Transform* model_ = nullptr;
  float phase_ = 0;
  float lunge_ = 0;
  float death_ = -1;
};

}  // namespace gh::content
