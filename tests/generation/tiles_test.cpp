// The battlefield's templates: road tiles drawn to the rotation table, graded fill,
// shared meshes, the tower.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "content/BiomeTiles.h"
#include "content/TowerModel.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/navmesh_surface.h"
#include "platform/physics.h"

namespace gh::content {
namespace {

// Slack for the geometric helpers below, so that a point lying exactly on a triangle edge or on a
// rectangle's border still counts as inside despite rounding.
constexpr float kEps = 1e-3f;

// Turns about +Y by a number of degrees. A turn of 90 carries +z to +x and -x to +z, which is the
// direction TurnClockwise follows.
glm::quat Yaw(int degrees) { return glm::angleAxis(glm::radians(static_cast<float>(degrees)), glm::vec3(0, 1, 0)); }

// Highest upward face of the object's own mesh over the ground point (x, z); -1 if none.
float TopAt(GameObject* o, float x, float z) {
  // A missing renderer, a missing mesh and a point with no face over it all give -1, so a check
  // for a height near 0 also proves that ground was drawn there. Children are not searched: on a
  // fill tile this sees the slab, not Decor.
  const MeshRenderer* r = o->GetComponent<MeshRenderer>();
  if (!r || !r->mesh) return -1;
  const glm::mat4 m = o->transform.LocalToWorld();
  const MeshData& d = *r->mesh;
  float top = -1;
  for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
    glm::vec3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = glm::vec3(m * glm::vec4(d.positions[d.indices[i + k]], 1));
    const glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    // Drops downward faces and vertical walls. It also keeps n.y away from zero, because the plane
    // height below divides by it.
    if (n.y <= 1e-6f) continue;
    // Signed double area, in the xz plane, of the triangle made by edge a-b and the query point.
    // The three values share a sign exactly when the point lies inside the face.
    auto edge = [&](glm::vec3 a, glm::vec3 b) { return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x); };
    const float e0 = edge(p[0], p[1]), e1 = edge(p[1], p[2]), e2 = edge(p[2], p[0]);
    const bool inside = (e0 >= -kEps && e1 >= -kEps && e2 >= -kEps) || (e0 <= kEps && e1 <= kEps && e2 <= kEps);
    if (!inside) continue;
    // Height of the face's plane over the point.
    const float y = p[0].y - (n.x * (x - p[0].x) + n.z * (z - p[0].z)) / n.y;
    // Several faces may lie over one point, such as a road above its ground, and the highest one
    // wins whatever their order in the index list.
    top = std::max(top, y);
  }
  return top;
}

// Tells whether any rectangle open to the monster agent covers the world point (x, z). Height is
// ignored.
bool MonsterWalkable(GameObject* o, float x, float z) {
  const glm::mat4 m = o->transform.LocalToWorld();
  for (const NavWalkable* w : o->GetComponents<NavWalkable>()) {
    if (!(w->agentMask & NavAgentBit(kMonsterAgentType))) continue;
    const glm::vec3 c = glm::vec3(m * glm::vec4(w->center, 1));
    // halfSize.y is the extent along local z. The abs undoes the signs a rotation brings in: at 90
    // degrees (5, 0, 3) becomes (3, 0, -5) and then (3, 0, 5). This holds for quarter turns only;
    // at 45 degrees the result would no longer be the rectangle's extents.
    const glm::vec3 h = glm::abs(glm::mat3(m) * glm::vec3(w->halfSize.x, 0, w->halfSize.y));
    if (std::fabs(x - c.x) <= h.x + kEps && std::fabs(z - c.z) <= h.z + kEps) return true;
  }
  return false;
}

// Moves each set bit one side on, with up as +z and right as +x, matching Yaw(90). Left|up becomes
// up|right.
unsigned TurnClockwise(unsigned sides) {
  unsigned out = 0;
  if (sides & kSideLeft) out |= kSideUp;
  if (sides & kSideUp) out |= kSideRight;
  if (sides & kSideRight) out |= kSideDown;
  if (sides & kSideDown) out |= kSideLeft;
  return out;
}

// The joins each tile must show at each angle the generator uses.
struct RoadCase {
  const char* name;
  Prefab (*make)(int);
  // Pairs of a yaw in degrees and the mask of sides open at that yaw. The angles must be multiples
  // of 90, since the test reaches them by repeated quarter turns.
  std::vector<std::pair<int, unsigned>> angles;
};

class TilesTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so every test here has its own Engine in place
  // before its first Instantiate.
  Engine engine;
};

TEST_F(TilesTest, RoadTilesJoinTheirNeighboursAtEveryAngle) {
  const std::vector<RoadCase> cases = {
      {"cross", CrossTile, {{0, kCrossSides}, {90, kCrossSides}, {180, kCrossSides}, {270, kCrossSides}}},
      {"straight", StraightTile, {{0, kSideUp | kSideDown}, {90, kSideLeft | kSideRight}}},
      {"corner",
       CornerTile,
       {{0, kSideLeft | kSideUp},
        {90, kSideUp | kSideRight},
        {180, kSideRight | kSideDown},
        {270, kSideDown | kSideLeft}}},
  };
  struct Edge {
    unsigned side;
    glm::vec2 mid, along;
  };
  // The probes sit 4.8 from the centre, 0.2 inside the border of a tile whose half size is 5, so
  // they read the tile's own faces and not its very rim. Both vectors are (x, z).
  const Edge edges[4] = {{kSideLeft, {-4.8f, 0}, {0, 1}},
                         {kSideUp, {0, 4.8f}, {1, 0}},
                         {kSideRight, {4.8f, 0}, {0, 1}},
                         {kSideDown, {0, -4.8f}, {1, 0}}};
  for (int card = 0; card < kBiomeCount; ++card)
    for (const RoadCase& c : cases)
      for (const auto& [angle, sides] : c.angles) {
        SCOPED_TRACE(std::string(c.name) + " of card " + std::to_string(card) + " at " + std::to_string(angle));
        // Placed away from the origin and turned, so the checks cover the transform as well as the
        // model.
        GameObject* tile = Instantiate(c.make(card), glm::vec3(30, 0, -20), Yaw(angle));
        ASSERT_TRUE(tile);
        EXPECT_NE(tile->layer, kGroundLayer) << "the road is not buildable";
        // Turning the angle-0 model by the angle gives the table's joins.
        unsigned turned = (std::string(c.name) == "cross")    ? kCrossSides
                          : std::string(c.name) == "straight" ? kStraightSides
                                                              : kCornerSides;
        // Derives the mask independently of the table: for the corner at 180, left|up becomes
        // up|right, then right|down.
        for (int a = 0; a < angle; a += 90) turned = TurnClockwise(turned);
        EXPECT_EQ(turned, sides);
        for (const Edge& e : edges) {
          const bool open = (sides & e.side) != 0;
          const glm::vec2 at = glm::vec2(30, -20) + e.mid;
          const float centre = TopAt(tile, at.x, at.y);
          // The drawn road reaches an open side across its full width, and only an open side.
          if (open) {
            EXPECT_NEAR(centre, 0.06f, 0.01f) << "no road at side " << e.side;
            // Road at 2.8 and none at 3.8 on both sides of the middle pins the half width between
            // those two values.
            for (float off : {-2.8f, 2.8f}) {
              const glm::vec2 q = at + e.along * off;
              EXPECT_NEAR(TopAt(tile, q.x, q.y), 0.06f, 0.01f) << "road narrower at side " << e.side;
            }
            for (float off : {-3.8f, 3.8f}) {
              const glm::vec2 q = at + e.along * off;
              // Beside the road the surface may be lower or higher, but must differ from 0.06 by
              // more than 0.05. Bare ground at 0 passes with a difference of 0.06.
              EXPECT_GT(std::fabs(TopAt(tile, q.x, q.y) - 0.06f), 0.05f) << "road wider at side " << e.side;
            }
          } else {
            EXPECT_NEAR(centre, 0.0f, 0.01f) << "road drawn at closed side " << e.side;
          }
          EXPECT_EQ(MonsterWalkable(tile, at.x, at.y), open) << "monster ground at side " << e.side;
        }
        EXPECT_TRUE(MonsterWalkable(tile, 30, -20)) << "the road's middle is not walkable";
        // Hero ground covers the whole tile.
        int heroRects = 0;
        for (const NavWalkable* w : tile->GetComponents<NavWalkable>())
          if (w->agentMask & NavAgentBit(kHeroAgentType)) {
            ++heroRects;
            EXPECT_EQ(w->halfSize, glm::vec2(5, 5));
          }
        EXPECT_EQ(heroRects, 1);
        Engine::Get().DestroyImmediate(tile);
      }
}

