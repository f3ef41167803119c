#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "generation/Unit.h"
#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {

class NavMeshSurface;

// The battlefield generator. In the frames after the battle scene loads it grows
// one or two roads from the tower's cell to the border, one step per frame, fills
// the other cells, bakes the two navigation surfaces and plays the intro that
// hands the field over to the hero and the battle driver.
//
// The generator's object must stand at the world origin: the bounds are absolute
// and cells are matched by position.
class ProceduralGeneration : public Behaviour {
 public:
  static inline Ref<ProceduralGeneration> instance;

  float progress = 0;  // share of the cells holding a tile, read by the loading screen
  bool isDone = false;
  int total = 0;
  Ref<GameObject> fog;                                         // scene data: its children carry the tinted puffs
  std::vector<glm::vec4> fogColors;                            // scene data, per biome card
  std::vector<glm::vec4> colors;                               // scene data: camera background per biome card
  Ref<GameObject> skipButton;                                  // scene data
  std::vector<Prefab> crossTiles, straightTiles, cornerTiles;  // scene data, per biome card
  Prefab crossTile, straightTile, cornerTile;
  std::vector<Prefab> tiles1, tiles2, tiles3;  // scene data: fill lists of cards 0, 1, 2
  std::vector<Prefab> tiles;
  int width = 0, height = 0;
  int difficulty = 0;
  int upperLimit = 6;
  std::vector<int> list;
  bool stop = false;
  int minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  glm::vec3 left{0.0f}, up{0.0f}, right{0.0f}, down{0.0f};
  int xScale = 0, yScale = 0;
  std::vector<Unit> units;
  Unit lastUnit;
  glm::vec3 initialPos{0.0f};
  bool secondLane = false;
  bool dontGen = false;
  std::vector<int> secondLaneList;
  std::vector<Ref<GameObject>> fillUpTiles;
  Prefab tower;  // scene data
  Ref<GameObject> towerTransform;
  Ref<GameObject> spawnPoint1, spawnPoint2, capturePoint;  // scene data
  std::vector<glm::vec3> endPoints;
  Ref<GameObject> player, manager;  // scene data, inactive until the intro ends
  Ref<NavMeshSurface> nav1, nav2;   // scene data
  Ref<GameObject> level;            // scene data: parent of every tile, at the origin
  Ref<GameObject> plane;            // scene data: 10 x 10 ground plane at scale 1
  float randomization = 0;          // scene data
  float populated = 0;              // scene data
  glm::vec3 playerPosFill{0.0f};
  bool over = false;
  bool skipAnimation = false;
  glm::vec3 po{0.0f};

  // Figures for tools and benches; the generation never reads them.
  struct Stats {
    int frames = 0;  // driver frames up to and including the fill frame
    int restarts = 0;
    double computeMs = 0;            // wall time spent in the set-up and the driver, bakes included
    double bakesMs = 0;              // wall time of starting the two bakes (all of it when they do not bake in the background)
    std::vector<int> fillTemplates;  // index into `tiles` of each fill tile, as fillUpTiles
  } stats;

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetList();
  bool PositionOccupied() const;
  void GenerateBase();
  void SpawnTypeLeft();
  void SpawnTypeUp();
  void SpawnTypeRight();
  void SpawnTypeDown();
  void FillUpRest();
  void ExtraProceduralStuff();
  void GenerateNavMesh();
  void CheckIfTileAtPos();
  Routine AnimationIntro();
  void SkipAnimationCompletely();
  void ResetGeneration();

  // Step vector of a direction code (1 left, 2 up, 3 right, 4 down); zero otherwise.
  glm::vec3 StepVector(int dir) const;
  bool OnBorder(const glm::vec3& p) const;

 private:
  void SetUp();
  void HandOverToSecondRoad();
  void Step(const glm::vec3& stepVector, int straightAngle, int leftAngle, int leftDir, int rightAngle, int rightDir);
  void Backtrack();
  void PlaceStraight(int angle);
  void PlaceTurn(int angle, int newDir, const char* name);
  void RevealOrdering();
  glm::vec3 Position() const;
  void MoveTo(const glm::vec3& p);
};

}  // namespace gh
