#pragma once
#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {

class AudioSource;
class Camera;
class RopeBridge;
class TurretSpawn;
class TutorialDispatch;

// Lays rope traps: a first post where the finger goes down, a second where it lifts.
class RopeMaker : public Behaviour {
 public:
  static constexpr int kRopeCost = 100;
  static constexpr float kPostHeight = 3;

  Prefab ropeEnd1, ropeEnd2;
  RopeBridge* rope = nullptr;
  bool makeRope = false;
  Camera* cam = nullptr;
  GameObject* mousePointer = nullptr;
  glm::vec3 firstP{0}, secondP{0};
  TurretSpawn* turretSpawn = nullptr;
  bool firstPointSet = false;
  Prefab lightningParticle;
  // Whose volume every lightning effect takes (the pause menu sets it); may be null.
  AudioSource* lightningSource = nullptr;
  TutorialDispatch* tutorialManager = nullptr;

  // The two posts, the pointer and the lightning; the turret menu and the
  // guided steps (Start finds those two when a builder leaves them out).
  std::vector<RequiredRef> RequiredRefs() const override;
  void Start() override;
  void Update() override;

  void StartRope();
  void RopeFirstPoint(const glm::vec3& firstPoint);
  void RopeSecondPoint(const glm::vec3& secondPoint);

 private:
  void ShowPointer(bool on);
  Ref<GameObject> firstPost_;
};

}  // namespace gh
