// The generator's road phase and fill, driven through frames on many seeds.
#include <algorithm>
#include <string>
#include <tuple>

#include "content/BiomeTiles.h"
#include "field_fixture.h"
#include "platform/log.h"

namespace gh::testing {
namespace {

// With 5 main levels and 3 difficulties this makes 300 fields.
constexpr int kSeedsPerMode = 20;

// Takes a copy, so the generator's own list keeps its order.
std::vector<Unit> Reversed(std::vector<Unit> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// One road in the order it grew: the cross first, the border straight last.
void CheckRoad(const Field& f, const std::vector<Unit>& road, glm::vec3 endPoint, bool crossDirIsThisRoads) {
  // A road is at least the cross and one more tile. The tests below read front, back and the tile
  // before, so a shorter list must stop here.
  ASSERT_GE(road.size(), 2u);
  EXPECT_EQ(road.front().tileType, 1);
  EXPECT_EQ(road.front().name, "cross");
  for (size_t i = 0; i + 1 < road.size(); ++i) {
    const Cell a = CellOf(road[i].pos), b = CellOf(road[i + 1].pos);
    const unsigned toward = SideToward(a, b);
    ASSERT_NE(toward, 0u) << "tiles " << i << " and " << i + 1 << " of a road are not neighbours";
    EXPECT_TRUE(OpenSides(road[i].tileType, road[i].tileAngle) & toward) << "tile " << i << " does not join the next";
    EXPECT_TRUE(OpenSides(road[i + 1].tileType, road[i + 1].tileAngle) & Opposite(toward))
        << "tile " << i + 1 << " does not join the previous";
    // The cross is shared by both roads but has one dir, which after the hand-over belongs to the
    // second. For the first road the comparison is skipped at the cross.
    if (i > 0 || crossDirIsThisRoads) {
      EXPECT_EQ(DirSide(road[i].dir), toward) << "tile " << i << " leaves elsewhere";
    }
  }
  for (size_t i = 1; i < road.size(); ++i) {
    const Unit& u = road[i];
    const Cell c = CellOf(u.pos), prev = CellOf(road[i - 1].pos);
    const unsigned back = SideToward(c, prev);
    // The open sides must be the union of where the road comes from and where it goes. A tile
    // entered from the left that leaves upwards needs L | U, a corner at angle 0. A tile that
    // turned back on itself would have a union of one side, which no tile has.
    const unsigned out = DirSide(u.dir);
    // A road tile joins exactly where the road comes from and where it goes.
    EXPECT_EQ(OpenSides(u.tileType, u.tileAngle), back | out) << "tile " << i << " (" << u.name << ")";
    EXPECT_EQ(u.tileType == 2, u.name == "straight");
    EXPECT_EQ(u.tileType == 3, (u.name == "left" || u.name == "right"));
    // Opposite(back) is the heading on entry. A road that comes in from below is heading up, so
    // leaving through L is a left turn and leaving through R a right one.
    if (u.tileType == 3) {
      // Turns named from the road's point of view: a left turn leaves anticlockwise.
      const bool left = (Opposite(back) == U && out == L) || (Opposite(back) == L && out == D) ||
                        (Opposite(back) == D && out == R) || (Opposite(back) == R && out == U);
      EXPECT_EQ(u.name == "left", left) << "tile " << i;
    }
    // Reaching the border ends a road, so the last tile is the one exception.
    if (i + 1 < road.size()) {
      EXPECT_FALSE(f.OnBorder(c)) << "a road runs on along the border";
    }
  }
  const Unit& last = road.back();
  EXPECT_EQ(last.tileType, 2) << "a road ends with a " << last.name;
  EXPECT_TRUE(f.OnBorder(CellOf(last.pos)));
  // The comparisons give 1, 0 or -1 and so step one cell in the tile's direction. With width 4, an
  // end at {40, 10} that leaves to the right gives {50, 10}, which is outside.
  const Cell beyond = {CellOf(last.pos).first + 10 * ((DirSide(last.dir) == R) - (DirSide(last.dir) == L)),
                       CellOf(last.pos).second + 10 * ((DirSide(last.dir) == U) - (DirSide(last.dir) == D))};
  EXPECT_FALSE(f.InGrid(beyond)) << "the end straight points back into the field";
  EXPECT_EQ(CellOf(last.pos), CellOf(endPoint));
}

// Checks a finished field from the outside in: first that tiles and cells match one to one, then
// that records agree with their tiles, then the roads, and last the objects placed on them. It
// uses ASSERT where later lines would read through what it tests.
void CheckField(Field& f) {
  const ProceduralGeneration& g = *f.gen;
  ASSERT_TRUE(g.over);
  EXPECT_FLOAT_EQ(g.progress, 1.0f);
  ASSERT_TRUE(g.level);

  // Every cell holds exactly one tile, and every tile is under the level.
  std::map<Cell, int> count;
  for (Transform* c : g.level->transform.children()) ++count[CellOf(c->localPosition)];
  // With the loop below this also rules out tiles beyond the grid: if all 49 cells of a 7 x 7
  // field hold one tile and there are 49 children, none is left over.
  EXPECT_EQ(g.level->transform.childCount(), g.total);
  for (int x = -g.width; x <= g.width; ++x)
    for (int z = -g.height; z <= g.height; ++z) EXPECT_EQ(count[Cell(x * 10, z * 10)], 1) << x << "," << z;
  EXPECT_EQ(g.units.size() + g.fillUpTiles.size(), static_cast<size_t>(g.total));
  // Looks for tiles by name among objects without a parent. A tile that was forgotten when its
  // road was retracted or restarted would turn up here, as the records no longer know it.
  int strayTiles = 0;
  for (const auto& o : f.engine.activeScene().objects())
    if (!o->transform.parent() &&
        (o->name == "Cross" || o->name == "Straight" || o->name == "Corner" || o->name.rfind("Ground", 0) == 0))
      ++strayTiles;
  EXPECT_EQ(strayTiles, 0) << "tiles left outside the level";

  // Each record's tile stands on its cell, turned by its angle.
  for (const Unit& u : g.units) {
    ASSERT_TRUE(u.tile) << "a road record lost its tile";
    EXPECT_EQ(CellOf(u.tile->transform.position()), CellOf(u.pos));
    // Compares the direction a tile faces, not its angle, so equal turns written differently still
    // match. At 90 degrees the forward axis points along +x.
    const glm::vec3 fwd = u.tile->transform.rotation() * glm::vec3(0, 0, 1);
    const float a = glm::radians(static_cast<float>(u.tileAngle));
    EXPECT_NEAR(fwd.x, std::sin(a), 1e-4f);
    EXPECT_NEAR(fwd.z, std::cos(a), 1e-4f);
    EXPECT_EQ(u.tile->name, u.tileType == 1 ? "Cross" : u.tileType == 2 ? "Straight" : "Corner");
  }

  // Roads: the first road was reversed when the second began.
  const auto cross = std::find_if(g.units.begin(), g.units.end(), [](const Unit& u) { return u.tileType == 1; });
  ASSERT_NE(cross, g.units.end());
  // With two roads the list runs from the first road's end to the cross and on to the second
  // road's end, so the cross lies inside it. If it stands at index 5, entries 0 to 5 reversed are
  // the first road and 5 to the end the second, both with the cross. Index 0 means there is one
  // road, in the order it grew.
  const size_t ci = static_cast<size_t>(cross - g.units.begin());
  EXPECT_EQ(std::count_if(g.units.begin(), g.units.end(), [](const Unit& u) { return u.tileType == 1; }), 1);
  EXPECT_EQ(CellOf(cross->pos), Cell(0, 0));
  ASSERT_GE(g.endPoints.size(), 1u);
  ASSERT_LE(g.endPoints.size(), 2u);
  if (ci > 0) {
    ASSERT_EQ(g.endPoints.size(), 2u);
    CheckRoad(f, Reversed({g.units.begin(), g.units.begin() + ci + 1}), g.endPoints[0], false);
    CheckRoad(f, {g.units.begin() + ci, g.units.end()}, g.endPoints[1], true);
  } else {
    ASSERT_EQ(g.endPoints.size(), 1u);
    CheckRoad(f, g.units, g.endPoints[0], true);
    if (g.secondLane) {
      // The second road was dropped: every neighbour of the tower is taken.
      std::set<Cell> road;
      for (const Unit& u : g.units) road.insert(CellOf(u.pos));
      for (Cell n : {Cell{-10, 0}, Cell{10, 0}, Cell{0, -10}, Cell{0, 10}}) EXPECT_TRUE(road.count(n));
    }
  }
  if (!g.secondLane) {
    EXPECT_EQ(g.endPoints.size(), 1u);
  }

  // Spawn points on the road ends, capture point and tower on the tower's cell.
  ASSERT_TRUE(g.spawnPoint1 && g.spawnPoint2 && g.capturePoint && g.towerTransform);
  EXPECT_EQ(CellOf(g.spawnPoint1->transform.position()), CellOf(g.endPoints[0]));
  EXPECT_EQ(g.spawnPoint2->activeSelf(), g.endPoints.size() == 2);
  if (g.endPoints.size() == 2) {
    EXPECT_EQ(CellOf(g.spawnPoint2->transform.position()), CellOf(g.endPoints[1]));
  }
  // A second spawn point without a road is inactive and must not turn up in the search by tag, or
  // monsters could be sent from it.
  EXPECT_EQ(f.engine.FindGameObjectsWithTag("Spawn").size(), g.endPoints.size());
  EXPECT_EQ(CellOf(g.capturePoint->transform.position()), Cell(0, 0));
  EXPECT_EQ(CellOf(g.towerTransform->transform.position()), Cell(0, 0));

  // The hero starts next to the tower; fill templates are real entries.
  EXPECT_NE(SideToward({0, 0}, CellOf(g.playerPosFill)), 0u);
  ASSERT_EQ(g.stats.fillTemplates.size(), g.fillUpTiles.size());
  for (int k : g.stats.fillTemplates) {
    EXPECT_GE(k, 0);
    EXPECT_LT(k, static_cast<int>(g.tiles.size()));
  }
}

// Runs the field to its fill, checking every frame that the roads grow one step at a
// time and that a restart leaves nothing of the old roads. Returns the restart count.
int RunWatched(Field& f) {
  // Keeps a picture of the generator from the frame before and compares it with the state after
  // each frame. The start value of 1 fits the first frame, which places the cross and takes one
  // step: the list then holds 2, a change of 1.
  ProceduralGeneration& g = *f.gen;
  // References, not pointers: they turn null when the tile is destroyed, which is how a removed
  // tile can be recognised afterwards.
  std::vector<Ref<GameObject>> before;
  size_t count = 1;  // the cross, placed by the set-up in the first frame
  int restarts = 0;
  bool wasStop = false, wasDontGen = false;
  float progress = 0;
  f.RunToFill([&] {
    // This case has to come first, because a restart drops the list to one entry in a single frame
    // and would break the rule of one step below.
    if (g.stats.restarts != restarts) {
      // A restart destroys every tile of the old roads and starts from a fresh cross.
      for (const Ref<GameObject>& t : before) EXPECT_FALSE(t) << "a tile of the old roads survived a restart";
      EXPECT_EQ(g.units.size(), 1u);
      EXPECT_TRUE(g.endPoints.empty());
      EXPECT_EQ(g.stats.restarts, restarts + 1);
      restarts = g.stats.restarts;
    } else if (!g.over) {
      // One road step per frame: one tile placed or one retracted, or the hand-over.
      const long delta = static_cast<long>(g.units.size()) - static_cast<long>(count);
      // The sizes are cast to signed for the subtraction; unsigned, a step from 6 tiles to 5 would
      // wrap to a huge number instead of -1.
      EXPECT_LE(std::abs(delta), 1);
      if (delta == -1) {
        EXPECT_FALSE(before.back()) << "a retracted tile is still there";
      }
      // An unchanged count is allowed in one case: the frame before ended with stop and dontGen
      // both set, which is when the generator passes from the first road to the second. It must
      // clear dontGen in doing so, or it would hand over again.
      if (delta == 0) {
        EXPECT_TRUE(wasStop && wasDontGen) << "a frame without a road step outside the hand-over";
        EXPECT_FALSE(g.dontGen);
        EXPECT_FLOAT_EQ(g.progress, progress) << "the hand-over changed the progress";
      }
    }
    // Stored at the end of the callback, so the next call sees the state before its own frame.
    before.clear();
    for (const Unit& u : g.units) before.push_back(u.tile);
    count = g.units.size();
    progress = g.progress;
    wasStop = g.stop;
    wasDontGen = g.dontGen;
  });
  return restarts;
}

// The parameters are the main level and the difficulty.
class FieldSweep : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FieldSweep, RoadsJoinEndOnTheBorderAndEveryCellHoldsOneTile) {
  const auto [level, difficulty] = GetParam();
  for (int seed = 1; seed <= kSeedsPerMode; ++seed) {
    SCOPED_TRACE("level " + std::to_string(level) + " difficulty " + std::to_string(difficulty) + " seed " +
                 std::to_string(seed));
    // The seed mixes all three numbers, so modes do not repeat each other's fields: seed 1, level
    // 1 and difficulty 0 give 7950, and level 2 gives 7981. The card cycles through the three
    // biomes.
    Field f({seed % 3, difficulty, level, static_cast<uint64_t>(seed * 7919 + level * 31 + difficulty)});
    RunWatched(f);
    CheckField(f);
  }
}

// Range leaves out its upper bound, so these are levels 1 to 5 and difficulties 0 to 2. The name
// is built without separators because the framework accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllModes, FieldSweep, ::testing::Combine(::testing::Range(1, 6), ::testing::Range(0, 3)),
                         [](const auto& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) + "Difficulty" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Zig-zag roads on the largest field run into themselves: find runs that restart and
// check them frame by frame.
TEST(GenerationRestart, ARestartLeavesNoTileOfTheOldRoads) {
  int restartedRuns = 0;
  for (int seed = 1; seed <= 40 && restartedRuns < 3; ++seed) {
    Field f({seed % 3, 2, 5, static_cast<uint64_t>(seed)});
    // A run without a restart was still watched frame by frame, but does not count towards the
    // three.
    if (RunWatched(f) == 0) continue;
    ++restartedRuns;
    CheckField(f);
  }
  // The loop stops at the third restarted run, so fewer means that 40 seeds did not bring enough
  // of them, and that the restart checks hardly ran.
  EXPECT_EQ(restartedRuns, 3) << "no generation restarted";
}

// ---- set-up ----

struct ListCase {
  // The list holds the choices for the next tile, where 1 is a straight and 2 and 3 are turns;
  // repeats make a choice more likely. On difficulty 0, level 1 has four straights in six entries
  // and level 5 none. The grid has 2 * mainLevel + 5 cells across, from 7 to 15.
  int difficulty, mainLevel;
  std::vector<int> list;
  bool secondLane;
  int cells;
};

TEST(GenerationSetUp, ChoiceListSecondRoadAndGridFollowThePlaySelection) {
  const std::vector<ListCase> cases = {
      {0, 1, {1, 1, 1, 1, 2, 3}, false, 7}, {0, 2, {1, 1, 1, 2, 3}, true, 9}, {0, 3, {1, 1, 2, 3}, true, 11},
      {0, 4, {1, 2, 3}, true, 13},          {0, 5, {2, 3}, true, 15},         {1, 1, {1, 1, 2, 3}, true, 7},
      {1, 5, {1, 1, 2, 3}, true, 15},       {2, 1, {2, 3}, true, 7},          {2, 4, {2, 3}, true, 13},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + " main level " + std::to_string(c.mainLevel));
    Field f({0, c.difficulty, c.mainLevel, 3});
    f.host.Frame();  // set-up and the first step
    ProceduralGeneration& g = *f.gen;
    EXPECT_EQ(g.upperLimit, 4);
    // Built again before the comparison, so the result does not depend on what the first road step
    // left in the list.
    g.SetList();
    EXPECT_EQ(g.list, c.list);
    EXPECT_EQ(g.secondLane, c.secondLane);
    EXPECT_EQ(g.xScale, c.cells);
    EXPECT_EQ(g.yScale, c.cells);
    EXPECT_EQ(g.total, c.cells * c.cells);
    // Integer division drops the middle cell: 15 cells give 7 to each side and an edge at 70.
    EXPECT_EQ(g.maxX, 10 * (c.cells / 2));
    EXPECT_EQ(g.minZ, -10 * (c.cells / 2));
    EXPECT_EQ(g.plane->transform.localScale, glm::vec3(c.cells, 1, c.cells));
  }
}

TEST(GenerationSetUp, SecondRoadCandidatesDoubleTheDirectionOppositeTheFirst) {
  std::set<int> firsts;
  for (int seed = 1; seed <= 16; ++seed) {
    Field f({0, 1, 2, static_cast<uint64_t>(seed)});
    f.host.Frame();
    const ProceduralGeneration& g = *f.gen;
    const int first = g.units.front().dir;
    firsts.insert(first);
    // Directions two apart face each other. If the first is 1, the opposite is 3 and the list is
    // 2, 3, 4, 3, so the second road leaves opposite the first with two entries in four.
    const int opposite = first > 2 ? first - 2 : first + 2;
    std::vector<int> expected;
    for (int d = 1; d <= 4; ++d)
      if (d != first) expected.push_back(d);
    expected.push_back(opposite);
    EXPECT_EQ(g.secondLaneList, expected) << "first " << first;
    // The first step goes the first direction from the tower.
    ASSERT_EQ(g.units.size(), 2u);
    EXPECT_EQ(CellOf(g.units[1].pos), CellOf(g.StepVector(first)));
  }
  // Guards the test itself: if the seeds all gave one first direction, the rule would have been
  // tested for that one alone.
  EXPECT_EQ(firsts.size(), 4u) << "the first direction never varied";
}

// ---- hand-over to the second road ----

// After the set-up, fakes a finished first road that leaves the tower's neighbours
// in `taken` occupied, ready for the hand-over frame.
void FakeFinishedFirstRoad(Field& f, const std::vector<Cell>& taken) {
  // The frame is needed for the set-up to place the cross, which is kept. The step it also takes
  // is undone by hand: its tile is destroyed here, because replacing the records below would lose
  // track of it.
  f.host.Frame();
  ProceduralGeneration& g = *f.gen;
  Unit cross = g.units.front();
  for (size_t i = 1; i < g.units.size(); ++i) Destroy(g.units[i].tile.get());
  g.units = {cross};
  // Records without a tile are enough, since the hand-over is meant to look at occupied cells.
  for (Cell c : taken) g.units.push_back(Unit(2, 0, glm::vec3(c.first, 0, c.second), 0, 0, 0, 2, "straight", nullptr));
  g.units.push_back(Unit(2, 0, glm::vec3(0, 0, 10 * g.height), 0, 0, 0, 2, "straight", nullptr));
  g.endPoints = {glm::vec3(0, 0, 10 * g.height)};
  // lastUnit is a copy of the last record, not a view of it. Whoever changes the list has to set
  // both, or the next step works from the old head.
  g.lastUnit = g.units.back();
  // Both flags together put the generator in the state where its next frame is the hand-over.
  g.stop = true;
  g.dontGen = true;
}

TEST(GenerationHandOver, AllNeighboursTakenKeepsOneRoadAndOneSpawnPoint) {
  Field f({0, 1, 2, 5});
  FakeFinishedFirstRoad(f, {{-10, 0}, {10, 0}, {0, 10}, {0, -10}});
  f.host.Frame();
  const ProceduralGeneration& g = *f.gen;
  EXPECT_TRUE(g.over);
  // With no free neighbour the list must stay as it grew, cross first; CheckField relies on that
  // to tell one road from two.
  EXPECT_EQ(g.units.front().tileType, 1) << "the road list was reversed for a road that never came";
  EXPECT_EQ(g.endPoints.size(), 1u);
  EXPECT_FALSE(g.spawnPoint2->activeSelf());
  EXPECT_EQ(f.engine.FindGameObjectsWithTag("Spawn").size(), 1u);
}

TEST(GenerationHandOver, TheSecondRoadLeavesThroughTheOneFreeNeighbourWithoutPlacingATile) {
  const std::vector<std::pair<Cell, int>> frees = {{{-10, 0}, 1}, {{0, 10}, 2}, {{10, 0}, 3}, {{0, -10}, 4}};
  for (const auto& [free, dir] : frees) {
    int checked = 0;
    for (int seed = 1; seed <= 6; ++seed) {
      Field f({0, 2, 3, static_cast<uint64_t>(seed)});
      f.host.Frame();
      // Only directions the candidate list holds can be chosen.
      const auto& candidates = f.gen->secondLaneList;
      // The candidates leave out the first road's direction, so a seed that began this way cannot
      // leave through this cell and is passed over. The count below makes sure that some seed did
      // test each direction.
      if (std::find(candidates.begin(), candidates.end(), dir) == candidates.end()) continue;
      std::vector<Cell> taken;
      for (const auto& [c, d] : frees)
        if (d != dir) taken.push_back(c);
      FakeFinishedFirstRoad(f, taken);
      ProceduralGeneration& g = *f.gen;
      const size_t count = g.units.size();
      f.host.Frame();
      EXPECT_FALSE(g.over);
      EXPECT_FALSE(g.dontGen);
      EXPECT_FALSE(g.stop);
      EXPECT_EQ(g.units.size(), count) << "the hand-over placed a tile";
      // The list holds the cross, three taken neighbours and the end, 5 records on a grid of 121
      // cells, so progress is about 0.041.
      EXPECT_FLOAT_EQ(g.progress, static_cast<float>(count) / g.total);
      // The cross has to be last, because the generator grows the road from the end of the list.
      EXPECT_EQ(g.units.back().tileType, 1) << "the cross is not the head of the second road";
      EXPECT_EQ(g.units.back().dir, dir);
      EXPECT_EQ(g.lastUnit.dir, dir);
      // The generator's own position must return to the tower as well; it was left where the first
      // road's step had moved it.
      EXPECT_EQ(CellOf(f.gen->transform().position()), Cell(0, 0));
      // The hand-over itself placed nothing, so the second road's first tile is due in this frame.
      f.host.Frame();
      EXPECT_EQ(CellOf(g.units.back().pos), free) << "the second road's first tile is elsewhere";
      ++checked;
    }
    EXPECT_GT(checked, 0) << "direction " << dir << " was never a candidate";
  }
}

// ---- backtracking, bans and restart ----

// Replaces the road by: cross, a blocker, a straight going up from the tower and a
// corner that turns right into the blocker's cell.
void FakeDeadEnd(Field& f, GameObject** straightTile, GameObject** cornerTile) {
  // As in the fake first road, one frame runs the set-up, and then the tiles it grew after the
  // cross are destroyed before their records are replaced.
  f.host.Frame();
  ProceduralGeneration& g = *f.gen;
  Unit cross = g.units.front();
  for (size_t i = 1; i < g.units.size(); ++i) Destroy(g.units[i].tile.get());
  cross.dir = 2;
  *straightTile = Instantiate(g.straightTile, {0, 0, 10}, glm::quat(1, 0, 0, 0));
  *cornerTile = Instantiate(g.cornerTile, {0, 0, 20}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  // The corner at 180 degrees opens down and right, so the road's next cell would be {10, 20},
  // where the blocker stands. The blocker comes before the straight in the list, so that taking
  // off the corner leaves the straight as the head.
  g.units = {cross, Unit(2, 0, {10, 0, 20}, 0, 0, 0, 2, "straight", nullptr),
             Unit(2, 0, {0, 0, 10}, 0, 0, 0, 2, "straight", *straightTile),
             Unit(3, 180, {0, 0, 20}, 0, 0, 0, 3, "right", *cornerTile)};
  g.lastUnit = g.units.back();
  // The generator has to stand on the head's cell, since the state being faked is one it would
  // have walked into.
  f.gen->transform().SetPosition({0, 0, 20});
  g.stop = false;
}

TEST(GenerationBacktracking, ADeadEndRetractsOneTileAndBansTheChoiceThatLedThere) {
  // The choice after the retraction is random, so several seeds are needed before the absence of
  // the banned turn says much.
  for (int seed = 1; seed <= 8; ++seed) {
    Field f({1, 0, 1, static_cast<uint64_t>(seed)});
    GameObject *straight = nullptr, *corner = nullptr;
    FakeDeadEnd(f, &straight, &corner);
    // Taken before the frame that destroys the corner; afterwards the raw pointer could not be
    // tested.
    Ref<GameObject> cornerRef = corner, straightRef = straight;
    ProceduralGeneration& g = *f.gen;
    f.host.Frame();
    ASSERT_EQ(g.units.size(), 3u);
    EXPECT_FALSE(cornerRef) << "the dead end's tile is still there";
    EXPECT_TRUE(straightRef);
    // The ban goes on the straight, the tile from which the bad choice was made, and is named
    // after the removed corner's turn. The other two choices stay open.
    EXPECT_EQ(g.units.back().banRight, 1);
    EXPECT_EQ(g.units.back().banLeft, 0);
    EXPECT_EQ(g.units.back().banStraight, 0);
    // The copy in lastUnit must carry the ban too, or the next step could choose the same turn
    // again.
    EXPECT_EQ(g.lastUnit.banRight, 1);
    EXPECT_EQ(CellOf(f.gen->transform().position()), Cell(0, 10));
    EXPECT_EQ(g.stats.restarts, 0);
    // The next step re-enters the freed cell, never with the banned turn.
    f.host.Frame();
    ASSERT_EQ(g.units.size(), 4u);
    EXPECT_EQ(CellOf(g.units.back().pos), Cell(0, 20));
    EXPECT_NE(g.units.back().name, "right");
  }
}

TEST(GenerationBacktracking, AHeadWithEveryChoiceBannedRestartsTheWholeGeneration) {
  struct Case {
    int difficulty;
    int banStraight, banLeft, banRight;
    bool restarts;
  };
  // On difficulty 2 the list holds no straights, so a straight ban removes nothing.
  const std::vector<Case> cases = {{0, 1, 1, 1, true}, {0, 1, 1, 0, false}, {2, 0, 1, 1, true}, {2, 1, 1, 0, false}};
  // What counts is whether a choice remains in the list. On difficulty 2 it is {2, 3}, so banning
  // both turns empties it even with straights allowed, while a ban on straight and left still
  // leaves the right turn.
  for (const Case& c : cases) {
    SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
    Field f({0, c.difficulty, 2, 11});
    for (int i = 0; i < 3; ++i) f.host.Frame();
    ProceduralGeneration& g = *f.gen;
    // Three steps cannot reach the border of this 9 x 9 field, so the road is unfinished and the
    // next frame is an ordinary road step.
    ASSERT_FALSE(g.stop);
    std::vector<Ref<GameObject>> old;
    for (const Unit& u : g.units) old.push_back(u.tile);
    Unit head = g.units.back();
    head.banStraight = c.banStraight;
    head.banLeft = c.banLeft;
    head.banRight = c.banRight;
    // The bans are written to the list and to lastUnit, so the two copies of the head still agree.
    g.units.back() = head;
    g.lastUnit = head;
    f.host.Frame();
    EXPECT_EQ(g.stats.restarts, c.restarts ? 1 : 0);
    if (c.restarts) {
      for (const Ref<GameObject>& t : old) EXPECT_FALSE(t);
      ASSERT_EQ(g.units.size(), 1u);
      EXPECT_EQ(g.units[0].tileType, 1);
      EXPECT_TRUE(g.units[0].tile);
      EXPECT_TRUE(g.endPoints.empty());
      // After a restart the flag is set again when a second road is wanted, so that the new first
      // road ends in a hand-over too.
      EXPECT_EQ(g.dontGen, g.secondLane);
    }
  }
}

// The tower's cross has no predecessor to fall back on; the generator starts over.
TEST(GenerationBacktracking, TheCrossIsNeverRetracted) {
  Field f({0, 0, 2, 4});
  f.host.Frame();
  ProceduralGeneration& g = *f.gen;
  for (size_t i = 1; i < g.units.size(); ++i) Destroy(g.units[i].tile.get());
  Unit cross = g.units.front();
  cross.dir = 2;
  // The cross is the head, as at the start of a second road, and its direction leads up into the
  // cell of the straight before it. That is a dead end right at the tower: taking back a tile here
  // would remove the cross itself.
  g.units = {Unit(2, 0, {0, 0, 10}, 0, 0, 0, 2, "straight", nullptr), cross};
  g.lastUnit = cross;
  f.gen->transform().SetPosition({0, 0, 0});
  f.host.Frame();
  EXPECT_EQ(g.stats.restarts, 1);
  ASSERT_EQ(g.units.size(), 1u);
  EXPECT_EQ(g.units[0].tileType, 1);
  // The restart has to leave a generator that can still finish, and the field it produces must
  // pass the same checks as an undisturbed one.
  EXPECT_TRUE(f.RunUntil([&] { return g.over; }, 100000));
  CheckField(f);
}

// ---- fill ----

int Grade(const ProceduralGeneration& g, glm::vec3 cell) {
  // The distance to a corner of the grid is the full grade of 10. On a grid reaching to 70 that
  // distance is about 99, so the cell {70, 0} gives 7.07, rounded to 7, and {10, 0} gives 1.01,
  // rounded to 1.
  const float reference = glm::distance(glm::vec3(g.maxX, 0, g.maxZ), glm::vec3(0));
  return static_cast<int>(std::nearbyint(std::min(1.0f, glm::distance(cell, glm::vec3(0)) / reference) * 10.0f));
}

TEST(GenerationFill, TemplatesAreGradedByDistanceFromTheCapturePoint) {
  struct Case {
    float randomization, populated;
    bool graded;
  };
  for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}}) {
    Field f({2, 0, 5, 21});
    // Set after the scene is loaded but before the first frame, so the whole generation runs with
    // these values. Without randomization the template depends on populated and the distance
    // alone: 0 gives template 0 everywhere, 1 gives the grade.
    f.gen->randomization = c.randomization;
    f.gen->populated = c.populated;
    f.RunToFill();
    const ProceduralGeneration& g = *f.gen;
    ASSERT_EQ(g.fillUpTiles.size(), g.stats.fillTemplates.size());
    // Holds fill cells only. A road may end on a checked cell, so the lookups below first ask
    // whether the cell is there.
    std::map<Cell, int> byCell;
    for (size_t i = 0; i < g.fillUpTiles.size(); ++i) {
      const glm::vec3 p = g.fillUpTiles[i]->transform.position();
      EXPECT_EQ(p.y, 0.0f);
      byCell[CellOf(p)] = g.stats.fillTemplates[i];
      EXPECT_EQ(g.stats.fillTemplates[i], c.graded ? Grade(g, p) : 0) << p.x << "," << p.z;
      EXPECT_EQ(g.fillUpTiles[i]->name, "Ground" + std::to_string(g.stats.fillTemplates[i]));
    }
    if (c.graded) {
      // Corners get the far end of the list, the middles of the sides grade 7.
      for (Cell corner : {Cell{70, 70}, Cell{-70, 70}, Cell{70, -70}, Cell{-70, -70}})
        if (byCell.count(corner)) {
          EXPECT_EQ(byCell[corner], 10);
        }
      for (Cell mid : {Cell{70, 0}, Cell{-70, 0}, Cell{0, 70}, Cell{0, -70}})
        if (byCell.count(mid)) {
          EXPECT_EQ(byCell[mid], 7);
        }
    }
  }
}

