/*
 * Bakes small walking surfaces from flat 10-unit tiles and boxes, then checks path queries,
 * raycasts and the crowd that moves agents over them. A typical test fills a BakeInput through
 * Road, bakes it with BakeOrFail, creates a Crowd on the surface and drives it with StepUntil at
 * 60 steps a second while sampling positions. The crowd is created from the surface, so the
 * surface is baked first and outlives it. Further tests compare bakes split over threads byte for
 * byte with a single bake, and feed spoiled input to the bake to check its error messages.
 */
#include "platform/navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <utility>

#include <DetourNavMesh.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gh::nav {
namespace {

// Side of one road tile in world units; tile (4, 0) is centred on x = 40 and spans 35 to 45.
constexpr float kCell = 10.0f;
constexpr float kDt = 1.0f / 60.0f;

glm::vec3 CellCenter(int x, int z) { return {x * kCell, 0.0f, z * kCell}; }

// Neighbouring tiles share an edge exactly, so they bake into one surface, while tiles two apart
// are left with a 10-unit gap that nothing bridges.
BakeInput Road(const std::vector<std::pair<int, int>>& cells) {
  BakeInput in;
  for (auto [x, z] : cells) in.AddQuad(CellCenter(x, z), kCell / 2, kCell / 2);
  return in;
}

// True when p lies on one of the cells (with a margin for mesh rounding).
bool OnCells(const std::vector<std::pair<int, int>>& cells, glm::vec3 p, float margin = 0.3f) {
  for (auto [x, z] : cells) {
    glm::vec3 c = CellCenter(x, z);
    if (std::fabs(p.x - c.x) <= kCell / 2 + margin && std::fabs(p.z - c.z) <= kCell / 2 + margin) return true;
  }
  return false;
}

// Reports a failed bake with its message but still returns the null pointer, because a fatal
// assertion cannot be used in a function that returns a value. Callers must assert on the result
// before they dereference it.
std::unique_ptr<NavSurface> BakeOrFail(const BakeInput& in, const BakeSettings& s = {}) {
  std::string error;
  auto surface = NavSurface::Bake(in, s, &error);
  EXPECT_TRUE(surface) << error;
  return surface;
}

AgentParams Walker() {
  AgentParams p;
  p.speed = 10.0f;
  p.acceleration = 100.0f;
  p.radius = 0.5f;
  p.height = 2.0f;
  p.stoppingDistance = 0.2f;
  p.avoidancePriority = 30;
  return p;
}

// Steps the crowd until done() holds; returns the number of steps, or -1 past maxSteps.
int StepUntil(Crowd& crowd, const std::function<bool()>& done, int maxSteps,
              const std::function<void()>& eachStep = {}) {
  // Counting from 1 makes the result the number of updates run. The eachStep callback runs before
  // done, so the final step is observed too. A done that stays false runs the crowd for exactly
  // maxSteps steps, which is how tests let time pass.
  for (int i = 1; i <= maxSteps; ++i) {
    crowd.Update(kDt);
    if (eachStep) eachStep();
    if (done()) return i;
  }
  return -1;
}

// Being near is not enough, since an agent still moving could pass through the goal's stopping
// radius; it must also have come to rest. The extra 1e-3 absorbs rounding at the edge of the
// stopping distance.
bool Arrived(const Crowd& crowd, int id) {
  return glm::distance(crowd.Position(id), crowd.Destination(id)) <= crowd.Params(id).stoppingDistance + 1e-3f &&
         glm::length(crowd.Velocity(id)) < 1e-3f;
}

// Does the x/z segment a-b cross the (optionally turned) box grown by margin?
bool SegmentHitsBox(glm::vec3 a, glm::vec3 b, const Box& box, float margin) {
  // Turning both endpoints by the inverse yaw about the box centre leaves an axis-aligned
  // rectangle, so the test becomes a slab test on x and z. Height is ignored.
  const glm::quat inv = glm::inverse(glm::angleAxis(glm::radians(box.yawDegrees), glm::vec3(0, 1, 0)));
  const glm::vec3 la = inv * (a - box.center), lb = inv * (b - box.center);
  const float lo[2] = {-box.halfExtents.x - margin, -box.halfExtents.z - margin};
  const float hi[2] = {box.halfExtents.x + margin, box.halfExtents.z + margin};
  const float p0[2] = {la.x, la.z}, d[2] = {lb.x - la.x, lb.z - la.z};
  // t0 and t1 bound the part of the segment inside the slabs tested so far. From x = -20 to 20
  // against a half extent of 6 the x slab gives 14/40 = 0.35 to 26/40 = 0.65; once t0 passes t1
  // nothing is left and the segment misses.
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 2; ++k) {
    // A segment parallel to this slab would divide by almost zero. It misses if it starts outside
    // the slab, and otherwise the slab sets no limit.
    if (std::fabs(d[k]) < 1e-9f) {
      if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

const std::vector<std::pair<int, int>> kLRoad = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0},
                                                 {4, 1}, {4, 2}, {4, 3}, {4, 4}};

TEST(Navigation, LShapedRoadIsOneSurfaceAndAnAgentWalksItEndToEnd) {
  auto surface = BakeOrFail(Road(kLRoad));
  ASSERT_TRUE(surface);
  EXPECT_GT(surface->PolygonCount(), 0);

  const glm::vec3 start = CellCenter(0, 0), goal = CellCenter(4, 4);
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(surface->FindPath(start, goal, &corners));
  ASSERT_GE(corners.size(), 3u) << "the path has to turn the corner";
  for (const glm::vec3& c : corners) EXPECT_TRUE(OnCells(kLRoad, c)) << c.x << "," << c.z;

  auto crowd = Crowd::Create(*surface, 8, nullptr);
  ASSERT_TRUE(crowd);
  const int id = crowd->AddAgent(start, Walker());
  ASSERT_GE(id, 0);
  ASSERT_TRUE(crowd->SetDestination(id, goal));
  bool stayedOnRoad = true;
  // About 80 units at 10 units/s: 480 steps; allow twice that.
  const int steps = StepUntil(
      *crowd, [&] { return Arrived(*crowd, id); }, 960,
      [&] { stayedOnRoad = stayedOnRoad && OnCells(kLRoad, crowd->Position(id)); });
  ASSERT_GT(steps, 0) << "ended at " << crowd->Position(id).x << "," << crowd->Position(id).z;
  float pathLength = 0.0f;
  for (size_t i = 0; i + 1 < corners.size(); ++i) pathLength += glm::distance(corners[i], corners[i + 1]);
  // Steps times the step length times the speed is the farthest the agent can have gone. The unit
  // of slack allows for stopping 0.2 short and for mesh rounding.
  EXPECT_GE(steps * kDt * Walker().speed, pathLength - 1.0f) << "cannot beat its top speed";
  EXPECT_TRUE(stayedOnRoad);

  // It stays put once there, and keeps its path and destination.
  const glm::vec3 at = crowd->Position(id);
  StepUntil(
      *crowd, [] { return false; }, 60);
  EXPECT_LT(glm::distance(crowd->Position(id), at), 1e-3f);
  EXPECT_LE(crowd->RemainingDistance(id), 0.2f + 1e-3f);
  EXPECT_TRUE(crowd->HasDestination(id));
}

TEST(Navigation, DisconnectedPatchesGiveNoPathAndTheAgentStaysOnItsPatch) {
  const std::vector<std::pair<int, int>> west = {{0, 0}}, east = {{2, 0}};
  auto surface = BakeOrFail(Road({{0, 0}, {2, 0}}));
  ASSERT_TRUE(surface);

  // Starts non-empty so that the check below proves a failed search clears the list.
  std::vector<glm::vec3> corners = {glm::vec3(1.0f)};
  EXPECT_FALSE(surface->FindPath(CellCenter(0, 0), CellCenter(2, 0), &corners));
  EXPECT_TRUE(corners.empty());
  EXPECT_TRUE(surface->FindPath(CellCenter(0, 0) + glm::vec3(-2, 0, 2), CellCenter(0, 0), &corners));

  auto crowd = Crowd::Create(*surface, 4, nullptr);
  ASSERT_TRUE(crowd);
  const int id = crowd->AddAgent(CellCenter(0, 0), Walker());
  // An unreachable goal on the surface is accepted, and the agent gets a partial path to follow
  // instead.
  ASSERT_TRUE(crowd->SetDestination(id, CellCenter(2, 0)));
  bool stayed = true;
  StepUntil(
      *crowd, [] { return false; }, 240, [&] { stayed = stayed && OnCells(west, crowd->Position(id)); });
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(crowd->IsPathPartial(id));
  // The west tile ends at x = 5, so anything past 2 shows the agent went toward the goal and did
  // not stay at its start.
  EXPECT_GT(crowd->Position(id).x, 2.0f) << "walks as far toward the goal as its patch allows";
  EXPECT_LT(glm::length(crowd->Velocity(id)), 1e-3f);
}

struct ObstacleCase {
  const char* name;
  Box box;
  bool blocks;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure, in place
// of the raw bytes of the struct.
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

class NavigationObstacle : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(NavigationObstacle, PathAndAgentGoAroundTheBox) {
  const ObstacleCase& tc = GetParam();
  std::vector<std::pair<int, int>> field;
  for (int x = -2; x <= 2; ++x)
    for (int z = -2; z <= 2; ++z) field.push_back({x, z});
  BakeInput in = Road(field);
  in.AddObstacle(tc.box);
  BakeSettings settings;
  auto surface = BakeOrFail(in, settings);
  ASSERT_TRUE(surface);

