#pragma once
#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {

class Camera;
class RopeBridge;
class TurretSpawn;

// Lays rope traps: a first post where the finger goes down, a second where it lifts.
class RopeMaker : public Behaviour {
 public:
  Prefab ropeEnd1, ropeEnd2;
  RopeBridge* rope = nullptr;
  bool makeRope = false;
  Camera* cam = nullptr;
  GameObject* mousePointer = nullptr;
  glm::vec3 firstP{0}, secondP{0};
  TurretSpawn* turretSpawn = nullptr;
  bool firstPointSet = false;
  Prefab lightningParticle;

  void RopeFirstPoint(const glm::vec3& firstPoint);
  void RopeSecondPoint(const glm::vec3& secondPoint);
};

}  // namespace gh
