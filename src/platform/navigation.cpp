// Navigation on a baked mesh. In order: the surface (bake, snap, paths,
// samples, rays); the crowd (agents placed, moved and halted, and what each
// reports of its path).
#include "platform/navigation.h"
#include "platform/navigation_checks.h"
#include "platform/navigation_parts.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace gh::nav {

// Detour can be configured for 64-bit poly refs. Such a build has to stop here, because Snap hands
// refs out through unsigned int pointers.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "the header stores poly refs as unsigned int");
// Ptr(input.vertices[0]) stands for the whole array, so padding inside vec3 would shift every
// vertex after the first.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are handed to Recast as packed floats");

namespace {

// A default dtQueryFilter passes only polygons with at least one flag set, so this bit is what
// makes a polygon usable in queries.
constexpr unsigned short kWalkFlag = 1;
// The longest polygon corridor FindPath accepts; a path cut off at this length does not end in the
// goal polygon and is rejected there.
constexpr int kMaxPathPolys = 2048;
constexpr int kQueryNodes = 4096;
constexpr int kMaxVertsPerPoly = 6;
constexpr float kMaxSeparation = 2.0f;

// Threads for the polygon and detail steps of one bake: the two bakes of a
// battle run side by side beside the engine's thread, so half the cores each.
int BakeParts() {
  // A positive bakeParts overrides the core count and is taken unclamped.
  if (bakeParts > 0) return bakeParts;
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1. Four
  // cores give 2 parts, eight or more give 3.
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 3);
}

const float* Ptr(const glm::vec3& v) { return &v.x; }
glm::vec3 Vec(const float* p) { return {p[0], p[1], p[2]}; }

void SetError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

// Owners for the intermediate Recast products.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
// With these owners every early return in Bake frees the products built so far, each by its
// matching Recast function.
template <typename T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

}  // namespace

// ---------------------------------------------------------------------------------------
// NavSurface