  const glm::vec3 from(-20, 0, 0), to(20, 0, 0);
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(surface->FindPath(from, to, &corners));
  if (!tc.blocks) {
    EXPECT_EQ(corners.size(), 2u) << "nothing in the way: a straight line";
    return;
  }
  ASSERT_GE(corners.size(), 3u);
  // The radius keeps the path off the box; voxels and edge simplification eat into it.
  const float margin = 0.25f * settings.agentRadius;
  for (size_t i = 0; i + 1 < corners.size(); ++i)
    EXPECT_FALSE(SegmentHitsBox(corners[i], corners[i + 1], tc.box, margin)) << "segment " << i;

  auto crowd = Crowd::Create(*surface, 4, nullptr);
  ASSERT_TRUE(crowd);
  const int id = crowd->AddAgent(from, Walker());
  ASSERT_TRUE(crowd->SetDestination(id, to));
  bool clear = true;
  glm::vec3 last = crowd->Position(id);
  const int steps = StepUntil(
      *crowd, [&] { return Arrived(*crowd, id); }, 600,
      [&] {
        const glm::vec3 p = crowd->Position(id);
        // Testing the stretch between two positions, not just the positions, catches an agent that
        // cuts a box corner within one step, which is up to 10/60 = 0.17 units long. The margin is
        // zero because the agent's centre merely has to stay out of the box.
        clear = clear && !SegmentHitsBox(last, p, tc.box, 0.0f);
        last = p;
      });
  EXPECT_GT(steps, 0);
  EXPECT_TRUE(clear);
}

// WallAcross spans z from -23 to 13 on a field that ends at -25 and 25, which leaves a strip of 2
// units on one side and 12 on the other. AboveHeadRoom hangs from y = 9 to 11, clear of an agent
// on the ground, so the path below it stays straight.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NavigationObstacle,
    ::testing::Values(ObstacleCase{"Square", Box{{0, 1.5f, 0}, {6, 1.5f, 6}, 0.0f}, true},
                      ObstacleCase{"Turned", Box{{0, 1.5f, 0}, {3, 1.5f, 8}, 45.0f}, true},
                      ObstacleCase{"WallAcross", Box{{0, 1.5f, -5}, {1, 1.5f, 18}, 0.0f}, true},
                      ObstacleCase{"AboveHeadRoom", Box{{0, 10.0f, 0}, {6, 1.0f, 6}, 0.0f}, false}),
    [](const ::testing::TestParamInfo<ObstacleCase>& info) { return std::string(info.param.name); });

const std::vector<std::pair<int, int>> kStraight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};

