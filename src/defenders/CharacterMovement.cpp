/*
 * Turns the two input axes into a walk relative to the camera. In Update the vertical speed is
 * settled first, then the heading, and one Move call applies both; SmoothDampAngle eases the
 * body's yaw toward the heading, with its velocity kept between frames.
 */
#include "defenders/CharacterMovement.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace gh {

float SmoothDampAngle(float current, float target, float* velocity, float smoothTime, float deltaTime) {
  // Moves the target to within 180 degrees of current: from 350, a target of 10 becomes 370, a
  // turn of 20. The result may thus lie outside 0 to 360.
  target = current + std::remainder(target - current, 360.0f);
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x), so the approach depends little on the frame rate.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (*velocity + omega * change) * deltaTime;
  *velocity = (*velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    *velocity = 0;
  }
  return out;
}

void CharacterMovement::Start() {
  mainCamera_ = Camera::main();
  if (!characterController) characterController = gameObject->GetComponent<CharacterController>();
  if (!animator) animator = gameObject->GetComponentInChildren<Animator>();
}

void CharacterMovement::Update() {
  const float h = Input::GetAxis("Horizontal");
  const float v = Input::GetAxis("Vertical");
  const float dt = Time::deltaTime;
  if (characterController && !characterController->isGrounded()) verticalSpeed_ -= gravity_ * dt;
  else verticalSpeed_ = 0;

  glm::vec3 direction(h, 0, v);
  const float length = glm::length(direction);
  // Unit length keeps diagonals no faster: axes 1 and 1 become about 0.71 each.
  if (length > 0) direction /= length;
  glm::vec3 moveDir(0);
  bool moving = false;
  if (length > 0 && glm::length(direction) >= 0.1f) {
    const float cameraYaw = mainCamera_ ? mainCamera_->transform().eulerAngles().y : 0.0f;
    // Yaw 0 faces +z, hence x before z: pure right gives 90 degrees before the camera's yaw is
    // added.
    const float targetYaw = glm::degrees(std::atan2(direction.x, direction.z)) + cameraYaw;
    const glm::vec3 e = transform().eulerAngles();
    const float yaw = SmoothDampAngle(e.y, targetYaw, &turnSmoothVelocity_, turnSmoothTime, dt);
    transform().SetEulerAngles({e.x, yaw, e.z});
    // Walks along the target yaw at once, while the body is still turning toward it.
    const float r = glm::radians(targetYaw);
    moveDir = {std::sin(r), 0, std::cos(r)};
    moving = true;
  }
  if (animator) animator->SetBool("Move", moving);
  if (characterController) characterController->Move((moveDir * speed + glm::vec3(0, verticalSpeed_, 0)) * dt);
}

}  // namespace gh
