#pragma once
// Bodies, shots, hit effects, icons and sounds of the six turret kinds, and the
// small procedural animation that makes a turret kick when it fires.
#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {
class Animator;
}

namespace gh::content {

constexpr int kTurretKinds = 6;

// Kind numbers are positions in the turret list (Turrets.cpp).
Prefab TurretBody(int kind);
Prefab TurretShot(int kind);  // empty for a kind that hits directly
Prefab TurretImpact(int kind);
// Registers the kind's round icon under `spriteName`.
void RegisterTurretIcon(int kind, const char* spriteName);
// Pictures of the build and rope buttons: "BuildIcon" and "RopeIcon".
void RegisterMenuIcons();

// Drives a turret body from its animator: the barrel kicks back (or the arm
// swings, or the crystal flares) once per attack while "Attack" is set, at
// the animator's speed in attacks per second.
class TurretAnimation : public Behaviour {
 public:
  Transform* recoil = nullptr;  // moves by recoilOffset (local) at each shot
  glm::vec3 recoilOffset{0, 0, -0.5f};
  Transform* swing = nullptr;  // turns by swingDegrees about its local z at each shot
  float swingDegrees = 0;
  Transform* pulse = nullptr;  // grows at each shot
  Transform* bob = nullptr;    // floats and spins all the time
  void Start() override;
  void Update() override;

 private:
  Animator* animator_ = nullptr;
  float phase_ = 0;
  float clock_ = 0;
  glm::vec3 recoilBase_{0}, pulseBase_{1}, bobBase_{0};
  glm::quat swingBase_{1, 0, 0, 0};
};

}  // namespace gh::content
