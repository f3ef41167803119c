/*
 * Animates a monster's "Model" child by code. Each frame Update builds a fresh offset and rotation
 * and writes them over the old ones, so nothing drifts. The Animator supplies the triggers, the
 * Move flag and the speed that scales time. Once death starts it replaces bobbing and lunging and
 * holds its last pose.
 */
#include "content/MonsterAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/time.h"

namespace gh::content {

void MonsterAnimation::Start() {
  animator_ = gameObject->GetComponent<Animator>();
  model_ = transform().Find("Model");
}

void MonsterAnimation::Update() {
  if (!animator_ || !model_) return;
  float dt = Time::deltaTime * animator_->speed;
  if (animator_->ConsumeTrigger("Dead")) death_ = 0;
  if (animator_->ConsumeTrigger("Attack")) lunge_ = 0.3f;
  // Offsets are world units; the model sits under the scaled root.
  const float sy = transform().localScale.y;
  // Cancels the root's scale: at scale 2, u is 0.5, so a 1.2 lunge still covers 1.2 world units.
  const float u = sy > 0 ? 1.0f / sy : 1.0f;
  glm::vec3 pos(0, baseHeight, 0);
  glm::vec3 euler(0);
  if (death_ >= 0) {
    death_ = std::min(1.5f, death_ + dt);
    float k = death_ / 1.5f;
    // The fall ends at half of the 1.5 seconds, while the sinking goes on to the end.
    euler.z = 85 * std::min(1.0f, k * 2);
    pos.y = baseHeight * (1 - std::min(1.0f, k * 1.5f)) - k * 1.5f * u;
  } else {
    phase_ += dt * (flying ? 6.0f : 10.0f);
    if (flying) {
      pos.y += std::sin(phase_ * 0.5f) * 0.5f * u;
      euler.z = std::sin(phase_) * 8;
    } else if (animator_->GetBool("Move")) {
      const float swing = std::sin(phase_);
      pos.y += std::abs(swing) * 0.35f * u;
      euler.z = swing * 5;
    }
    if (lunge_ > 0) {
      lunge_ = std::max(0.0f, lunge_ - dt);
      // Half a sine wave: zero at both ends of the 0.3 seconds, full reach at 0.15.
      float k = std::sin(lunge_ / 0.3f * 3.14159f);
      pos.z += k * 1.2f * u;
      euler.x = k * 20;
    }
  }
  model_->localPosition = pos;
  model_->SetLocalEulerAngles(euler);
}

}  // namespace gh::content
