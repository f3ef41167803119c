// The field generator. In order: grid helpers; creation and set-up; the
// per-frame driver (roads, the second road's hand-over, the base); road steps
// and backtracking; filling the rest; navigation, the reveal and the intro.
#include "generation/ProceduralGeneration.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "battle/Tower.h"
#include "data/ModeDetails.h"
#include "defenders/TurretSpawn.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/mesh.h"
#include "platform/navmesh_surface.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace gh {
namespace {

// The engine's vector equality: closer than about 0.00001.
bool Same(const glm::vec3& a, const glm::vec3& b) {
  // Compares squared lengths, so the limit is the square of 0.00001. Cells lie 10 apart, so this
  // absorbs rounding without confusing neighbours.
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < 9.99999944e-11f;
}

glm::quat Yaw(int degrees) { return glm::angleAxis(glm::radians(static_cast<float>(degrees)), glm::vec3(0, 1, 0)); }

// Wall time of one call, added to the generator's figures.
class ComputeTimer {
 public:
  explicit ComputeTimer(double& sink) : sink_(sink), t0_(std::chrono::steady_clock::now()) {}
  // Adding in the destructor means a call that returns early is counted too. The sink is held by
  // reference and must outlive the timer.
  ~ComputeTimer() {
    sink_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
  }

 private:
  double& sink_;
  std::chrono::steady_clock::time_point t0_;
};

}  // namespace

glm::vec3 ProceduralGeneration::Position() const { return gameObject->transform.position(); }
void ProceduralGeneration::MoveTo(const glm::vec3& p) { gameObject->transform.SetPosition(p); }

glm::vec3 ProceduralGeneration::StepVector(int dir) const {
  switch (dir) {
    case 1: return left;
    case 2: return up;
    case 3: return right;
    case 4: return down;
    default: return glm::vec3(0.0f);
  }
}

// The limits themselves count as border. With a width of 3 they lie at -30 and 30, so a straight
// road from the origin meets the border on its third step.
bool ProceduralGeneration::OnBorder(const glm::vec3& p) const {
  return p.x <= static_cast<float>(minX) || p.x >= static_cast<float>(maxX) || p.z <= static_cast<float>(minZ) ||
         p.z >= static_cast<float>(maxZ);
}

// ---- creation and set-up ----

void ProceduralGeneration::Awake() {
  instance = this;
  int card = ModeDetails::currentCardOpen;
  // An unknown card would index past the per-card arrays: fall back to the first biome.
  const size_t cards =
      std::min({colors.size(), fogColors.size(), crossTiles.size(), straightTiles.size(), cornerTiles.size()});
  // With any of the arrays empty, even card 0 has no entry, which is why the lookups below check
  // their sizes again.
  if (card < 0 || static_cast<size_t>(card) >= cards) {
    Log("ProceduralGeneration: no biome for card " + std::to_string(card) + ", using card 0");
    card = 0;
  }
  if (Camera* cam = Camera::main(); cam && static_cast<size_t>(card) < colors.size())
    cam->backgroundColor = colors[card];
  if (fog && static_cast<size_t>(card) < fogColors.size())
    for (Transform* child : fog->transform.children())
      if (auto* sprite = child->gameObject->GetComponent<MeshRenderer>()) sprite->tint = fogColors[card];

  // Cards above 2 have no fill list here, so `tiles` stays empty and the fill step logs that and
  // places nothing.
  tiles.clear();
  if (card == 0) tiles = tiles1;
  if (card == 1) tiles = tiles2;
  if (card == 2) tiles = tiles3;
  if (static_cast<size_t>(card) < crossTiles.size()) crossTile = crossTiles[card];
  if (static_cast<size_t>(card) < straightTiles.size()) straightTile = straightTiles[card];
  if (static_cast<size_t>(card) < cornerTiles.size()) cornerTile = cornerTiles[card];

  // Main levels start at 1; a lower value would leave no room for a road.
  const int mainLevel = std::max(1, ModeDetails::mainLevel);
  width = height = mainLevel + 2;
  // Difficulty takes straights out of the draw: SetList adds `upperLimit - difficulty` of them
  // beside one right and one left turn. At 0 that is four straights in six entries; from 4 upward
  // only the turns remain, and the road winds.
  difficulty = ModeDetails::difficultySelected >= 1 ? 2 * ModeDetails::difficultySelected : mainLevel - 1;
  upperLimit = 4;
  secondLane = ModeDetails::difficultySelected > 0 || mainLevel > 1;
}

void ProceduralGeneration::Start() {
  ComputeTimer timer(stats.computeMs);
  SetUp();
}