TEST(GenerationFill, RandomisedFillStillUsesEveryTemplateOfTheBiome) {
  Field f({1, 1, 5, 8});
  f.gen->randomization = 1;
  f.RunToFill();
  std::set<int> used(f.gen->stats.fillTemplates.begin(), f.gen->stats.fillTemplates.end());
  // The set drops repeats, so equal sizes mean that each template was used at least once. The
  // largest grid offers up to 225 cells less the roads for this.
  EXPECT_EQ(used.size(), f.gen->tiles.size());
}

// Fill lists shorter than the grades, or empty, must not be read past their end.
TEST(GenerationFill, AShortOrEmptyFillListIsNeverReadPastItsEnd) {
  for (size_t keep : {3u, 0u}) {
    Field f({0, 0, 3, 9});
    // Cut down after loading and before the fill. With populated at 1 the grades still reach
    // beyond index 2, so the list of three is asked for entries it does not have.
    f.gen->tiles.resize(keep);
    f.gen->populated = 1;
    LogCapture log;
    f.RunToFill();
    const ProceduralGeneration& g = *f.gen;
    ASSERT_TRUE(g.over);
    for (int k : g.stats.fillTemplates) EXPECT_LT(k, static_cast<int>(keep));
    if (keep == 0) {
      EXPECT_TRUE(g.fillUpTiles.empty());
      // The fill still ends and sets over, but the cells without road stay empty, so progress
      // cannot reach 1.
      EXPECT_LT(g.progress, 1.0f);
      EXPECT_TRUE(log.Contains("no fill tiles"));
    } else {
      EXPECT_FLOAT_EQ(g.progress, 1.0f);
    }
  }
}

