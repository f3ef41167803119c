#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace gh::nav {

// Bake parameters, in world units unless noted. The defaults suit a battlefield of
// 10 x 10 tiles on y = 0, up to about 200 x 200 units, walked by agents of radius 1-2.
struct BakeSettings {
  float cellSize = 0.5f;        // voxel size on x/z
  float cellHeight = 0.2f;      // voxel size on y
  float agentRadius = 1.0f;     // walkable area is kept this far from edges and obstacles
  float agentHeight = 2.0f;     // minimum head room
  float agentMaxClimb = 0.5f;   // steps up to this height are walkable
  float agentMaxSlope = 45.0f;  // degrees
  float regionMinSize = 8.0f;   // islands smaller than this many cells (squared) are dropped
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;
  float edgeMaxError = 1.3f;
  float detailSampleDistance = 3.0f;  // world units; at least 0.9 x cellSize (the library fails below)
  float detailSampleMaxError = 0.2f;
  // How far off the surface a requested point may lie and still be snapped onto it
  // (destinations, agent placement, path ends). Half extents per axis.
  glm::vec3 snapHalfExtents{5.0f, 4.0f, 5.0f};
};

// A box cut out of the walkable area, optionally turned about +y (same sense as
// glm::angleAxis(yaw, {0, 1, 0})). Ground whose agent would overlap the box is removed,
// and the agent radius keeps walkers clear of its sides.
struct Box {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
  float yawDegrees = 0.0f;
};

// Threads the polygon and detail steps of a bake split over; 0 lets the bake
// choose from the machine's cores and the work. Any number gives the same surface.
inline int bakeParts = 0;

// Walkable geometry as triangle soup. Triangles count as walkable when
// cross(v1 - v0, v2 - v0) points up (AddQuad winds them that way).
struct BakeInput {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<Box> obstacles;

  // A flat walkable rectangle at center.y, e.g. one 10 x 10 tile: AddQuad(c, 5, 5).
  void AddQuad(glm::vec3 center, float halfX, float halfZ);
  void AddObstacle(const Box& box) { obstacles.push_back(box); }
};

// One baked navigation mesh (a single tile) and a query object on it.
class NavSurface {
 public:
  // Returns null and sets *error (if given) when the input or settings are unusable or
  // nothing walkable remains.
  static std::unique_ptr<NavSurface> Bake(const BakeInput& input, const BakeSettings& settings, std::string* error);
  ~NavSurface();
  NavSurface(const NavSurface&) = delete;
  NavSurface& operator=(const NavSurface&) = delete;

  // Straight path (corner points, start and end included) between the points snapped onto
  // the surface. False, with corners emptied, when either end is off the surface or the
  // end cannot be reached from the start.
  bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>* corners) const;
  // Nearest surface point within maxDistance of p.
  bool SamplePosition(glm::vec3 p, float maxDistance, glm::vec3* onMesh) const;
  // Walks the surface from `from` (snapped) toward `to`. True when an edge stops the walk
  // first; *hit (if given) is the stopping point, or the end point when nothing is hit.
  // A start off the surface counts as blocked at once.
  bool Raycast(glm::vec3 from, glm::vec3 to, glm::vec3* hit) const;

  glm::vec3 BoundsMin() const { return boundsMin_; }
  glm::vec3 BoundsMax() const { return boundsMax_; }
  int PolygonCount() const { return polygonCount_; }
  const BakeSettings& Settings() const { return settings_; }

  dtNavMesh* Mesh() const { return mesh_; }
  dtNavMeshQuery* Query() const { return query_; }

 private:
  NavSurface() = default;
  bool Snap(glm::vec3 p, const glm::vec3& halfExtents, unsigned int* ref, glm::vec3* onMesh) const;

  friend class Crowd;
  BakeSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
  int polygonCount_ = 0;
};

