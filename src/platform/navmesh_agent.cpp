/*
 * Ties a scene object to an agent in its surface's crowd, which can be replaced by a rebake.
 * Parameters, destination and stopped state are kept here as well, so Join can hand them to a new
 * crowd. Each LateUpdate either tries to join or has the crowd stepped, copies the agent's
 * position to the transform and turns the body.
 */
#include "platform/navmesh_agent.h"

#include <cmath>

#include "platform/navmesh_surface.h"
#include "platform/time.h"

namespace gh {

// Returns the current crowd even when this agent is not in it, which is why callers also test
// crowd_ and id_.
nav::Crowd* NavMeshAgent::LiveCrowd(NavMeshSurface** surface) {
  NavMeshSurface* s = NavMeshSurface::ForAgentType(agentTypeID);
  if (surface) *surface = s;
  nav::Crowd* c = s ? s->crowd() : nullptr;
  if (c != crowd_) {  // rebaked or gone: the old id means nothing now
    crowd_ = nullptr;
    id_ = -1;
  }
  return c;
}

void NavMeshAgent::Join() {
  nav::Crowd* c = LiveCrowd();
  if (!c || id_ >= 0) return;
  id_ = c->AddAgent(transform().position(), params_);
  // crowd_ stays null on failure, so the next LateUpdate tries again.
  if (id_ < 0) return;
  crowd_ = c;
  if (hasDestination_) c->SetDestination(id_, destination_);
  if (stopped_) c->Stop(id_);
}

void NavMeshAgent::Leave() {
  // Copied first because LiveCrowd clears crowd_ when the crowd has changed.
  nav::Crowd* mine = crowd_;
  // Only a crowd that still exists can be told; a gone one took its agents with it.
  if (mine && id_ >= 0 && LiveCrowd() == mine) mine->RemoveAgent(id_);
  crowd_ = nullptr;
  id_ = -1;
}

void NavMeshAgent::Apply() {
  if (LiveCrowd() && crowd_ && id_ >= 0) crowd_->SetParams(id_, params_);
}

void NavMeshAgent::SetSpeed(float v) {
  params_.speed = v;
  Apply();
}
void NavMeshAgent::SetAngularSpeed(float v) {
  params_.angularSpeed = v;
  Apply();
}
void NavMeshAgent::SetAcceleration(float v) {
  params_.acceleration = v;
  Apply();
}
void NavMeshAgent::SetRadius(float v) {
  params_.radius = v;
  Apply();
}
void NavMeshAgent::SetHeight(float v) {
  params_.height = v;
  Apply();
}
void NavMeshAgent::SetAvoidancePriority(int v) {
  params_.avoidancePriority = v;
  Apply();
}
void NavMeshAgent::SetStoppingDistance(float v) {
  params_.stoppingDistance = v;
  Apply();
}

bool NavMeshAgent::SetDestination(const glm::vec3& point) {
  // Remembered even when false is returned: a disabled agent gets this destination when it joins.
  destination_ = point;
  hasDestination_ = true;
  if (!isActiveAndEnabled()) return false;
  Join();
  return id_ >= 0 && crowd_->SetDestination(id_, point);
}

void NavMeshAgent::SetStopped(bool stopped) {
  stopped_ = stopped;
  if (LiveCrowd() && crowd_ && id_ >= 0) {
    if (stopped) crowd_->Stop(id_);
    else crowd_->Resume(id_);
  }
}

bool NavMeshAgent::isOnNavMesh() const { return id_ >= 0 && crowd_; }

float NavMeshAgent::remainingDistance() const { return (id_ >= 0 && crowd_) ? crowd_->RemainingDistance(id_) : 0.0f; }

glm::vec3 NavMeshAgent::velocity() const { return (id_ >= 0 && crowd_) ? crowd_->Velocity(id_) : glm::vec3(0); }

bool NavMeshAgent::Warp(const glm::vec3& point) {
  // The transform moves even without a crowd, and a later Join places the agent from there.
  transform().SetPosition(point);
  if (LiveCrowd() && crowd_ && id_ >= 0) return crowd_->Warp(id_, point);
  return false;
}

void NavMeshAgent::OnEnable() { Join(); }
void NavMeshAgent::OnDisable() { Leave(); }
void NavMeshAgent::OnDestroy() { Leave(); }

void NavMeshAgent::LateUpdate() {
  NavMeshSurface* surface = nullptr;
  if (!LiveCrowd(&surface) || !crowd_ || id_ < 0) {
    Join();
    return;
  }
  // The surface the crowd was found on: nothing between can change which it is.
  surface->StepCrowdThisFrame();
  transform().SetPosition(crowd_->Position(id_));
  glm::vec3 v = crowd_->Velocity(id_);
  v.y = 0;
  // This is speed squared: below 0.01 units/s the heading is kept, as so small a velocity gives no
  // steady direction.
  if (glm::dot(v, v) < 1e-4f) return;
  // Turn toward the walking direction, no faster than the angular speed.
  float want = glm::degrees(std::atan2(v.x, v.z));
  const glm::vec3 e = transform().eulerAngles();
  float have = e.y;
  // Wraps the turn to the short way round: from -170 to 170 is -20, not 340. At 120 degrees/s and
  // a 0.05 s frame the step is 6, so the yaw becomes -176.
  float diff = std::remainder(want - have, 360.0f);
  float step = params_.angularSpeed * Time::deltaTime;
  if (std::abs(diff) > step) diff = diff > 0 ? step : -step;
  transform().SetEulerAngles({e.x, have + diff, e.z});
}

}  // namespace gh