// Runs at the start and again on each restart. It takes `initialPos` from where the object stands,
// so a restart must move the object back to the tower's cell first.
void ProceduralGeneration::SetUp() {
  // Cells run from -width to width with the centre included: a width of 3 gives 7 a side, and 49
  // in all for a square field.
  xScale = 2 * width + 1;
  yScale = 2 * height + 1;
  total = xScale * yScale;
  if (plane) plane->transform.localScale = glm::vec3(static_cast<float>(xScale), 1.0f, static_cast<float>(yScale));
  SetList();
  stop = false;
  // While this is set, the first border hit leads to the second road's hand-over instead of the
  // fill.
  if (secondLane) dontGen = true;
  initialPos = Position();
  left = {-10, 0, 0};
  up = {0, 0, 10};
  right = {10, 0, 0};
  down = {0, 0, -10};
  minX = -10 * width;
  maxX = 10 * width;
  minZ = -10 * height;
  maxZ = 10 * height;
  units.clear();
  endPoints.clear();

  secondLaneList = {1, 2, 3, 4};
  const int first = Random::Range(1, 5);
  secondLaneList.erase(std::find(secondLaneList.begin(), secondLaneList.end(), first));
  // The first road's own direction is gone from the list, and its opposite is entered twice to
  // make it likelier. If the first road leaves left (1), the list is 2, 3, 4, 3, so right has two
  // chances in four.
  secondLaneList.push_back(first > 2 ? first - 2 : first + 2);

  GameObject* cross = Instantiate(crossTile, Position(), Yaw(0));
  units.push_back(Unit(1, 0, Position(), 0, 0, 0, first, "cross", cross));
  lastUnit = units.back();
}

void ProceduralGeneration::SetList() {
  // Codes are 1 straight, 2 right turn, 3 left turn. The straights must come first, because Step
  // removes them as a block from the front.
  list.clear();
  for (int i = 0; i < upperLimit - difficulty; ++i) list.push_back(1);
  list.push_back(2);
  list.push_back(3);
}

// Tests the generator's own position, so callers move the object to a cell before asking. Only
// road tiles are searched, not fill tiles.
bool ProceduralGeneration::PositionOccupied() const {
  const glm::vec3 p = Position();
  for (const Unit& u : units)
    if (Same(u.pos, p)) return true;
  return false;
}

// ---- per-frame driver ----

void ProceduralGeneration::Update() {
  if (over) return;
  ComputeTimer timer(stats.computeMs);
  ++stats.frames;
  // Zero means not chosen yet. On the first frame the head is still the tower's cross at the
  // origin, so this stays zero; the second frame picks up the first road cell, where the intro
  // later puts the hero.
  if (Same(playerPosFill, glm::vec3(0.0f))) playerPosFill = lastUnit.pos;
  // `stop` means a road has just reached the border. `dontGen` then tells whether a second road is
  // still owed or the field can be filled.
  if (!stop) {
    GenerateBase();
  } else if (!dontGen) {
    stop = false;
    FillUpRest();
  } else {
    HandOverToSecondRoad();
  }
  progress = total > 0 ? static_cast<float>(units.size() + fillUpTiles.size()) / static_cast<float>(total) : 0.0f;
}

void ProceduralGeneration::HandOverToSecondRoad() {
  // Entries are erased from a copy so that the loop's own list stays intact. The doubled direction
  // is visited twice, and each visit removes one of its two entries.
  std::vector<int> copy = secondLaneList;
  for (int d : secondLaneList) {
    MoveTo(initialPos + StepVector(d));
    if (PositionOccupied()) {
      auto it = std::find(copy.begin(), copy.end(), d);
      if (it != copy.end()) copy.erase(it);
    }
  }
  // With each remaining side of the tower blocked there is no second road, and the field is filled
  // with a single end point.
  if (copy.empty()) {
    FillUpRest();
  } else {
    // The cross was the first record; reversing makes it the last, so the second road grows from
    // it at the back of the list, where Backtrack pops. The first road now lies below the cross,
    // and Backtrack refuses to go past a cross.
    std::reverse(units.begin(), units.end());
    const int r = Random::Range(0, static_cast<int>(copy.size()));
    Unit cross = units.back();
    cross.dir = copy[r];
    units.back() = cross;
    lastUnit = units.back();
    // Probing the neighbours moved the object, and the next step is taken from where it stands.
    MoveTo(initialPos);
    dontGen = false;
  }
  stop = false;
}