TEST_F(TilesTest, FillListsRunFromPlainGroundToDenseDecorationOnBuildableGround) {
  for (int card = 0; card < kBiomeCount; ++card) {
    SCOPED_TRACE("card " + std::to_string(card));
    const std::vector<Prefab> fill = FillTiles(card);
    // An ASSERT, because the comparisons after the loop index entries up to 10.
    ASSERT_EQ(fill.size(), 11u);
    std::vector<size_t> triangles;
    std::vector<float> blocked;
    for (size_t v = 0; v < fill.size(); ++v) {
      GameObject* tile = Instantiate(fill[v], glm::vec3(0), glm::quat(1, 0, 0, 0));
      EXPECT_EQ(tile->layer, kGroundLayer);
      EXPECT_NEAR(TopAt(tile, -4.9f, 4.9f), 0.0f, 1e-4f) << "ground top is not at y = 0";
      const auto walk = tile->GetComponents<NavWalkable>();
      ASSERT_EQ(walk.size(), 1u);
      EXPECT_EQ(walk[0]->agentMask, NavAgentBit(kHeroAgentType));
      auto* box = tile->GetComponent<BoxCollider>();
      ASSERT_TRUE(box);
      // The collider's top face must meet the drawn ground at y = 0; a box 1 high would need its
      // centre at -0.5.
      EXPECT_NEAR(box->center.y + box->size.y / 2, 0.0f, 1e-5f);
      EXPECT_EQ(box->size.x, 10.0f);
      GameObject* decor = tile->Find("Decor");
      ASSERT_TRUE(decor);
      triangles.push_back(decor->GetComponent<MeshRenderer>()->mesh->indices.size() / 3);
      float area = 0;
      for (const NavObstacle* o : decor->GetComponents<NavObstacle>()) {
        EXPECT_EQ(o->agentMask, NavAgentBit(kHeroAgentType));
        // Footprint from half extents: 0.5 by 1 gives 2 square units. Overlapping obstacles are
        // counted twice.
        area += 4 * o->halfExtents.x * o->halfExtents.z;
      }
      blocked.push_back(area);
      Engine::Get().DestroyImmediate(tile);
    }
    EXPECT_EQ(blocked[0], 0.0f) << "plain ground has obstacles";
    EXPECT_EQ(blocked[1], 0.0f);
    // Entry 1 is decorated yet blocks nothing, so decoration starts before obstacles do. The
    // growth is sampled at a few entries, not checked between each pair of neighbours.
    EXPECT_GT(triangles[1], 0u);
    EXPECT_GT(triangles[5], triangles[1]);
    EXPECT_GT(triangles[10], triangles[5]);
    EXPECT_GT(blocked[10], blocked[4]);
    EXPECT_GT(blocked[4], 0.0f);
  }
}

