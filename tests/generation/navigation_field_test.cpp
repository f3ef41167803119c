// The two surfaces baked on generated fields: monsters walk the road to the tower,
// the hero walks road and open ground.
#include "content/BiomeTiles.h"
#include "field_fixture.h"
#include "platform/navmesh_surface.h"

namespace gh::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

std::set<Cell> RoadCells(const ProceduralGeneration& g) {
  std::set<Cell> road;
  for (const Unit& u : g.units) road.insert(CellOf(u.pos));
  return road;
}

// Gives the cell that a moving point is in: x = 13 gives 10 and x = 16 gives 20. CellOf would keep
// 13, which is no road cell.
Cell CellUnder(glm::vec3 p) {
  return {static_cast<int>(std::lround(p.x / 10.0f)) * 10, static_cast<int>(std::lround(p.z / 10.0f)) * 10};
}

struct WalkCase {
  int card, difficulty, mainLevel;
  uint64_t seed;
};

class MonsterWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(MonsterWalk, AMonsterReachesTheCapturePointFromEverySpawnPointAlongTheRoad) {
  const WalkCase c = GetParam();
  Field f({c.card, c.difficulty, c.mainLevel, c.seed});
  f.RunToFill();
  const ProceduralGeneration& g = *f.gen;
  NavMeshSurface* surface = NavMeshSurface::ForAgentType(content::kMonsterAgentType);
  ASSERT_TRUE(surface);
  // The lookup by agent type must return the very surface the generator holds, not another one for
  // the same type.
  EXPECT_EQ(surface, g.nav1.get());
  nav::Crowd* crowd = surface->crowd();
  ASSERT_TRUE(crowd);
  const std::set<Cell> road = RoadCells(g);
  const glm::vec3 capture = g.capturePoint->transform.position();

  std::vector<GameObject*> spawns = f.engine.FindGameObjectsWithTag("Spawn");
  ASSERT_EQ(spawns.size(), g.endPoints.size());
  // One agent at a time, removed before the next is added, so monsters never have to steer around
  // each other and each walk depends on the surface alone.
  for (GameObject* spawn : spawns) {
    nav::AgentParams p;
    p.speed = 15;
    p.acceleration = 60;
    p.radius = 0.6f;
    p.stoppingDistance = 0.5f;
    const int id = crowd->AddAgent(spawn->transform.position(), p);
    ASSERT_GE(id, 0) << "the spawn point is off the monsters' surface";
    ASSERT_TRUE(crowd->SetDestination(id, capture));
    // Four times the walking time at full speed, plus 10 s. For 10 road tiles that is 100 / 15 *
    // 60 * 4 = 1600 steps, plus 600. Both roads count towards the length, so a field with two
    // gives each walk more room still.
    const int maxSteps = static_cast<int>(g.units.size() * 10 / p.speed * 60 * 4) + 600;
    bool arrived = false;
    for (int step = 0; step < maxSteps && !arrived; ++step) {
      crowd->Update(kDt);
      const glm::vec3 at = crowd->Position(id);
      // Tested at each step, because a monster that cut a corner over open ground could still
      // arrive.
      ASSERT_TRUE(road.count(CellUnder(at))) << "left the road at " << at.x << "," << at.z;
      // Height is left out of the distance. The limit of 1 lies above the stopping distance of
      // 0.5, so an agent that halts as told counts as arrived.
      arrived = glm::distance(glm::vec2(at.x, at.z), glm::vec2(capture.x, capture.z)) < 1.0f;
    }
    EXPECT_TRUE(arrived) << "from " << spawn->name << " the monster stopped at " << crowd->Position(id).x << ","
                         << crowd->Position(id).z;
    EXPECT_FALSE(crowd->IsPathPartial(id));
    crowd->RemoveAgent(id);
  }
}

INSTANTIATE_TEST_SUITE_P(MainLevels1And5, MonsterWalk,
                         ::testing::Values(WalkCase{0, 0, 1, 1}, WalkCase{1, 0, 1, 2}, WalkCase{2, 1, 1, 3},
                                           WalkCase{0, 2, 1, 4}, WalkCase{0, 0, 5, 5}, WalkCase{1, 1, 5, 6},
                                           WalkCase{2, 2, 5, 7}, WalkCase{2, 0, 5, 8}));