void ProceduralGeneration::GenerateBase() {
  const int type = lastUnit.tileType, angle = lastUnit.tileAngle, dir = lastUnit.dir;
  auto go = [this](int d) {
    switch (d) {
      case 1: SpawnTypeLeft(); break;
      case 2: SpawnTypeUp(); break;
      case 3: SpawnTypeRight(); break;
      case 4: SpawnTypeDown(); break;
      default: break;
    }
  };
  if (type == 1 || type == 2) {
    go(dir);
  } else if (type == 3) {
    // A corner leaves through one of its two open sides only.
    const bool ok = (angle == 0 && (dir == 2 || dir == 1)) || (angle == 90 && (dir == 3 || dir == 2)) ||
                    (angle == 180 && (dir == 4 || dir == 3)) || (angle == 270 && (dir == 4 || dir == 1));
    // All eight corners that the SpawnType calls can place pass this test. A pair that failed
    // would leave the head unchanged, and the road would stand still on every later frame.
    if (ok) go(dir);
  }
}

// ---- road steps ----

//                     step    straight  left turn  right turn
void ProceduralGeneration::SpawnTypeLeft() { Step(left, 90, 180, 4, 90, 2); }
void ProceduralGeneration::SpawnTypeUp() { Step(up, 0, 270, 1, 180, 3); }
void ProceduralGeneration::SpawnTypeRight() { Step(right, 90, 0, 2, 270, 4); }
void ProceduralGeneration::SpawnTypeDown() { Step(down, 0, 90, 3, 0, 1); }

// Moves one cell on, then chooses the tile for that cell from what the head's bans leave. Angles
// and exits come from the caller's row: heading up, a left turn is a corner at 270 that leaves
// through side 1. The object has already moved when a check fails, so both Backtrack and
// ResetGeneration put it back.
void ProceduralGeneration::Step(const glm::vec3& stepVector, int straightAngle, int leftAngle, int leftDir,
                                int rightAngle, int rightDir) {
  MoveTo(Position() + stepVector);
  SetList();
  if (lastUnit.banStraight == 1) {
    // The clamp matters once difficulty exceeds the limit, when the difference is negative and
    // there are no straights to erase. With difficulty 2 the list 1, 1, 2, 3 becomes 2, 3.
    const int straights = std::clamp(upperLimit - difficulty, 0, static_cast<int>(list.size()));
    list.erase(list.begin(), list.begin() + straights);
  }
  if (lastUnit.banRight == 1)
    if (auto it = std::find(list.begin(), list.end(), 2); it != list.end()) list.erase(it);
  if (lastUnit.banLeft == 1)
    if (auto it = std::find(list.begin(), list.end(), 3); it != list.end()) list.erase(it);
  // Every kind of tile for this cell has led to a dead end, so the whole field starts over instead
  // of backing up one more cell.
  if (list.empty()) {
    ResetGeneration();
    return;
  }
  const int choice = list[Random::Range(0, static_cast<int>(list.size()))];
  // The border is tested before occupancy. A road ends on its first border cell, which has a
  // single inner neighbour, so another road cannot already hold it. The drawn choice is dropped
  // and the road runs straight out.
  if (OnBorder(Position())) {
    stop = true;
    endPoints.push_back(Position());
    PlaceStraight(straightAngle);
    return;
  }
  if (PositionOccupied()) {
    Backtrack();
    return;
  }
  switch (choice) {
    case 1: PlaceStraight(straightAngle); break;
    case 3: PlaceTurn(leftAngle, leftDir, "left"); break;
    case 2: PlaceTurn(rightAngle, rightDir, "right"); break;
    default: break;
  }
}

void ProceduralGeneration::PlaceStraight(int angle) {
  GameObject* tile = Instantiate(straightTile, Position(), Yaw(angle));
  units.push_back(Unit(2, angle, Position(), 0, 0, 0, lastUnit.dir, "straight", tile));
  lastUnit = units.back();
}

// The name is more than a label: Backtrack compares it to decide which ban to set, so it must stay
// "left" or "right".
void ProceduralGeneration::PlaceTurn(int angle, int newDir, const char* name) {
  GameObject* tile = Instantiate(cornerTile, Position(), Yaw(angle));
  units.push_back(Unit(3, angle, Position(), 0, 0, 0, newDir, name, tile));
  lastUnit = units.back();
}

