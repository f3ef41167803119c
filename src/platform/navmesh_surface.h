#pragma once
// Navigation surfaces baked from the scene: objects mark what is walkable
// (NavWalkable) and what is in the way (NavObstacle); a NavMeshSurface bakes
// them for one agent type and keeps the baked surface and a crowd of agents on it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/navigation.h"

namespace gh {

// Bit of an agent type in the masks below.
constexpr unsigned NavAgentBit(int agentType) { return agentType >= 0 && agentType < 32 ? 1u << agentType : 0u; }

// A flat walkable rectangle in its object's space, at height center.y.
// Several may sit on one object (a road tile's arms, a whole tile for another agent).
class NavWalkable : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec2 halfSize{5.0f, 5.0f};  // half extents along local x and z
  unsigned agentMask = ~0u;        // agent types that may walk it (NavAgentBit)
};

// A box cut out of the walkable area, in its object's space.
class NavObstacle : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
  float yawDegrees = 0.0f;   // about +y, in the object's space
  unsigned agentMask = ~0u;  // agent types it blocks
};

// Bakes the walkables and obstacles for one agent type. Once baked, the surface and
// a crowd on it are found through ForAgentType; the crowd steps every frame (after
// all behaviours' Update, in game time) while this behaviour is active and enabled.
class NavMeshSurface : public Behaviour {
 public:
  enum class CollectObjects {
    Children,  // this object and everything under it
    All,       // every active object of the loaded scenes
  };

  int agentTypeID = 0;
  CollectObjects collectObjects = CollectObjects::Children;
  nav::BakeSettings settings;
  int maxAgents = 128;
  bool stepCrowd = true;

  NavMeshSurface();
  ~NavMeshSurface() override;

  // Collects, bakes and registers. On failure keeps the previous bake (if any),
  // logs the reason and returns false. A new bake replaces the crowd: agents of the
  // old one are gone.
  bool BuildNavMesh();
  // Bakes several surfaces at once, each on a thread of its own; the calling
  // thread waits for all, then each takes its bake in order as BuildNavMesh
  // does. The same inputs give the same surfaces. Returns how many were built.
  static int BuildNavMeshes(const std::vector<NavMeshSurface*>& surfaces);
  // Starts the bakes and returns at once. Each surface takes its bake the first
  // time anything needs it (its surface, crowd or error, or an agent of its type
  // looking for its crowd) and waits for it then, so a scene goes on over frames
  // while they bake. The same inputs give the same surfaces as BuildNavMeshes.
  static void StartNavMeshBakes(const std::vector<NavMeshSurface*>& surfaces);
  // For the bench: while set, the time every crowd step takes is added here (ms).
  static inline double* crowdStepMs = nullptr;
  // Test seam: false bakes them one after the other on the calling thread.
  static inline bool bakeSideBySide = true;
  // Test seam: false makes StartNavMeshBakes wait for its bakes as BuildNavMeshes does.
  static inline bool bakeInBackground = true;
  // Drops the baked surface and its crowd.
  void RemoveData();

  // What a bake would read now (active objects only, in world space).
  nav::BakeInput CollectInput() const;
  // The same for several surfaces at once (null ones get an empty input).
  static std::vector<nav::BakeInput> CollectInputs(const std::vector<NavMeshSurface*>& surfaces);

  // Each of these first takes a bake still running (waiting for it).
  nav::NavSurface* surface() const;
  nav::Crowd* crowd() const;
  const std::string& lastError() const;
  double lastBakeMs() const;

  // The most recently baked live surface of that agent type, or null.
  static NavMeshSurface* ForAgentType(int agentType);

  // Steps the crowd once per frame, whoever asks first: the surface late in the
  // frame, or one of its agents before it reads where the crowd put it. So every
  // agent moves in the frame its crowd moves, whichever was created first.
  void StepCrowdThisFrame();

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  int64_t steppedFrame_ = -1;
  bool TakeBake(std::unique_ptr<nav::NavSurface> baked, std::unique_ptr<nav::Crowd> crowd, const std::string& error,
                double ms);
  void Register();
  void Unregister();
  struct PendingBake;
  // Waits for a bake started in the background, if one is running, and takes it.
  void TakePendingBake() const;
  mutable std::unique_ptr<PendingBake> pending_;
  // Declared before the crowd, so the crowd (which points at it) goes first.
  std::unique_ptr<nav::NavSurface> surface_;
  std::unique_ptr<nav::Crowd> crowd_;
  std::string lastError_;
  double lastBakeMs_ = 0;
};

}  // namespace gh