TEST(BattlefieldSurfaces, MonstersKeepToTheRoadAndTheHeroWalksOpenGroundButNotTheTower) {
  Field f({0, 1, 3, 12});
  f.RunToFill();
  const ProceduralGeneration& g = *f.gen;
  nav::NavSurface* monsters = NavMeshSurface::ForAgentType(content::kMonsterAgentType)->surface();
  NavMeshSurface* heroSurface = NavMeshSurface::ForAgentType(content::kHeroAgentType);
  ASSERT_TRUE(monsters && heroSurface);
  EXPECT_EQ(heroSurface, g.nav2.get());
  nav::NavSurface* hero = heroSurface->surface();
  const std::set<Cell> road = RoadCells(g);
  glm::vec3 on;

  int plainCells = 0;
  // fillUpTiles and stats.fillTemplates run in parallel: entry i of both describes the same tile.
  for (size_t i = 0; i < g.fillUpTiles.size(); ++i) {
    const glm::vec3 p = g.fillUpTiles[i]->transform.position();
    // Cells that share a side with a road are left out of the check for monster ground; those that
    // touch one at a corner are not.
    bool besideRoad = false;
    for (Cell d : {Cell{-10, 0}, Cell{10, 0}, Cell{0, -10}, Cell{0, 10}})
      besideRoad |= road.count({CellOf(p).first + d.first, CellOf(p).second + d.second}) > 0;
    if (!besideRoad) {
      EXPECT_FALSE(monsters->SamplePosition(p, 3.0f, &on)) << "monster ground at " << p.x << "," << p.z;
    }
    if (g.stats.fillTemplates[i] == 0) {
      ++plainCells;
      EXPECT_TRUE(hero->SamplePosition(p, 0.5f, &on)) << "no hero ground at " << p.x << "," << p.z;
    }
  }
  // Without a single plain cell the hero check above would have passed without testing anything.
  EXPECT_GT(plainCells, 0);
  for (const Unit& u : g.units) {
    EXPECT_TRUE(monsters->SamplePosition(u.pos, 0.5f, &on)) << "no monster ground at " << u.pos.x << "," << u.pos.z;
    // Type 1 is the cross under the tower, where the hero is blocked; that cell gets its own check
    // below.
    if (u.tileType != 1) {
      EXPECT_TRUE(hero->SamplePosition(u.pos, 0.5f, &on));
    }
  }
  // The tower stands in the hero's way, not in the monsters'.
  EXPECT_FALSE(hero->SamplePosition(glm::vec3(0), 2.0f, &on));
  EXPECT_TRUE(monsters->SamplePosition(glm::vec3(0), 0.5f, &on));
  // The hero can walk from his start to the road's end.
  std::vector<glm::vec3> corners;
  EXPECT_TRUE(hero->FindPath(g.playerPosFill, g.endPoints[0], &corners));
}

TEST(BattlefieldSurfaces, DecorationsAreObstaclesForTheHeroOnly) {
  Field f({0, 0, 5, 3});
  f.RunToFill();
  const ProceduralGeneration& g = *f.gen;
  // The intro has shrunk the tiles; collect as the field stood at the bake.
  for (Transform* c : g.level->transform.children()) c->localScale = glm::vec3(1);
  // The fill lifted the tower by 100. It has to be back on the ground, or its obstacle would be
  // collected in the air instead of where the bake saw it.
  g.towerTransform->transform.localPosition.y = 0;
  const nav::BakeInput heroInput = g.nav2->CollectInput();
  const nav::BakeInput monsterInput = g.nav1->CollectInput();
  EXPECT_TRUE(monsterInput.obstacles.empty());
  EXPECT_GT(heroInput.obstacles.size(), 20u);
  // The hero walks every cell; monsters only the road's rectangles.
  EXPECT_EQ(heroInput.triangles.size() / 6, static_cast<size_t>(g.total));
  // Each walkable rectangle is two triangles, six indices, so dividing by 6 counts rectangles. A
  // cross brings five and a straight or corner three: a cross with ten other tiles gives 5 + 30 =
  // 35.
  size_t roadRects = 0;
  for (const Unit& u : g.units) roadRects += u.tileType == 1 ? 5 : u.tileType == 2 ? 3 : 3;
  EXPECT_EQ(monsterInput.triangles.size() / 6, roadRects);
  for (const glm::vec3& v : monsterInput.vertices) EXPECT_EQ(v.y, 0.0f);
  // Collected together in one walk, each surface reads what it reads alone.
  const auto both = NavMeshSurface::CollectInputs({g.nav2.get(), nullptr, g.nav1.get()});
  // The null in the middle keeps its place in the result, as an empty input, so that results can
  // be matched to surfaces by index.
  ASSERT_EQ(both.size(), 3u);
  // Compares exact values in order, so both ways of collecting must also visit the objects in the
  // same sequence.
  auto same = [](const nav::BakeInput& a, const nav::BakeInput& b) {
    if (a.vertices != b.vertices || a.triangles != b.triangles || a.obstacles.size() != b.obstacles.size())
      return false;
    for (size_t i = 0; i < a.obstacles.size(); ++i)
      if (a.obstacles[i].center != b.obstacles[i].center || a.obstacles[i].halfExtents != b.obstacles[i].halfExtents ||
          a.obstacles[i].yawDegrees != b.obstacles[i].yawDegrees)
        return false;
    return true;
  };
  EXPECT_TRUE(same(both[0], heroInput));
  EXPECT_TRUE(both[1].vertices.empty() && both[1].obstacles.empty());
  EXPECT_TRUE(same(both[2], monsterInput));
  // Nothing collected while the tiles are shrunk.
  for (Transform* c : g.level->transform.children()) c->localScale = glm::vec3(0);
  EXPECT_TRUE(g.nav1->CollectInput().triangles.empty());
}