TEST(Navigation, StopHoldsTheAgentAndResumeWalksOn) {
  auto surface = BakeOrFail(Road(kStraight));
  ASSERT_TRUE(surface);
  auto crowd = Crowd::Create(*surface, 4, nullptr);
  ASSERT_TRUE(crowd);
  const int id = crowd->AddAgent(CellCenter(0, 0), Walker());
  ASSERT_TRUE(crowd->SetDestination(id, CellCenter(5, 0)));
  // One second at no more than 10 units per second: the agent is under way but still has about 40
  // of its 50 units to go.
  StepUntil(
      *crowd, [] { return false; }, 60);
  ASSERT_GT(crowd->Position(id).x, 5.0f);

  ASSERT_TRUE(crowd->Stop(id));
  const glm::vec3 held = crowd->Position(id);
  // No update runs between Stop and this check, so the velocity has to be cleared by Stop itself.
  EXPECT_LT(glm::length(crowd->Velocity(id)), 1e-6f) << "stops at once";
  StepUntil(
      *crowd, [] { return false; }, 120);
  EXPECT_LT(glm::distance(crowd->Position(id), held), 1e-4f);
  EXPECT_TRUE(crowd->IsStopped(id));
  EXPECT_TRUE(crowd->HasDestination(id));
  EXPECT_TRUE(crowd->HasPath(id));
  EXPECT_GT(crowd->RemainingDistance(id), 30.0f);

  // A new destination while stopped is taken but not walked to.
  ASSERT_TRUE(crowd->SetDestination(id, CellCenter(4, 0)));
  StepUntil(
      *crowd, [] { return false; }, 30);
  EXPECT_LT(glm::distance(crowd->Position(id), held), 1e-4f);

  ASSERT_TRUE(crowd->Resume(id));
  EXPECT_FALSE(crowd->IsStopped(id));
  // The walk ends at the destination given while stopped, x = 40, not at the earlier one at 50.
  EXPECT_GT(StepUntil(
                *crowd, [&] { return Arrived(*crowd, id); }, 600),
            0);
  EXPECT_NEAR(crowd->Position(id).x, 40.0f, 0.25f);
}

