#pragma once
#include <vector>

#include "platform/behaviour.h"

namespace gh {
class Animator;
class ParticleSystem;
class PlayerAttack;
}  // namespace gh

namespace gh::content {

// Procedural animation of the hero's model from his animator: legs swing while
// "Move" is set; with "Attack" the arms come up and hold the drawn gun toward the
// target (the body stands side-on, `aimYaw` degrees off the line of fire); a shot
// kicks the gun back. The selected gun hangs on his back while it is not drawn.
class HeroAnimation : public Behaviour {
 public:
  Transform* model = nullptr;
  Transform* legL = nullptr;
  Transform* legR = nullptr;
  Transform* aim = nullptr;                    // shoulders: arms and the gun in hand
  std::vector<GameObject*> slung;              // back copies of the guns, by gun index
  std::vector<ParticleSystem*> muzzleFlashes;  // of the drawn guns, by gun index
  PlayerAttack* weapon = nullptr;
  float aimYaw = 53.43f;

  void Start() override;
  void Update() override;

 private:
  Animator* animator_ = nullptr;
  float phase_ = 0;
  float raise_ = 0;  // 0 arms down, 1 aiming
  float recoil_ = 0;
};

}  // namespace gh::content
