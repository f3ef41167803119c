/*
 * Poses the hero anew each frame from the Animator's "Move" and "Attack" flags and the weapon's
 * selected gun. Start fetches the Animator; until there is one, Update leaves everything as it is.
 * phase_, raise_ and recoil_ carry the motion from one frame to the next, and all three advance by
 * time scaled with the animator's speed.
 */
#include "content/HeroAnimation.h"

#include <algorithm>
#include <cmath>

#include "defenders/PlayerAttack.h"
#include "platform/animator.h"
#include "platform/particles.h"
#include "platform/time.h"

namespace gh::content {

void HeroAnimation::Start() { animator_ = gameObject->GetComponent<Animator>(); }

void HeroAnimation::Update() {
  if (!animator_) return;
  const float dt = Time::deltaTime * animator_->speed;
  const bool moving = animator_->GetBool("Move");
  const bool attacking = animator_->GetBool("Attack");

  if (moving) phase_ += dt * 10.0f;
  const float swing = moving ? std::sin(phase_) : 0.0f;
  if (legL) legL->SetLocalEulerAngles({swing * 35, 0, 0});
  if (legR) legR->SetLocalEulerAngles({-swing * 35, 0, 0});
  if (model) model->localPosition = {0, moving ? std::abs(std::sin(phase_)) * 0.18f : 0.0f, 0};

  // Arms come up quickly and go down a little slower.
  const float target = attacking ? 1.0f : 0.0f;
  const float rate = attacking ? 8.0f : 4.0f;
  // Steps by at most rate * dt and never past the target: at speed 1 a full lift takes 1/8 s, a
  // full drop 1/4 s.
  raise_ += std::clamp(target - raise_, -rate * dt, rate * dt);

  int g = weapon ? weapon->selectedGunIndex : -1;
  bool flashing = false;
  if (g >= 0 && g < static_cast<int>(muzzleFlashes.size()) && muzzleFlashes[g])
    flashing = muzzleFlashes[g]->isPlaying();
  if (flashing) recoil_ = 1;
  recoil_ = std::max(0.0f, recoil_ - dt * 8);

  if (aim) {
    // At raise_ 0 the arms sit at 72 degrees and sway by 10 with the legs; both parts fade to 0 at
    // raise_ 1, so the aim stays steady on the run.
    const float pitch = (1 - raise_) * 72 + swing * 10 * (1 - raise_);
    aim->SetLocalEulerAngles({pitch, -aimYaw * raise_, 0});
    aim->localPosition = {0, 2.3f, -0.15f * recoil_};
  }
  for (int i = 0; i < static_cast<int>(slung.size()); ++i) {
    if (!slung[i]) continue;
    bool drawn = weapon && weapon->HasGun() && i < static_cast<int>(weapon->guns.size()) && weapon->guns[i] &&
                 weapon->guns[i]->activeSelf();
    slung[i]->SetActive(i == g && weapon && weapon->HasGun() && !drawn);
  }
}

}  // namespace gh::content