TEST(Navigation, RemovedAgentIdsAreRefusedAndNewAgentsWalk) {
  auto surface = BakeOrFail(Road(kStraight));
  ASSERT_TRUE(surface);
  // Room for one agent forces the second one into the slot the first gave up, which is the case
  // where a stale id could do harm.
  auto crowd = Crowd::Create(*surface, 1, nullptr);
  ASSERT_TRUE(crowd);
  const int first = crowd->AddAgent(CellCenter(0, 0), Walker());
  ASSERT_GE(first, 0);
  EXPECT_EQ(crowd->AddAgent(CellCenter(1, 0), Walker()), -1) << "crowd of one is full";
  ASSERT_TRUE(crowd->SetDestination(first, CellCenter(5, 0)));
  StepUntil(
      *crowd, [] { return false; }, 10);
  ASSERT_TRUE(crowd->RemoveAgent(first));
  EXPECT_FALSE(crowd->RemoveAgent(first));

  const int second = crowd->AddAgent(CellCenter(2, 0), Walker());
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first);
  // The old id must not reach the new agent, which took over the same crowd slot.
  EXPECT_FALSE(crowd->SetDestination(first, CellCenter(0, 0)));
  EXPECT_FALSE(crowd->Stop(first));
  EXPECT_FALSE(crowd->HasDestination(second));
  ASSERT_TRUE(crowd->SetDestination(second, CellCenter(0, 0)));
  EXPECT_GT(StepUntil(
                *crowd, [&] { return Arrived(*crowd, second); }, 600),
            0);
  EXPECT_NEAR(crowd->Position(second).x, 0.0f, 0.25f);
  EXPECT_EQ(crowd->AgentCount(), 1);
}

