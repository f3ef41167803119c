#pragma once
#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/navigation.h"

namespace gh {

class NavMeshSurface;

// Moves its object along the baked surface of its agent type, in the crowd of
// that surface. Settings take effect at once; the body turns toward where it
// walks at `angularSpeed`.
class NavMeshAgent : public Behaviour {
 public:
  int agentTypeID = 0;

  float speed() const { return params_.speed; }
  void SetSpeed(float v);
  float angularSpeed() const { return params_.angularSpeed; }
  void SetAngularSpeed(float v);
  float acceleration() const { return params_.acceleration; }
  void SetAcceleration(float v);
  float radius() const { return params_.radius; }
  void SetRadius(float v);
  float height() const { return params_.height; }
  void SetHeight(float v);
  int avoidancePriority() const { return params_.avoidancePriority; }
  void SetAvoidancePriority(int v);
  float stoppingDistance() const { return params_.stoppingDistance; }
  void SetStoppingDistance(float v);

  bool SetDestination(const glm::vec3& point);
  glm::vec3 destination() const { return destination_; }
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);
  bool isOnNavMesh() const;
  float remainingDistance() const;
  glm::vec3 velocity() const;
  bool Warp(const glm::vec3& point);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  nav::Crowd* LiveCrowd(NavMeshSurface** surface = nullptr);
  void Join();
  void Leave();
  void Apply();
  nav::AgentParams params_;
  glm::vec3 destination_{0};
  bool hasDestination_ = false;
  bool stopped_ = false;
  nav::Crowd* crowd_ = nullptr;
  int id_ = -1;
};

}  // namespace gh