void ProceduralGeneration::Backtrack() {
  // The tower's cross is never retracted: its way out is always free, so landing here
  // means the road state is broken. Start over rather than pop the road's root.
  if (units.size() < 2 || lastUnit.tileType == 1) {
    ResetGeneration();
    return;
  }
  // The ban goes on the tile before the head, because that is the record Step reads when it draws
  // again for the freed cell. If a "left" corner ran into a road, the corner is removed and the
  // next draw there has no left turn.
  Unit previous = units[units.size() - 2];
  if (lastUnit.name == "straight") previous.banStraight = 1;
  if (lastUnit.name == "left") previous.banLeft = 1;
  if (lastUnit.name == "right") previous.banRight = 1;
  units[units.size() - 2] = previous;
  if (lastUnit.tile) Destroy(lastUnit.tile.get());
  // The head is a copy of the last slot, and no other slot holds its tile.
  units.pop_back();
  lastUnit = units.back();
  // Step had already moved onto the occupied cell; without this the next step would start from
  // there.
  MoveTo(lastUnit.pos);
}

// ---- fill ----

void ProceduralGeneration::FillUpRest() {
  // Set first so that Update does nothing from the next frame on; the rest is driven by the tween
  // and the coroutine.
  over = true;
  // Runs before the capture point is moved to the tower, so the fill measures distance from where
  // that point stands now.
  ExtraProceduralStuff();
  if (capturePoint) capturePoint->transform.SetPosition(initialPos);
  if (endPoints.size() == 1) {
    if (spawnPoint1) spawnPoint1->transform.SetPosition(endPoints[0]);
    if (spawnPoint2) spawnPoint2->SetActive(false);
  } else if (endPoints.size() >= 2) {
    if (spawnPoint1) spawnPoint1->transform.SetPosition(endPoints[0]);
    if (spawnPoint2) spawnPoint2->transform.SetPosition(endPoints[1]);
  }
  GameObject* t = Instantiate(tower, initialPos, Yaw(0));
  towerTransform = t;

  // The bakes are started while the tower stands on its cell and the tiles have full size. Only
  // afterwards is the tower lifted by 100, to be dropped by the intro, and the level's children
  // shrunk to nothing.
  GenerateNavMesh();
  if (towerTransform) towerTransform->transform.localPosition += glm::vec3(0, 100, 0);
  if (level)
    for (Transform* child : level->transform.children()) child->localScale = glm::vec3(0.0f);
  RevealOrdering();
  Engine::Get().tweens().Value(gameObject, 0, 1, 1).setOnComplete([this] { isDone = true; });
  StartCoroutine(AnimationIntro());
}

void ProceduralGeneration::ExtraProceduralStuff() {
  const glm::vec3 centre = capturePoint ? capturePoint->transform.position() : initialPos;
  const float reference = glm::distance(glm::vec3(static_cast<float>(maxX), 0, static_cast<float>(maxZ)), centre);
  if (tiles.empty()) Log("ProceduralGeneration: the biome has no fill tiles");
  for (int z = minZ; z <= maxZ; z += 10) {
    for (int x = minX; x <= maxX; x += 10) {
      const glm::vec3 cell(static_cast<float>(x), 0.0f, static_cast<float>(z));
      MoveTo(cell);
      if (PositionOccupied() || tiles.empty()) continue;
      const float share = reference > 0 ? mathf::Clamp01(glm::distance(cell, centre) / reference) : 0.0f;
      // Grades run from 0 at the centre to 10 at the far corner. With a width of 3 and the centre
      // at the origin the corner is 42.4 away, so a cell 20 away has a share of 0.47 and grade 5.
      int grade = mathf::RoundToInt(share * 10.0f);
      int k;
      // Two separate draws: with `randomization` 0.2 and `populated` 0.5, a fifth of the cells get
      // a random tile, two fifths the tile of their grade and two fifths tile 0, on average.
      if (Random::Range(0.0f, 1.0f) < randomization) {
        k = Random::Range(0, static_cast<int>(tiles.size()));
      } else if (Random::Range(0.0f, 1.0f) < populated) {
        k = grade;
      } else {
        k = 0;
      }
      // A short fill list would be read past its end by the far grades.
      k = std::min(k, static_cast<int>(tiles.size()) - 1);
      GameObject* tile = Instantiate(tiles[k], cell, Yaw(0));
      fillUpTiles.push_back(tile);
      stats.fillTemplates.push_back(k);
    }
  }
}

// ---- navigation, reveal and intro ----