TEST(GenerationSetUp, AnUnknownCardFallsBackToTheFirstBiome) {
  // Has to exist before the field, because the message is logged while the scene is being built.
  LogCapture log;
  Field f({-1, 0, 1, 2});
  EXPECT_TRUE(log.Contains("no biome for card -1"));
  // Eleven templates match the grades 0 to 10.
  EXPECT_EQ(f.gen->tiles.size(), 11u);
  f.RunToFill();
  CheckField(f);
}

TEST(GenerationSetUp, TheCameraAndFogTakeTheBiomesColours) {
  for (int card = 0; card < 3; ++card) {
    Field f({card, 0, 1, 2});
    // No frame has run yet, so the colours must be in place as soon as the scene is loaded.
    EXPECT_EQ(Camera::main()->backgroundColor, f.gen->colors[card]);
    ASSERT_TRUE(f.gen->fog);
    // A fog without puffs would let the loop below pass without checking a colour.
    ASSERT_GT(f.gen->fog->transform.childCount(), 0);
    for (Transform* puff : f.gen->fog->transform.children())
      EXPECT_EQ(puff->gameObject->GetComponent<MeshRenderer>()->tint, f.gen->fogColors[card]);
  }
  // If two biomes shared a background, the comparison above could not show that the card was taken
  // into account.
  EXPECT_NE(content::BiomeLookOf(0).background, content::BiomeLookOf(1).background);
}

}  // namespace
}  // namespace gh::testing