TEST(Navigation, ZeroRadiusAgentIsWalkedThroughUntilItGetsARadiusAgain) {
  auto surface = BakeOrFail(Road(kStraight));
  ASSERT_TRUE(surface);
  auto crowd = Crowd::Create(*surface, 4, nullptr);
  ASSERT_TRUE(crowd);
  AgentParams body = Walker();
  body.radius = 0.0f;
  body.height = 0.0f;
  body.avoidancePriority = 0;
  const glm::vec3 spot = CellCenter(2, 0);
  const int dead = crowd->AddAgent(spot, body);
  ASSERT_GE(dead, 0);
  const int walker = crowd->AddAgent(CellCenter(0, 0), Walker());
  ASSERT_TRUE(crowd->SetDestination(walker, spot));
  ASSERT_GT(StepUntil(
                *crowd, [&] { return Arrived(*crowd, walker); }, 600),
            0)
      << "a body with radius 0 must not keep others off its spot";
  EXPECT_LT(glm::distance(crowd->Position(dead), spot), 0.01f);

  AgentParams alive = body;
  alive.radius = 0.5f;
  alive.height = 2.0f;
  ASSERT_TRUE(crowd->SetParams(dead, alive));
  StepUntil(
      *crowd, [] { return false; }, 60);
  // Two radii of 0.5 touch at a distance of 1.0; 0.8 allows for an incomplete separation after 60
  // steps.
  EXPECT_GT(glm::distance(crowd->Position(dead), crowd->Position(walker)), 0.8f) << "the two push apart again";
}

