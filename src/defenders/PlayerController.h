#pragma once
#include <glm/glm.hpp>

#include "battle/DamageHandler.h"
#include "platform/behaviour.h"

namespace gh {

class Animator;
class Camera;
class NavMeshAgent;
class ProceduralGeneration;
class RopeMaker;
class TurretSpawn;
struct RaycastHit;
struct Touch;

// The battle's touch handler and the hero's body: a tap on open ground walks the
// hero there, a drag pans the camera, two fingers zoom it. While the turret menu or
// the rope maker waits for a spot, a tap chooses the spot instead; a tap on a placed
// turret opens its panel. Also keeps the hero's hit points and his health bar.
class PlayerController : public Behaviour, public IDamageHandler {
 public:
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;  // bool "Move": the hero is walking
  float hitPoints = 100;
  float currentHP = 0;
  GameObject* CROSS = nullptr;       // UI cross shown where a placement tap was refused
  glm::vec3 touchStart{0};           // world point first touched; zero: this touch does not pan
  float zoomMin = 15, zoomMax = 35;  // on a 16:9 screen; scaled by the framing on others
  bool movePlayer = false;           // a tap on open ground is pending
  glm::vec2 firstTouch{0};
  glm::vec3 hitPointOnTouch{0};
  bool turretTouched = false;  // this touch opened the ring or a panel: no pan or zoom
  float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void DamageCheck(float amount) override;

 private:
  // Step 3; false when a refused spot ends the frame.
  bool TouchBegan(const Touch& touch);
  void TouchEnded(const Touch& touch);
  void Pinch();
  // The desktop's mouse wheel: zoom only, with the pinch's clamp and guards.
  void Wheel(float steps, glm::vec2 at);
  static constexpr float kWheelStep = 2.0f;  // orthographic size per notch
  void Pan(const Touch& touch);
  void Refuse(const Touch& touch);
  void HideCross();
  bool PlacementMode() const;
  bool RopeMode() const;
  bool MenuShown() const;
  void CloseMenu();
  void ClampCamera();
  // Follows a screen that changed shape, keeping the player's zoom within its bounds.
  void FollowFraming();
  bool Arrived() const;
  glm::vec3 NearPlanePoint(glm::vec2 screen) const;

  Transform* health_ = nullptr;  // "HealthBar/Health"
  Ref<TurretSpawn> turretSpawn_;
  Ref<RopeMaker> ropeMaker_;
  Ref<Camera> mainCamera_;
  Ref<ProceduralGeneration> generator_;
  int panFinger_ = -1;  // the finger whose touchStart this is
  float framing_ = 1;   // FramingScale of the screen last seen
};

}  // namespace gh