NavSurface::~NavSurface() {
  // The query holds a pointer to the mesh, so it goes first.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// Runs the Recast steps from triangles to voxels, regions, contours and polygons, then packs the
// result into a single Detour tile. On failure it returns null and, if `error` is given, stores
// the reason there.
std::unique_ptr<NavSurface> NavSurface::Bake(const BakeInput& input, const BakeSettings& s, std::string* error) {
  // Both checks come before any use of the input: further down vertices[0] is read and lengths are
  // divided by the cell sizes with no other test.
  if (std::string e = CheckSettings(s); !e.empty()) return SetError(error, "navigation bake: " + e), nullptr;
  if (std::string e = CheckInput(input); !e.empty()) return SetError(error, "navigation bake: " + e), nullptr;
  auto fail = [&](const char* what) {
    SetError(error, std::string("navigation bake: ") + what);
    return nullptr;
  };

  // False switches off Recast's own logging and timers.
  rcContext ctx(false);
  const float* verts = Ptr(input.vertices[0]);
  const int nverts = static_cast<int>(input.vertices.size());
  const int* tris = input.triangles.data();
  const int ntris = static_cast<int>(input.triangles.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so voxels never make the agent smaller or
  // more agile than asked. With cell height 0.3, a height of 2 becomes 7 cells (6.67) and a climb
  // of 0.5 becomes 1 (1.67).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Recast wants region limits as a number of cells, while the settings give a side length: 8
  // becomes 64.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.detailSampleDist = s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailSampleMaxError;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Recast lifts every floor to the top of its voxel (up to one cell height). Starting the
  // grid just under a cell below the lowest vertex puts floors that lie a whole number of
  // cells above it back at their true height (within 1% of a cell).
  cfg.bmin[1] -= 0.99f * cfg.ch;
  cfg.bmax[1] += s.agentHeight;  // head room above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Cells per side; at a cell size of 0.25 this allows 1024 units.
  constexpr int kMaxGrid = 4096;
  if (cfg.width < 1 || cfg.height < 1 || cfg.width > kMaxGrid || cfg.height > kMaxGrid)
    return fail("geometry too large for the cell size");

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("out of memory (heightfield)");
  std::vector<unsigned char> areas(ntris, 0);
  // Triangles too steep to walk keep area 0 but are still rasterized, so they block the space they
  // fill.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
    return fail("rasterization failed");
  // This filter adds walkable spans, such as kerbs within climbing height of a floor; the next two
  // take away ledges and places without head room. Run later, it could bring back spans they had
  // removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("out of memory (compact heightfield)");
  // The later steps read only the compact field, so the larger one is released now to keep peak
  // memory down.
  solid.reset();

  // Cut the obstacles before eroding, so the agent radius also keeps walkers off them.
  for (const Box& b : input.obstacles) {
    const glm::quat rot = glm::angleAxis(glm::radians(b.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    float poly[12];
    // The signs walk around the rectangle, so the outline never crosses itself: half extents 2 by
    // 1 without yaw give (-2,-1), (-2,1), (2,1), (2,-1) in x and z.
    const float sx[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    const float sz[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    for (int i = 0; i < 4; ++i) {
      const glm::vec3 p = b.center + rot * glm::vec3(sx[i] * b.halfExtents.x, 0.0f, sz[i] * b.halfExtents.z);
      poly[i * 3 + 0] = p.x;
      poly[i * 3 + 1] = p.y;
      poly[i * 3 + 2] = p.z;
    }
    // Floors from which a standing agent would reach into the box.
    const float hmin = b.center.y - b.halfExtents.y - s.agentHeight - s.cellHeight;
    // For a box from y = 0 to 2, agent height 2 and cell height 0.2, floors between -2.2 and 2.2
    // are cut. That includes the box's own top, so nobody walks on an obstacle.
    const float hmax = b.center.y + b.halfExtents.y + s.cellHeight;
    rcMarkConvexPolyArea(&ctx, poly, 4, hmin, hmax, RC_NULL_AREA, *chf);
  }

  // Pulls the walkable area back from walls, drops and cut boxes by the agent radius; afterwards a
  // path may treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion failed");
  // rcBuildRegions grows its regions from this field, so it has to exist first.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field failed");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions failed");

  RcPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return fail("contours failed");
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  const int parts = BakeParts();
  if (!pmesh || !BuildPolyMeshInParts(ctx, *contours, cfg.maxVertsPerPoly, *pmesh, parts, bakeParts > 0))
    return fail("polygon mesh failed");
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !BuildPolyMeshDetailInParts(ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh, parts,
                                            bakeParts > 0))
    return fail("detail mesh failed");
  // Both meshes hold their own data by now, so their sources can go.
  contours.reset();
  chf.reset();

  if (pmesh->npolys == 0) return fail("nothing walkable is left");
  // Detour stores vertex indices in 16 bits and keeps 0xffff as a null mark.
  if (pmesh->nverts >= 0xffff) return fail("too many vertices for one tile; use a larger cell size");
  for (int i = 0; i < pmesh->npolys; ++i) {
    // The flag is derived from the area, so it must be set before the next line rewrites that area
    // to 0.
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike their namesakes in cfg, which count cells.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  // On success `data` belongs to this function until the mesh takes it over.
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("navigation mesh data failed");

  std::unique_ptr<NavSurface> surface(new NavSurface());
  surface->settings_ = s;
  surface->polygonCount_ = pmesh->npolys;
  surface->boundsMin_ = Vec(pmesh->bmin);
  surface->boundsMax_ = Vec(pmesh->bmax);
  surface->mesh_ = dtAllocNavMesh();
  if (!surface->mesh_) {
    dtFree(data);
    return fail("out of memory (navigation mesh)");
  }
  // DT_TILE_FREE_DATA makes the mesh free `data` itself, but only once init has succeeded; on
  // failure it still has to be freed by hand. After this point the surface's destructor covers it.
  if (dtStatusFailed(surface->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("navigation mesh init failed");
  }
  surface->query_ = dtAllocNavMeshQuery();
  if (!surface->query_ || dtStatusFailed(surface->query_->init(surface->mesh_, kQueryNodes)))
    return fail("navigation query init failed");
  return surface;
}

// Finds the mesh point nearest to p inside a box reaching halfExtents to each side. The outputs
// are written only on success.
bool NavSurface::Snap(glm::vec3 p, const glm::vec3& halfExtents, unsigned int* ref, glm::vec3* onMesh) const {
  if (!Finite(p)) return false;
  dtQueryFilter filter;
  dtPolyRef found = 0;
  float nearest[3];
  // Finding no polygon in the box is not an error to Detour: the status is success and the ref
  // stays 0, so both are tested.
  if (dtStatusFailed(query_->findNearestPoly(Ptr(p), Ptr(halfExtents), &filter, &found, nearest)) || !found)
    return false;
  *ref = found;
  *onMesh = Vec(nearest);
  return true;
}

// Snaps both ends to the mesh, finds the corridor of polygons between them and pulls it straight
// into corners. On success the corners run from the snapped start to the snapped end; on failure
// the list is empty.
bool NavSurface::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>* corners) const {
  corners->clear();
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start, end;
  if (!Snap(from, settings_.snapHalfExtents, &startRef, &start) || !Snap(to, settings_.snapHalfExtents, &endRef, &end))
    return false;
  dtQueryFilter filter;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  const dtStatus status =
      query_->findPath(startRef, endRef, Ptr(start), Ptr(end), &filter, polys.data(), &npolys, kMaxPathPolys);
  // For an unreachable goal Detour still succeeds, with a path to the closest polygon it found.
  // Comparing the last polygon with endRef turns such partial paths into failures.
  if (dtStatusFailed(status) || npolys == 0 || polys[npolys - 1] != endRef) return false;

  // One corner for each crossing between polygons plus the two ends: 3 polygons have 2 crossings,
  // so at most 4 corners, with room for 5.
  const int maxCorners = npolys + 2;
  std::vector<float> verts(maxCorners * 3);
  int ncorners = 0;
  if (dtStatusFailed(query_->findStraightPath(Ptr(start), Ptr(end), polys.data(), npolys, verts.data(), nullptr,
                                              nullptr, &ncorners, maxCorners)))
    return false;
  for (int i = 0; i < ncorners; ++i) corners->push_back(Vec(&verts[i * 3]));
  return true;
}

bool NavSurface::SamplePosition(glm::vec3 p, float maxDistance, glm::vec3* onMesh) const {
  // Written as a negated >= so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return false;
  // A distance of 0 still needs a box with some size to search; the distance test below keeps the
  // exact limit.
  const float e = std::max(maxDistance, 1e-3f);
  dtPolyRef ref = 0;
  glm::vec3 q;
  // The search box reaches further at its corners than maxDistance. With a limit of 1, a point 0.9
  // away in both x and z lies in the box but is 1.27 away, so it is refused.
  if (!Snap(p, glm::vec3(e), &ref, &q) || glm::distance(p, q) > maxDistance) return false;
  *onMesh = q;
  return true;
}

// Returns true when the way is blocked. A start off the mesh, a target that is not finite or a
// failed query also counts as blocked, with the hit at the start; `hit` may be null.
bool NavSurface::Raycast(glm::vec3 from, glm::vec3 to, glm::vec3* hit) const {
  dtPolyRef startRef = 0;
  glm::vec3 start;
  if (!Finite(to) || !Snap(from, settings_.snapHalfExtents, &startRef, &start)) {
    if (hit) *hit = from;
    return true;
  }
  dtQueryFilter filter;
  float t = 0.0f, normal[3];
  dtPolyRef path[256];
  int npath = 0;
  if (dtStatusFailed(query_->raycast(startRef, Ptr(start), Ptr(to), &filter, &t, normal, path, &npath, 256))) {
    if (hit) *hit = start;
    return true;
  }
  const bool blocked = t <= 1.0f;  // Detour reports FLT_MAX when the ray reaches its end
  // t is the fraction of the way covered: from x = 0 to x = 10 with t = 0.4 the hit is at x = 4.
  // Its height follows the straight line, not the floor.
  if (hit) *hit = blocked ? start + (to - start) * t : to;
  return blocked;
}

// ---------------------------------------------------------------------------------------
// Crowd

std::unique_ptr<Crowd> Crowd::Create(NavSurface& surface, int maxAgents, std::string* error) {
  if (maxAgents < 1) return SetError(error, "crowd: maxAgents must be >= 1"), nullptr;
  // The crowd keeps using the surface's mesh and query, so the surface must outlive it.
  std::unique_ptr<Crowd> crowd(new Crowd(surface));
  crowd->crowd_ = dtAllocCrowd();
  // The radius here only sizes the neighbour grid and the replanning search box.
  const float maxRadius = std::max(2.0f, surface.Settings().agentRadius * 2.0f);
  if (!crowd->crowd_ || !crowd->crowd_->init(maxAgents, maxRadius, surface.Mesh()))
    return SetError(error, "crowd: init failed (out of memory?)"), nullptr;
  // Slot 0 is the one Apply selects through obstacleAvoidanceType, so these values hold for all
  // agents of this crowd.
  dtObstacleAvoidanceParams avoid = *crowd->crowd_->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 7;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 3;
  crowd->crowd_->setObstacleAvoidanceParams(0, &avoid);
  return crowd;
}

Crowd::~Crowd() { dtFreeCrowd(crowd_); }

// Pushes the wrapper's state (params, stopped, arrived) into the DetourCrowd agent.
void Crowd::Apply(Agent& a) {
  if (a.index < 0) return;
  const AgentParams& p = a.params;
  // A halted agent stays in the crowd with speed 0 and without avoidance or separation, so others
  // still steer around it while it does not steer away from them.
  const bool halted = a.stopped || a.arrived;
  dtCrowdAgentParams cp{};
  cp.radius = p.radius;
  cp.height = std::max(p.height, 0.01f);
  cp.maxAcceleration = p.acceleration;
  cp.maxSpeed = halted ? 0.0f : p.speed;
  cp.collisionQueryRange = std::max(p.radius * 12.0f, 1.0f);
  cp.pathOptimizationRange = std::max(p.radius * 30.0f, 10.0f);
  const int priority = std::clamp(p.avoidancePriority, 0, 99);
  // Priority 0 gives no separation, 50 about 1.01 and 99 the full 2, so a higher number makes an
  // agent give way more.
  cp.separationWeight = kMaxSeparation * static_cast<float>(priority) / 99.0f;
  cp.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (!halted) {
    cp.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (priority > 0) cp.updateFlags |= DT_CROWD_SEPARATION;
  }
  cp.obstacleAvoidanceType = 0;
  cp.queryFilterType = 0;
  crowd_->updateAgentParameters(a.index, &cp);
}

// Adds the agent with provisional values, then lets Apply set the real ones, which needs a.index.
// When the crowd is full it returns false and leaves the agent unchanged.
bool Crowd::Place(Agent& a, glm::vec3 pos) {
  dtCrowdAgentParams cp{};
  cp.radius = std::max(a.params.radius, 0.01f);
  cp.height = std::max(a.params.height, 0.01f);
  cp.collisionQueryRange = 1.0f;
  cp.pathOptimizationRange = 10.0f;
  const int index = crowd_->addAgent(Ptr(pos), &cp);
  if (index < 0) return false;
  a.index = index;
  Apply(a);
  return true;
}

void Crowd::Unplace(Agent& a) {
  if (a.index < 0) return;
  // The position must be read before the slot is released; Position and RemainingDistance answer
  // from parkedPos while the agent is out of the crowd.
  a.parkedPos = Vec(crowd_->getAgent(a.index)->npos);
  crowd_->removeAgent(a.index);
  a.index = -1;
}

void Crowd::RequestTarget(Agent& a) {
  if (a.index < 0 || !a.hasDestination) return;
  // Cleared before Apply, or the agent would keep speed 0 from its last arrival. A stopped agent
  // stays halted, but its path is requested all the same.
  a.arrived = false;
  Apply(a);
  crowd_->requestMoveTarget(a.index, a.destinationRef, Ptr(a.destination));
}

// Zeroes the current, chosen and desired velocity at once; speed 0 alone would let the agent brake
// over several steps, limited by its acceleration. It leaves the parameters alone, so staying
// still depends on Apply.
void Crowd::Halt(Agent& a) {
  if (a.index < 0) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.index);
  for (float* v : {ag->vel, ag->nvel, ag->dvel}) v[0] = v[1] = v[2] = 0.0f;
}

// Unlike Unplace this saves no position and does not check the index, so the agent must be in the
// crowd.
void Crowd::RemoveSlot(Agent& a) {
  crowd_->removeAgent(a.index);
  a.index = -1;
}

void Crowd::StepAgents(float dt) { crowd_->update(dt, nullptr); }

// Needs an agent in the crowd. Writes its position and its corridor's end only once the path is
// ready; for a partial path that end is short of the destination asked for.
bool Crowd::TargetValid(const Agent& a, glm::vec3* at, glm::vec3* end) const {
  const dtCrowdAgent* ag = crowd_->getAgent(a.index);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
  *at = Vec(ag->npos);
  *end = Vec(ag->corridor.getTarget());
  return true;
}

// Adds up the legs from the agent through the corners ahead: from (0,0,0) by (3,0,0) to (3,0,4)
// gives 3 + 4 = 7.
float Crowd::PathDistance(const Agent& a) const {
  const dtCrowdAgent* ag = crowd_->getAgent(a.index);
  constexpr int kCorners = 64;
  float verts[kCorners * 3];
  unsigned char flags[kCorners];
  dtPolyRef polys[kCorners];
  // findCorners is logically const; DetourCrowd only hands out a mutable agent.
  dtPathCorridor& corridor = const_cast<dtPathCorridor&>(ag->corridor);
  const int n = corridor.findCorners(verts, flags, polys, kCorners, surface_.Query(), crowd_->getFilter(0));
  glm::vec3 at = Vec(ag->npos);
  float total = 0.0f;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 c = Vec(&verts[i * 3]);
    total += glm::distance(at, c);
    at = c;
  }
  // When the 64 corners do not reach the end, the rest is counted as a straight line, so the
  // result may be too short but not too long. Testing n first keeps flags[n - 1] in range.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) total += glm::distance(at, Vec(corridor.getTarget()));
  return total;
}

glm::vec3 Crowd::Position(int id) const {
  const Agent* a = Find(id);
  if (!a) return glm::vec3(0.0f);
  return a->index < 0 ? a->parkedPos : Vec(crowd_->getAgent(a->index)->npos);
}

glm::vec3 Crowd::Velocity(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0) return glm::vec3(0.0f);
  return Vec(crowd_->getAgent(a->index)->vel);
}

bool Crowd::HasPath(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0 || !a->hasDestination) return false;
  const unsigned char s = crowd_->getAgent(a->index)->targetState;
  // While waiting, Detour already steers along a short provisional corridor, so these states count
  // as having a path, and PathPending is true for them too. A target only just requested does not
  // count yet.
  return s == DT_CROWDAGENT_TARGET_VALID || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool Crowd::PathPending(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0 || !a->hasDestination) return false;
  const unsigned char s = crowd_->getAgent(a->index)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool Crowd::IsPathPartial(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0 || !a->hasDestination) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(a->index);
  // `partial` is trusted only once the target is valid, so a path still being planned is not
  // reported as partial.
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial;
}

// An unknown id or an agent without a destination gives 0, so 0 alone does not prove arrival.
// Parked agents and those whose path is not ready get the straight-line distance, which can jump
// up once the real path is measured.
float Crowd::RemainingDistance(int id) const {
  const Agent* a = Find(id);
  if (!a || !a->hasDestination) return 0.0f;
  if (a->index < 0) return glm::distance(a->parkedPos, a->destination);
  const dtCrowdAgent* ag = crowd_->getAgent(a->index);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(Vec(ag->npos), a->destination);
  return PathDistance(*a);
}

}  // namespace gh::nav
