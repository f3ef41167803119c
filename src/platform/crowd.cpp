// The crowd's agents as the game sees them (parameters, destination, stop,
// arrival), the same for every navigation back-end; each back-end moves them
// in its own crowd (navigation.cpp on the desktop, web/navigation_web.cpp in
// the browser).
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/navigation.h"
#include "platform/navigation_checks.h"

namespace gh::nav {
namespace {
// Within this of its path's end an agent has arrived, whatever its stopping distance.
constexpr float kArriveEpsilon = 0.01f;
}  // namespace

Crowd::Agent* Crowd::Find(int id) {
  auto it = agents_.find(id);
  return it == agents_.end() ? nullptr : &it->second;
}

const Crowd::Agent* Crowd::Find(int id) const {
  auto it = agents_.find(id);
  return it == agents_.end() ? nullptr : &it->second;
}

int Crowd::AddAgent(glm::vec3 pos, const AgentParams& params) {
  // Any refusal here returns -1 before an id is used up or the table is touched.
  if (!ValidParams(params)) return -1;
  unsigned int ref = 0;
  glm::vec3 onMesh;
  if (!surface_.Snap(pos, surface_.Settings().snapHalfExtents, &ref, &onMesh)) return -1;
  Agent a;
  a.params = params;
  a.parkedPos = onMesh;
  // An agent of zero radius takes no crowd slot: it is kept in the table at parkedPos, with a
  // negative index, until SetParams gives it a radius.
  if (params.radius > 0.0f && !Place(a, onMesh)) return -1;
  const int id = nextId_++;
  agents_.emplace(id, a);
  return id;
}

bool Crowd::RemoveAgent(int id) {
  Agent* a = Find(id);
  if (!a) return false;
  // The crowd slot must go before the entry, which holds the only index to it.
  if (a->index >= 0) RemoveSlot(*a);
  agents_.erase(id);
  return true;
}

bool Crowd::SetParams(int id, const AgentParams& params) {
  Agent* a = Find(id);
  if (!a || !ValidParams(params)) return false;
  const AgentParams old = a->params;
  a->params = params;
  // Zero radius takes the agent out of the crowd but keeps its id and entry, so a later radius can
  // place it again.
  if (params.radius <= 0.0f) {
    Unplace(*a);
    return true;
  }
  if (a->index < 0) {
    if (!Place(*a, a->parkedPos)) {  // crowd full: stays parked as it was
      a->params = old;
      return false;
    }
    RequestTarget(*a);
    return true;
  }
  Apply(*a);
  return true;
}

AgentParams Crowd::Params(int id) const {
  const Agent* a = Find(id);
  return a ? a->params : AgentParams{};
}

bool Crowd::SetDestination(int id, glm::vec3 point) {
  Agent* a = Find(id);
  if (!a) return false;
  unsigned int ref = 0;
  glm::vec3 onMesh;
  // A point too far from the mesh is refused before anything is written, so the previous
  // destination stays in force.
  if (!surface_.Snap(point, surface_.Settings().snapHalfExtents, &ref, &onMesh)) return false;
  a->hasDestination = true;
  a->destination = onMesh;
  a->destinationRef = ref;
  RequestTarget(*a);
  return true;
}

bool Crowd::Stop(int id) {
  Agent* a = Find(id);
  if (!a) return false;
  a->stopped = true;
  Apply(*a);
  Halt(*a);
  return true;
}

bool Crowd::Resume(int id) {
  Agent* a = Find(id);
  if (!a) return false;
  a->stopped = false;
  Apply(*a);
  return true;
}

bool Crowd::Warp(int id, glm::vec3 point) {
  Agent* a = Find(id);
  if (!a) return false;
  unsigned int ref = 0;
  glm::vec3 onMesh;
  if (!surface_.Snap(point, surface_.Settings().snapHalfExtents, &ref, &onMesh)) return false;
  // A warp drops the destination; the caller must set a new one for the agent to walk on.
  a->hasDestination = false;
  a->arrived = false;
  a->parkedPos = onMesh;
  if (a->index >= 0) {
    RemoveSlot(*a);
    Place(*a, onMesh);  // cannot fail: a slot was just freed
  }
  return true;
}

void Crowd::Update(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  StepAgents(dt);
  for (auto& [id, a] : agents_) {
    if (a.index < 0 || !a.hasDestination) continue;
    glm::vec3 at, end;
    if (!TargetValid(a, &at, &end)) continue;
    const float stop = std::max(a.params.stoppingDistance, kArriveEpsilon);
    const float straight = glm::distance(at, end);
    if (!a.arrived) {
      // The straight line is the cheap test and no path is shorter, so it runs first. The path
      // test then rejects an end that is near but lies behind a wall.
      if (straight <= stop && PathDistance(a) <= stop) {
        a.arrived = true;
        Apply(a);
        Halt(a);
      }
    } else {
      // Pushed off the spot: walk back.
      const float slack = std::max(0.1f, 0.5f * a.params.radius);
      // The gap between the two limits prevents flicker at the edge: stopping distance 1 and
      // radius 0.5 give slack 0.25, so it arrives within 1 and walks again only beyond 1.25.
      if (straight > stop + slack) {
        a.arrived = false;
        Apply(a);
      }
    }
  }
}

glm::vec3 Crowd::Destination(int id) const {
  const Agent* a = Find(id);
  return a && a->hasDestination ? a->destination : glm::vec3(0.0f);
}

bool Crowd::HasDestination(int id) const {
  const Agent* a = Find(id);
  return a && a->hasDestination;
}

bool Crowd::IsStopped(int id) const {
  const Agent* a = Find(id);
  return a && a->stopped;
}

}  // namespace gh::nav