struct AgentParams {
  float speed = 3.5f;           // maximum speed, units/s
  float angularSpeed = 120.0f;  // degrees/s; not used here, for whoever turns the body
  float acceleration = 8.0f;    // units/s^2
  float radius = 0.5f;          // 0 takes the agent out of avoidance (see Crowd)
  float height = 2.0f;
  int avoidancePriority = 50;  // 0-99, lower is more important
  float stoppingDistance = 0.0f;
};

// Agents walking one surface. The surface must outlive the crowd. Agent ids are never
// reused, so a stale id is refused (false / zero results) instead of steering someone else.
//
// - Priority: DetourCrowd's avoidance is reciprocal, so priority scales how hard an agent
//   steers away from its neighbours: 0 holds its line, 99 gives way the most.
// - Radius 0 parks the agent outside the crowd: it stays where it is and nobody avoids it
//   (a body others may walk through). A radius above 0 brings it back.
// - Stop keeps destination and path but halts at once; Resume walks on.
// - An agent within stoppingDistance of its path's end halts there, and walks back if it is
//   pushed away again.
class Crowd {
 public:
  static std::unique_ptr<Crowd> Create(NavSurface& surface, int maxAgents, std::string* error);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // Places an agent at pos snapped onto the surface; -1 when pos is off the surface, the
  // parameters are invalid or the crowd is full.
  int AddAgent(glm::vec3 pos, const AgentParams& params);
  bool RemoveAgent(int id);
  bool Contains(int id) const { return agents_.count(id) != 0; }
  int AgentCount() const { return static_cast<int>(agents_.size()); }

  void Update(float dt);

  // False (agent unchanged) for an unknown id, invalid values (negative, not finite), or a
  // parked agent given a radius again while the crowd is full.
  bool SetParams(int id, const AgentParams& params);
  AgentParams Params(int id) const;

  // Snaps point onto the surface; false (agent unchanged) when it is too far off.
  // An unreachable destination is walked toward as far as the surface allows.
  bool SetDestination(int id, glm::vec3 point);
  bool Stop(int id);
  bool Resume(int id);
  // Moves the agent to point (snapped) and drops its destination.
  bool Warp(int id, glm::vec3 point);

  glm::vec3 Position(int id) const;
  glm::vec3 Velocity(int id) const;
  glm::vec3 Destination(int id) const;  // the snapped destination
  bool HasDestination(int id) const;
  bool IsStopped(int id) const;
  // A path toward the destination is known (possibly only part of it while it is planned).
  bool HasPath(int id) const;
  // The full path is still being planned.
  bool PathPending(int id) const;
  // The planned path ends short of the destination (the destination is unreachable).
  bool IsPathPartial(int id) const;
  // Distance along the path to its end; the straight distance to the destination while
  // no path is known yet; 0 without a destination.
  float RemainingDistance(int id) const;

 private:
  struct Agent {
    AgentParams params;
    int index = -1;  // slot in the back-end's crowd, -1 while parked
    glm::vec3 parkedPos{0.0f};
    bool hasDestination = false;
    glm::vec3 destination{0.0f};
    unsigned int destinationRef = 0;
    bool stopped = false;
    bool arrived = false;
  };

  explicit Crowd(NavSurface& surface) : surface_(surface) {}
  Agent* Find(int id);
  const Agent* Find(int id) const;
  void Apply(Agent& a);
  bool Place(Agent& a, glm::vec3 pos);
  void Unplace(Agent& a);
  void RequestTarget(Agent& a);
  void Halt(Agent& a);
  // The back-end's side: free the agent's slot, move every agent, read where
  // an agent with a valid target is and where its path ends.
  void RemoveSlot(Agent& a);
  void StepAgents(float dt);
  bool TargetValid(const Agent& a, glm::vec3* at, glm::vec3* end) const;
  float PathDistance(const Agent& a) const;

  NavSurface& surface_;
  dtCrowd* crowd_ = nullptr;
  std::unordered_map<int, Agent> agents_;
  int nextId_ = 1;
};

}  // namespace gh::nav
