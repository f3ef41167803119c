#pragma once
// The battlefield's tiles and looks per biome card (0 grasslands, 1 snowlands, 2 dunes).
#include <vector>

#include <glm/glm.hpp>

#include "platform/prefab.h"

namespace gh::content {

constexpr int kBiomeCount = 3;
constexpr int kGroundLayer = 8;  // buildable open ground
constexpr float kCellSize = 10.0f;
constexpr float kRoadHalfWidth = 3.0f;  // the road strip is 6 units wide
constexpr int kFillVariants = 11;       // plain ground, then 10 grades from sparse to dense

// Navigation agent types of the battlefield's two surfaces.
constexpr int kMonsterAgentType = 0;  // walks the road only
constexpr int kHeroAgentType = 1;     // walks road and open ground, around decorations

// Sides of a cell, as bits: which sides a road tile joins at angle 0.
enum RoadSide : unsigned { kSideLeft = 1, kSideUp = 2, kSideRight = 4, kSideDown = 8 };
constexpr unsigned kCrossSides = kSideLeft | kSideUp | kSideRight | kSideDown;
constexpr unsigned kStraightSides = kSideUp | kSideDown;  // runs along z
constexpr unsigned kCornerSides = kSideLeft | kSideUp;

struct BiomeLook {
  glm::vec4 background;  // camera background around the field
  glm::vec4 fogTint;     // tint of the fog puffs (alpha < 1: see-through)
  glm::vec4 groundColor;
  glm::vec4 planeColor;  // the plane under the tiles, seen while they pop in
  float randomization;   // chance of a random fill template
  float populated;       // chance of the graded template instead of plain ground
  glm::vec4 roadColor;   // the road's surface
};

// Unknown cards read as card 0.
const BiomeLook& BiomeLookOf(int card);
Prefab CrossTile(int card);
Prefab StraightTile(int card);
Prefab CornerTile(int card);
// kFillVariants templates: entry 0 plain ground, entries 1-10 from sparse to dense.
std::vector<Prefab> FillTiles(int card);
// The 10 x 10 ground plane at scale 1 (the generator scales it to the grid).
Prefab GroundPlane(int card);

}  // namespace gh::content