TEST(Navigation, OffSurfaceRequestsAreRefusedAndLeaveTheAgentAlone) {
  auto surface = BakeOrFail(Road(kStraight));
  ASSERT_TRUE(surface);
  auto crowd = Crowd::Create(*surface, 4, nullptr);
  ASSERT_TRUE(crowd);
  EXPECT_EQ(crowd->AddAgent(CellCenter(0, 5), Walker()), -1);
  const int id = crowd->AddAgent(CellCenter(0, 0), Walker());
  ASSERT_GE(id, 0);
  EXPECT_FALSE(crowd->SetDestination(id, CellCenter(3, 4)));
  EXPECT_FALSE(crowd->SetDestination(id, glm::vec3(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_FALSE(crowd->HasDestination(id));
  EXPECT_FALSE(crowd->Warp(id, CellCenter(3, 4)));
  AgentParams bad = Walker();
  bad.speed = -1.0f;
  EXPECT_FALSE(crowd->SetParams(id, bad));
  EXPECT_FLOAT_EQ(crowd->Params(id).speed, Walker().speed);

  // A point just above the road snaps down onto it; one far away does not.
  glm::vec3 onMesh;
  ASSERT_TRUE(surface->SamplePosition(CellCenter(1, 0) + glm::vec3(0, 1.5f, 0), 2.0f, &onMesh));
  EXPECT_NEAR(onMesh.y, 0.0f, 0.01f) << "the surface lies on the tiles, not a voxel above them";
  EXPECT_FALSE(surface->SamplePosition(CellCenter(1, 3), 5.0f, &onMesh));

  // Gives the warp a destination to drop. If it were kept, the 30 steps below would walk the agent
  // back toward x = 10.
  ASSERT_TRUE(crowd->SetDestination(id, CellCenter(1, 0)));
  ASSERT_TRUE(crowd->Warp(id, CellCenter(4, 0)));
  EXPECT_NEAR(crowd->Position(id).x, 40.0f, 0.3f);
  EXPECT_FALSE(crowd->HasDestination(id)) << "a warp drops the old destination";
  StepUntil(
      *crowd, [] { return false; }, 30);
  EXPECT_NEAR(crowd->Position(id).x, 40.0f, 0.3f);

  // A parked body (radius 0) warps too.
  AgentParams body = Walker();
  body.radius = 0.0f;
  ASSERT_TRUE(crowd->SetParams(id, body));
  ASSERT_TRUE(crowd->Warp(id, CellCenter(2, 0)));
  EXPECT_NEAR(crowd->Position(id).x, 20.0f, 0.3f);
}

TEST(Navigation, RaycastStopsAtTheRoadEdge) {
  auto surface = BakeOrFail(Road(kStraight));
  ASSERT_TRUE(surface);
  glm::vec3 hit;
  EXPECT_FALSE(surface->Raycast(CellCenter(0, 0), CellCenter(5, 0), &hit)) << "straight along the road";
  // With nothing in the way the call returns false and still sets hit, to the end of the ray.
  EXPECT_NEAR(hit.x, 50.0f, 1e-3f);
  ASSERT_TRUE(surface->Raycast(CellCenter(1, 0), CellCenter(1, 0) + glm::vec3(0, 0, 20), &hit));
  // Road edge at z = 5, minus the agent radius.
  EXPECT_NEAR(hit.z, 4.0f, 0.6f);
}


// The baked tile as Detour stores it: polygons, detail, links and search tree.
std::vector<unsigned char> TileBytes(const NavSurface& surface) {
  const dtNavMesh* mesh = surface.Mesh();
  const dtMeshTile* tile = mesh ? mesh->getTile(0) : nullptr;
  if (!tile || !tile->data) return {};
  return {tile->data, tile->data + tile->dataSize};
}

// A battlefield-like field: open ground with turned boxes strewn over it, a
// raised terrace, a far patch of its own and a sliver too small to keep.
BakeInput StrewnField() {
  BakeInput in;
  for (int x = -6; x <= 6; ++x)
    for (int z = -6; z <= 6; ++z) in.AddQuad(CellCenter(x, z), kCell / 2, kCell / 2);
  in.AddQuad({0.0f, 1.0f, 95.0f}, 15.0f, 20.0f);
  in.AddQuad({150.0f, 0.0f, 0.0f}, 12.0f, 12.0f);
  in.AddQuad({-120.0f, 0.0f, -120.0f}, 0.6f, 0.6f);
  // A fixed seed and a linear congruential generator give the same field on every call, which the
  // byte comparison needs. Bits 8 to 23 are mapped to lo through hi, so 0 gives lo and 65535 gives
  // hi.
  unsigned state = 12345;
  auto next = [&state](float lo, float hi) {
    state = state * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<float>((state >> 8) & 0xffff) / 65535.0f;
  };
  // Braced initialisers are evaluated left to right, so the five random draws of a box land in the
  // same fields whatever the compiler.
  for (int i = 0; i < 120; ++i)
    in.AddObstacle(Box{{next(-62, 62), 1.0f, next(-62, 62)}, {next(0.3f, 2.5f), 1.0f, next(0.3f, 2.5f)},
                       next(0, 90)});
  return in;
}

// The polygon and detail steps split over threads give the very surface one
// thread bakes, byte for byte, for any number of parts: more than there are
// contours or polygons included.
TEST(Navigation, BakesSplitOverThreadsAreByteForByteTheSingleBake) {
  struct Case {
    const char* name;
    BakeInput input;
    BakeSettings settings;
  };
  BakeSettings coarse;
  coarse.cellSize = 1.0f;
  coarse.agentRadius = 0.8f;
  coarse.regionMergeSize = 0;
  coarse.detailSampleDistance = 10;
  BakeSettings fine;
  fine.detailSampleDistance = 1.0f;
  const std::vector<Case> cases = {
      {"strewn field, coarse", StrewnField(), coarse},
      {"strewn field, fine detail", StrewnField(), fine},
      {"two-cell road", Road({{0, 0}, {1, 0}}), BakeSettings{}},
  };
  for (const Case& c : cases) {
    bakeParts = 1;
    auto single = BakeOrFail(c.input, c.settings);
    ASSERT_TRUE(single) << c.name;
    const auto expected = TileBytes(*single);
    ASSERT_FALSE(expected.empty()) << c.name;
    for (int parts : {2, 3, 5, 64}) {
      bakeParts = parts;
      auto split = BakeOrFail(c.input, c.settings);
      ASSERT_TRUE(split) << c.name << ", " << parts << " parts";
      EXPECT_EQ(split->PolygonCount(), single->PolygonCount()) << c.name << ", " << parts << " parts";
      EXPECT_TRUE(TileBytes(*split) == expected) << c.name << ", " << parts << " parts";
    }
    // Zero leaves the number of parts to the bake, and the result must still be the same. It is
    // also the value restored after the loop for later tests.
    bakeParts = 0;
    auto chosen = BakeOrFail(c.input, c.settings);
    ASSERT_TRUE(chosen) << c.name;
    EXPECT_TRUE(TileBytes(*chosen) == expected) << c.name << ", parts the bake chose";
  }
  bakeParts = 0;
}

struct BadBake {
  const char* name;
  std::function<void(BakeInput&, BakeSettings&)> spoil;
  const char* message;
};
void PrintTo(const BadBake& c, std::ostream* os) { *os << c.name; }

class NavigationBadBake : public ::testing::TestWithParam<BadBake> {};

TEST_P(NavigationBadBake, FailsWithAMessage) {
  BakeInput in = Road({{0, 0}, {1, 0}});
  BakeSettings settings;
  GetParam().spoil(in, settings);
  std::string error;
  EXPECT_FALSE(NavSurface::Bake(in, settings, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_FALSE(NavSurface::Bake(in, settings, nullptr)) << "a null error pointer is fine";
}

// The 0.001 cell size would cut the 20 by 10 road into 20000 by 10000 cells, too many for one
// tile. RaggedTriangles drops one index, leaving a count that does not divide by 3.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NavigationBadBake,
    ::testing::Values(
        BadBake{"Empty", [](BakeInput& in, BakeSettings&) { in = {}; }, "no walkable geometry"},
        BadBake{"IndexOutOfRange", [](BakeInput& in, BakeSettings&) { in.triangles[4] = 99; }, "out of range"},
        BadBake{"NegativeIndex", [](BakeInput& in, BakeSettings&) { in.triangles[0] = -1; }, "out of range"},
        BadBake{"RaggedTriangles", [](BakeInput& in, BakeSettings&) { in.triangles.pop_back(); }, "multiple of 3"},
        BadBake{"NaNVertex",
                [](BakeInput& in, BakeSettings&) { in.vertices[2].y = std::numeric_limits<float>::quiet_NaN(); },
                "not finite"},
        BadBake{"ZeroCellSize", [](BakeInput&, BakeSettings& s) { s.cellSize = 0.0f; }, "cell size"},
        BadBake{"DetailFinerThanGrid", [](BakeInput&, BakeSettings& s) { s.detailSampleDistance = 0.0f; },
                "detail sample distance"},
        BadBake{"TooFineForOneTile", [](BakeInput&, BakeSettings& s) { s.cellSize = 0.001f; }, "too large"},
        BadBake{"AllCoveredByObstacle",
                [](BakeInput& in, BakeSettings&) {
                  // Covers x from -15 to 25 and z from -20 to 20, while the two tiles only span x
                  // -5 to 15 and z -5 to 5.
                  in.AddObstacle(Box{{5, 1, 0}, {20, 1, 20}, 0.0f});
                },
                "nothing walkable"},
        BadBake{"FacingDown",
                [](BakeInput& in, BakeSettings&) {
                  // Swapping two corners of a triangle reverses its winding, so its normal points
                  // down and the bake does not treat it as ground.
                  for (size_t t = 0; t < in.triangles.size(); t += 3)
                    std::swap(in.triangles[t + 1], in.triangles[t + 2]);
                },
                "nothing walkable"}),
    [](const ::testing::TestParamInfo<BadBake>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh::nav
