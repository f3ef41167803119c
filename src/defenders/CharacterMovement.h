#pragma once
#include "platform/behaviour.h"

namespace gh {

class Animator;
class Camera;
class CharacterController;

// Moves a character by the "Horizontal" and "Vertical" axes, relative to where the
// main camera looks, turning it smoothly toward where it walks. The battle itself
// never adds it; it suits a hero steered by stick or keys.
class CharacterMovement : public Behaviour {
 public:
  CharacterController* characterController = nullptr;
  float speed = 3;
  float turnSmoothTime = 0.1f;
  Animator* animator = nullptr;  // bool "Move"

  void Start() override;
  void Update() override;

 private:
  float gravity_ = 9.87f;
  float verticalSpeed_ = 0;
  float turnSmoothVelocity_ = 0;
  Ref<Camera> mainCamera_;
};

// Critically damped approach of an angle (degrees) toward a target over about smoothTime
// seconds, along the shorter way round; velocity carries over between calls.
float SmoothDampAngle(float current, float target, float* velocity, float smoothTime, float deltaTime);

}  // namespace gh