void ProceduralGeneration::GenerateNavMesh() {
  // The reveal searches only the level's children and compares local positions, which match the
  // cells because the level stands at the origin.
  if (level) {
    for (const Unit& u : units)
      if (u.tile) u.tile->transform.SetParent(&level->transform, true);
    for (const Ref<GameObject>& f : fillUpTiles)
      if (f) f->transform.SetParent(&level->transform, true);
  }
  // The two surfaces do not depend on each other: baked side by side, while the
  // intro plays; each is waited for where it is first needed (the hero at the
  // hand-over, the monsters at the first spawn).
  std::vector<NavMeshSurface*> surfaces;
  if (nav1) surfaces.push_back(nav1.get());
  if (nav2) surfaces.push_back(nav2.get());
  const auto t0 = std::chrono::steady_clock::now();
  NavMeshSurface::StartNavMeshBakes(surfaces);
  stats.bakesMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Walks a square spiral out from the tower: 1 down, 1 right, 2 up, 2 left, 3 down and so on. Each
// tile met goes to the end of the sibling list, which leaves the tiles in spiral order for the
// intro. The last run ends one cell outside the field, where no tile matches.
void ProceduralGeneration::RevealOrdering() {
  po = initialPos;
  CheckIfTileAtPos();
  const int m = std::max(width, height);
  float s = 1;
  for (int k = 1; k <= 2 * m + 1; ++k) {
    for (int i = 0; i < k; ++i) {
      po += down * s;
      CheckIfTileAtPos();
    }
    if (k != 2 * m + 1)
      for (int i = 0; i < k; ++i) {
        po += right * s;
        CheckIfTileAtPos();
      }
    s = -s;
  }
}

void ProceduralGeneration::CheckIfTileAtPos() {
  if (!level) return;
  Transform& parent = level->transform;
  // Moving a match to the end shifts the later children down one index, so the next one is skipped
  // in this pass. That would matter only if two children shared a cell.
  for (int i = 0; i < parent.childCount(); ++i) {
    Transform* child = parent.GetChild(i);
    if (Same(child->localPosition, po)) child->SetAsLastSibling();
  }
}

Routine ProceduralGeneration::AnimationIntro() {
  TweenService& tweens = Engine::Get().tweens();
  co_await WaitForSeconds(1);
  for (int i = 0; level && i < level->transform.childCount(); ++i) {
    Transform* child = level->transform.GetChild(i);
    // Read for each tile, so a skip halfway through shows all the remaining ones in the same
    // frame. Otherwise 49 tiles take about 2.5 seconds.
    if (!skipAnimation) {
      tweens.Scale(child->gameObject, glm::vec3(1.0f), 0.2f);
      co_await WaitForSeconds(0.05f);
    } else {
      child->localScale = glm::vec3(1.0f);
    }
  }
  if (skipButton && skipButton->activeSelf()) skipButton->SetActive(false);
  if (fog) tweens.Scale(fog.get(), glm::vec3(static_cast<float>(xScale), 1.0f, static_cast<float>(yScale)), 1);
  // Gives the fog's one-second scaling time to finish before its drift is switched on.
  co_await WaitForSeconds(1);

  // Hand-over.
  if (fog)
    if (auto* drift = fog->GetComponent<FogHandler>()) drift->SetEnabled(true);
  if (towerTransform) {
    GameObject* t = towerTransform.get();
    // The callback runs half a second later, when this component is already disabled, so it holds
    // its own reference to the driver and checks it again.
    Ref<GameObject> driver = manager;
    tweens.MoveLocalY(t, t->transform.localPosition.y - 100, 0.5f).setOnComplete([driver] {
      SFX::Cue(PLACE_TURRET);
      if (!driver) return;
      if (auto* spawn = driver->GetComponent<TurretSpawn>(); spawn && spawn->turretSetupDust) {
        spawn->turretSetupDust->gameObject->SetActive(true);
        spawn->turretSetupDust->Play(true);
      }
    });
  }
  if (player) {
    // Placed before being activated, so the hero wakes up on the road.
    player->transform.SetPosition(playerPosFill);
    player->SetActive(true);
  }
  if (manager) manager->SetActive(true);
  SetEnabled(false);
}

void ProceduralGeneration::SkipAnimationCompletely() {
  // Only raises the flag; the running intro acts on it, and its one-second waits before and after
  // the tiles still pass.
  skipAnimation = true;
  if (skipButton) skipButton->SetActive(false);
}

void ProceduralGeneration::ResetGeneration() {
  ++stats.restarts;
  // Must come before SetUp, which takes the tower's cell from the object's position. Both roads
  // are dropped, even if only the second got stuck.
  MoveTo(initialPos);
  for (const Unit& u : units)
    if (u.tile) Destroy(u.tile.get());
  for (const Ref<GameObject>& f : fillUpTiles)
    if (f) Destroy(f.get());
  SetUp();
}

}  // namespace gh