TEST(BattlefieldSurfaces, TheRegistryForgetsSurfacesThatAreGone) {
  {
    // The inner scope destroys the field, and the check after it looks at what the registry then
    // holds.
    Field f({0, 0, 1, 1});
    f.RunToFill();
    EXPECT_TRUE(NavMeshSurface::ForAgentType(0));
    EXPECT_TRUE(NavMeshSurface::ForAgentType(1));
    EXPECT_FALSE(NavMeshSurface::ForAgentType(2));
    // Removing the data is enough to take a surface out of the registry, even though its component
    // still exists.
    f.gen->nav2->RemoveData();
    EXPECT_FALSE(NavMeshSurface::ForAgentType(1));
  }
  EXPECT_FALSE(NavMeshSurface::ForAgentType(0));
}

TEST(BattlefieldSurfaces, TheCrowdStepsInGameTimeWithTheFrames) {
  Field f({0, 0, 1, 2});
  f.RunToFill();
  nav::Crowd* crowd = f.gen->nav1->crowd();
  nav::AgentParams p;
  p.speed = 10;
  const int id = crowd->AddAgent(f.gen->endPoints[0], p);
  ASSERT_GE(id, 0);
  crowd->SetDestination(id, glm::vec3(0));
  const glm::vec3 start = crowd->Position(id);
  // The test never updates the crowd itself; the host's frames must do it. Half a second at speed
  // 10 allows at most 5 units, and asking for more than 1 leaves time to speed up.
  f.host.Frames(30);
  const glm::vec3 moved = crowd->Position(id);
  EXPECT_GT(glm::distance(start, moved), 1.0f);
  Time::timeScale = 0;
  f.host.Frames(30);
  EXPECT_EQ(crowd->Position(id), moved) << "the crowd walked on while paused";
  // The time scale is global and would freeze later tests. The check before it is an EXPECT, so
  // this line is reached even if that fails.
  Time::timeScale = 1;
}

// The bakes run while the intro plays: a field left before anything needed
// them goes cleanly, and a bake that fails says why when it is taken.
TEST(BattlefieldSurfaces, BakesStillRunningWhenTheFieldGoesOrFail) {
  {
    // The field is destroyed straight after the fill, when the bakes may still be running, and on
    // the largest grid, where they have the most to do.
    Field f({1, 2, 5, 9});
    f.RunToFill();
  }
  EXPECT_FALSE(NavMeshSurface::ForAgentType(content::kMonsterAgentType));
  EXPECT_FALSE(NavMeshSurface::ForAgentType(content::kHeroAgentType));

  Field f({0, 0, 1, 3});
  f.RunToFill();
  NavMeshSurface* empty = f.gen->nav1->gameObject->AddComponent<NavMeshSurface>();
  // A type the field itself does not use, so this surface cannot stand in for either of the
  // field's own.
  empty->agentTypeID = 7;
  empty->collectObjects = NavMeshSurface::CollectObjects::Children;  // nothing walkable under it
  NavMeshSurface::StartNavMeshBakes({empty});
  // The lookup has to come before the error is read, since it is what takes the finished bake and
  // finds that it failed.
  EXPECT_FALSE(NavMeshSurface::ForAgentType(7));
  EXPECT_FALSE(empty->lastError().empty());
  EXPECT_FALSE(empty->surface());
  // The field's own surfaces are untouched by it.
  EXPECT_EQ(NavMeshSurface::ForAgentType(content::kMonsterAgentType), f.gen->nav1.get());
}

}  // namespace
}  // namespace gh::testing