TEST_F(TilesTest, TilesOfOneTemplateShareTheirMeshes) {
  // The template is requested anew for each instance, so the mesh must be shared across separate
  // calls with the same card, not just among copies of one Prefab. Comparing pointers rejects
  // equal duplicates.
  GameObject* a = Instantiate(StraightTile(1), glm::vec3(0), glm::quat(1, 0, 0, 0));
  GameObject* b = Instantiate(StraightTile(1), glm::vec3(10, 0, 0), Yaw(90));
  GameObject* other = Instantiate(StraightTile(2), glm::vec3(20, 0, 0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(a->GetComponent<MeshRenderer>()->mesh.get(), b->GetComponent<MeshRenderer>()->mesh.get());
  EXPECT_NE(a->GetComponent<MeshRenderer>()->mesh.get(), other->GetComponent<MeshRenderer>()->mesh.get());
  GameObject* f1 = Instantiate(FillTiles(0)[7], glm::vec3(0), glm::quat(1, 0, 0, 0));
  GameObject* f2 = Instantiate(FillTiles(0)[7], glm::vec3(40, 0, 10), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(f1->GetComponent<MeshRenderer>()->mesh.get(), f2->GetComponent<MeshRenderer>()->mesh.get());
  EXPECT_EQ(f1->Find("Decor")->GetComponent<MeshRenderer>()->mesh.get(),
            f2->Find("Decor")->GetComponent<MeshRenderer>()->mesh.get());
  // The same ground slab under every fill tile of a biome.
  GameObject* f3 = Instantiate(FillTiles(0)[2], glm::vec3(0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(f1->GetComponent<MeshRenderer>()->mesh.get(), f3->GetComponent<MeshRenderer>()->mesh.get());
}

TEST_F(TilesTest, DecorationsOfNeighbouringTilesAreTurnedDifferently) {
  std::set<int> turns;
  for (int x = -3; x <= 3; ++x) {
    GameObject* t = Instantiate(FillTiles(0)[9], glm::vec3(x * 10, 0, 20), glm::quat(1, 0, 0, 0));
    const glm::vec3 f = t->Find("Decor")->transform.rotation() * glm::vec3(0, 0, 1);
    // atan2 gives -180 to 180 degrees; adding 360 before the remainder keeps the heading
    // non-negative, so -90 becomes 270. Rounding removes float noise that would make equal turns
    // look distinct.
    turns.insert(static_cast<int>(std::lround(glm::degrees(std::atan2(f.x, f.z)) + 360)) % 360);
  }
  // Two distinct turns among the seven tiles are enough, so some adjacent tiles may still match.
  EXPECT_GT(turns.size(), 1u);
  for (int t : turns) EXPECT_EQ(t % 90, 0);
}

TEST_F(TilesTest, TheTowerIsTaggedAndCarriesItsHealthBar) {
  GameObject* tower = Instantiate(TowerTemplate(), glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(tower);
  EXPECT_EQ(tower->tag, "Tower");
  EXPECT_TRUE(tower->Find("HealthBar/Health"));
  EXPECT_TRUE(tower->GetComponent<BoxCollider>());
  auto* obstacle = tower->GetComponent<NavObstacle>();
  ASSERT_TRUE(obstacle);
  EXPECT_EQ(obstacle->agentMask, NavAgentBit(kHeroAgentType));
  // Reads the tower's own mesh above its centre, so the health bar child cannot supply this
  // height.
  EXPECT_GT(TopAt(tower, 0, 0), 8.0f);
}

TEST_F(TilesTest, BiomesHaveTheirOwnLooks) {
  for (int card = 0; card < kBiomeCount; ++card) {
    const BiomeLook& look = BiomeLookOf(card);
    EXPECT_LT(look.fogTint.a, 1.0f);
    EXPECT_GE(look.randomization, 0.0f);
    EXPECT_LE(look.randomization, 0.2f);
    EXPECT_GT(look.populated, 0.3f);
    EXPECT_LE(look.populated, 1.0f);
  }
  // Grass is green, snow is light, sand is yellow.
  EXPECT_GT(BiomeLookOf(0).groundColor.g, BiomeLookOf(0).groundColor.r);
  // The three channels sum to at most 3 for colours in 0 to 1, so 2.7 demands an average above
  // 0.9.
  EXPECT_GT(BiomeLookOf(1).groundColor.r + BiomeLookOf(1).groundColor.g + BiomeLookOf(1).groundColor.b, 2.7f);
  EXPECT_GT(BiomeLookOf(2).groundColor.r, BiomeLookOf(2).groundColor.b + 0.3f);
  // Compares addresses: card 7 must yield the very same look object as card 0, not an equal copy.
  EXPECT_EQ(&BiomeLookOf(7), &BiomeLookOf(0));
}

}  // namespace
}  // namespace gh::content

#include "content/Catalog.h"

namespace gh {
namespace {

// Every monster must stand out on every biome's road: its body colour lies far
// from the road's in colour space.
TEST(BiomeRoads, EveryMonsterContrastsWithEveryRoad) {
  for (int card = 0; card < content::kBiomeCount; ++card) {
    // Scaled from 0..1 to 0..255 to share units with the body colour's bytes.
    const glm::vec3 road = glm::vec3(content::BiomeLookOf(card).roadColor) * 255.0f;
    for (int kind = 0; kind < 24; ++kind) {
      const unsigned c = content::MonsterBodyColor(kind);
      // Unpacks red, green and blue from the high byte down: 0xFF8000 gives (255, 128, 0).
      const glm::vec3 body((c >> 16) & 255, (c >> 8) & 255, c & 255);
      // Straight-line distance over the three channels: a gap of 50 in each gives about 86.6 and
      // passes, while 40 in each gives about 69.3 and fails.
      EXPECT_GE(glm::length(body - road), 80.0f) << "kind " << kind << " on the road of card " << card;
    }
  }
}

}  // namespace
}  // namespace gh
