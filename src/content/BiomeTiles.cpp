// The biomes' tiles, built from code. In order: palettes; mesh helpers; ground
// and road; decorations and their variants; each biome's shared meshes; tile
// objects, colliders and walkable areas; the tile prefabs.
#include "content/BiomeTiles.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/UiKit.h"
#include "defenders/BuildSpot.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/navigation.h"
#include "platform/navmesh_surface.h"
#include "platform/physics.h"

namespace gh::content {
namespace {

// Tiles are modelled around their own centre, so with a 10-unit cell their sides lie at -5 and +5.
// Road arms run out to exactly this distance, so the arms of neighbouring tiles meet without a
// gap.
constexpr float kHalf = kCellSize / 2;
constexpr float kKerb = 0.45f;     // width of the edging along the road
constexpr float kRoadTop = 0.06f;  // the road surface sits just over the ground
// Ground at 0, road at 0.06 and edging at 0.16 keep separate heights, since overlapping faces at
// one height would flicker.
constexpr float kKerbTop = 0.16f;

// ---- palettes ----

struct Palette {
  // The palette rows fill these fields by position, so a new colour has to go into the same place
  // in all three rows. The accents serve several decorations: accentA colours ice and dry twigs,
  // accentB the snow on pines, and flower heads alternate between the two.
  glm::vec4 ground, groundDark, groundLight, soil;
  glm::vec4 road, roadEdge, plaza;
  glm::vec4 trunk, leaf, leafLight, rock, rockDark, accentA, accentB;
};

const Palette& PaletteOf(int card) {
  static const std::array<Palette, kBiomeCount> palettes = {{
      // Grasslands: meadow greens, a dirt road with stone edging.
      {Hex(0x6DBE45), Hex(0x5AA83A), Hex(0x86CF5A), Hex(0x7A5A3A), Hex(0xD9B27A), Hex(0x8C8779), Hex(0xC9B79A),
       Hex(0x7A5230), Hex(0x2F7D32), Hex(0x4C9E3C), Hex(0x9C9C94), Hex(0x7E7E78), Hex(0xF4D35E), Hex(0xE8647E)},
      // Snowlands: snow whites and blues, a slate-blue trodden path.
      {Hex(0xEEF3F8), Hex(0xDCE6F0), Hex(0xFFFFFF), Hex(0x8FA3B8), Hex(0x7F9BB8), Hex(0x4E6680), Hex(0x9FB3C8),
       Hex(0x5B4636), Hex(0x2F5D50), Hex(0x3F7565), Hex(0x7D8A99), Hex(0x5F6B7A), Hex(0xBFE6FF), Hex(0xFFFFFF)},
      // Dunes: sand yellows, a red clay trail.
      {Hex(0xE8C872), Hex(0xD9B45E), Hex(0xF3DA92), Hex(0xB88A4A), Hex(0xB5683A), Hex(0x7A4525), Hex(0xC98A5A),
       Hex(0x8C6A3A), Hex(0x4F8A3C), Hex(0x64A24A), Hex(0xC0703F), Hex(0x9A5530), Hex(0xA08452), Hex(0xE07A5F)},
  }};
  return palettes[card >= 0 && card < kBiomeCount ? card : 0];
}

// Same fallback as PaletteOf, but giving the index itself, for code that goes on to index a table
// or capture the card in a prefab.
int ValidCard(int card) { return card >= 0 && card < kBiomeCount ? card : 0; }

// ---- mesh helpers ----

glm::quat YawQ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// An axis-aligned box from lo to hi, then turned about the tile's centre by yaw.
void BoxPart(mesh::Builder& b, glm::vec3 lo, glm::vec3 hi, glm::vec4 color, float yaw = 0) {
  // The box's centre is rotated as well as the box, so the part swings around the tile's origin
  // instead of spinning in place. A part centred at (0, 0, 4) with yaw 90 ends up at (4, 0, 0).
  const glm::vec3 size = hi - lo, centre = (lo + hi) * 0.5f;
  b.Add(mesh::Box(size, color), YawQ(yaw) * centre, yaw);
}

// Cheap deterministic jitter for hand-placed decorations: same look every run.
float Jitter(unsigned seed, float lo, float hi) {
  // Unsigned arithmetic wraps by definition, so the result is the same on each platform. The low
  // 16 bits divided by 65535 give 0 to 1 with both ends possible; seed 0 hashes to 0 and returns
  // lo.
  unsigned h = seed * 2654435761u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return lo + (hi - lo) * static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// ---- ground and road ----

void AddSlab(mesh::Builder& b, const Palette& p) {
  // The green layer's top is y = 0, the height that the road, decorations, colliders and walkable
  // areas are all measured from.
  BoxPart(b, {-kHalf, -0.4f, -kHalf}, {kHalf, 0, kHalf}, p.ground);
  BoxPart(b, {-kHalf, -2.0f, -kHalf}, {kHalf, -0.4f, kHalf}, p.soil);
}

// One side of a road tile, modelled for the side facing +z and turned into place.
// c: half size of the centre square; w: half width of the road.
void AddRoadSide(mesh::Builder& b, const Palette& p, bool open, float c, float w, float yaw) {
  // An open side carries the road from the centre square to the tile's border, with edging along
  // both flanks. For a plain road c and w are both 3, so the arm covers z 3 to 5 and its edging x
  // 3 to 3.45.
  if (open) {
    BoxPart(b, {-w, 0, c}, {w, kRoadTop, kHalf}, p.road, yaw);
    BoxPart(b, {-w - kKerb, 0, c}, {-w, kKerbTop, kHalf}, p.roadEdge, yaw);
    BoxPart(b, {w, 0, c}, {w + kKerb, kKerbTop, kHalf}, p.roadEdge, yaw);
    // Edging of the centre square on either side of the arm (just the corners when c == w).
    BoxPart(b, {-c - kKerb, 0, c}, {-w, kKerbTop, c + kKerb}, p.roadEdge, yaw);
    BoxPart(b, {w, 0, c}, {c + kKerb, kKerbTop, c + kKerb}, p.roadEdge, yaw);
  } else {
    // A closed side gets one unbroken strip, lengthened by the edging's width at both ends so that
    // it meets the strips of the adjoining sides at the corners.
    BoxPart(b, {-c - kKerb, 0, c}, {c + kKerb, kKerbTop, c + kKerb}, p.roadEdge, yaw);
  }
}

// Yaw that turns the +z side onto each side bit.
float SideYaw(unsigned side) {
  // A positive yaw turns +z towards +x, so 90 reaches the right side, 180 reaches -z (down) and
  // 270 reaches -x (left).
  switch (side) {
    case kSideUp: return 0;
    case kSideRight: return 90;
    case kSideDown: return 180;
    default: return 270;  // left
  }
}

// Lays the slab, then the centre square, then one arm or closing strip per side. The sides are
// those at angle 0; turning the tile is left to whoever places it.
MeshRef BuildRoadMesh(const Palette& p, unsigned sides, bool plaza) {
  mesh::Builder b;
  AddSlab(b, p);
  // The centre square's half size has to agree with the centreHalf that the tile prefabs pass to
  // BuildRoadTile, or monsters would walk on an area that differs from the visible road.
  const float w = kRoadHalfWidth, c = plaza ? 4.0f : kRoadHalfWidth;
  BoxPart(b, {-c, 0, -c}, {c, kRoadTop, c}, plaza ? p.plaza : p.road);
  if (plaza) {
    // A paved ring where the tower stands.
    for (float yaw : {0.f, 90.f, 180.f, 270.f})
      BoxPart(b, {-2.6f, 0, 2.2f}, {2.6f, kRoadTop + 0.02f, 2.6f}, p.roadEdge, yaw);
  }
  for (unsigned side : {kSideLeft, kSideUp, kSideRight, kSideDown})
    AddRoadSide(b, p, (sides & side) != 0, c, w, SideYaw(side));
  return b.Build();
}

// ---- decorations ----

enum class Deco {
  Patch,
  Tuft,
  Flowers,
  Bush,
  Tree,
  Rock,
  Pine,
  Drift,
  Ice,
  Cactus,
  Dune,
  DryBush,
  Pebbles,
  Mesa,
  Ripples
};

struct DecoSpot {
  // Position in units from the tile's centre, scale as a factor around 1, yaw in degrees.
  float x, z, scale, yaw;
};

struct DecorBuild {
  // The mesh and its obstacles are gathered side by side from the same spots, so what the hero
  // walks around matches what is drawn.
  mesh::Builder builder;
  std::vector<nav::Box> obstacles;
};

void Obstacle(DecorBuild& d, glm::vec3 centre, glm::vec3 half, float yaw = 0) {
  d.obstacles.push_back({centre, half, yaw});
}

// Place, size and turn come from the spot; the seed only chooses between looks, such as a colour
// or a tree's shape. Bush, Tree, Pine, Rock, Cactus and Mesa also record an obstacle, while the
// other kinds can be walked over.
void AddDeco(DecorBuild& d, const Palette& p, Deco kind, const DecoSpot& s, unsigned seed) {
  mesh::Builder& b = d.builder;
  const glm::vec3 at(s.x, 0, s.z);
  const float k = s.scale;
  switch (kind) {
    case Deco::Patch:
      // Lifted by 0.01 so the flat disc doesn't share a plane with the ground. Odd seeds take the
      // dark shade, even seeds the light one.
      b.Add(mesh::Disc(1.3f, 7, seed & 1 ? p.groundDark : p.groundLight), at + glm::vec3(0, 0.01f, 0), s.yaw,
            {1.5f * k, 1, 0.9f * k});
      break;
    case Deco::Tuft:
      for (int i = 0; i < 3; ++i) {
        // Three blades stand 120 degrees apart around the spot; the second is 1.3 times as tall
        // and darker, which breaks the symmetry.
        const float a = glm::radians(s.yaw + 120.0f * i);
        b.Add(mesh::Cone(0.16f * k, 0.75f * k * (i == 1 ? 1.3f : 1.0f), 4, i == 1 ? p.leaf : p.leafLight),
              at + glm::vec3(std::sin(a), 0, std::cos(a)) * 0.22f * k);
      }
      break;
    case Deco::Flowers:
      for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(s.yaw + 90.0f * i);
        const glm::vec3 q = at + glm::vec3(std::sin(a), 0, std::cos(a)) * 0.45f * k;
        b.Add(mesh::Cylinder(0.05f, 0.5f * k, 3, p.leaf), q);
        b.Add(mesh::Sphere(0.17f * k, 2, 5, i % 2 ? p.accentA : p.accentB), q + glm::vec3(0, 0.55f * k, 0));
      }
      break;
    case Deco::Bush:
      b.Add(mesh::Sphere(0.85f * k, 3, 7, p.leafLight), at + glm::vec3(0, 0.45f * k, 0), s.yaw, {1.2f, 0.85f, 1});
      b.Add(mesh::Sphere(0.55f * k, 3, 6, p.leaf), at + glm::vec3(0.5f * k, 0.35f * k, 0.3f * k));
      Obstacle(d, at + glm::vec3(0, 0.6f * k, 0), glm::vec3(0.9f * k, 0.6f * k, 0.8f * k), s.yaw);
      break;
    case Deco::Tree:
      b.Add(mesh::Cylinder(0.32f * k, 1.4f * k, 6, p.trunk), at);
      // A third of the seeds give a round crown, the rest two stacked cones. Grasslands variant 6
      // has trees with seeds 120 and 121, so it shows one of each.
      if (seed % 3 == 0) {
        b.Add(mesh::Sphere(1.45f * k, 4, 8, p.leaf), at + glm::vec3(0, 2.5f * k, 0));
        b.Add(mesh::Sphere(0.8f * k, 3, 7, p.leafLight), at + glm::vec3(0.55f * k, 3.2f * k, 0.3f * k));
      } else {
        b.Add(mesh::Cone(1.55f * k, 2.5f * k, 7, p.leaf), at + glm::vec3(0, 1.1f * k, 0), s.yaw);
        b.Add(mesh::Cone(1.15f * k, 2.0f * k, 7, p.leafLight), at + glm::vec3(0, 2.3f * k, 0), s.yaw + 25);
      }
      // The box is wider than the trunk but much narrower than the crown, so only the area near
      // the trunk blocks the hero.
      Obstacle(d, at + glm::vec3(0, 1.6f * k, 0), glm::vec3(0.7f * k, 1.6f * k, 0.7f * k));
      break;
    case Deco::Pine: {
      b.Add(mesh::Cylinder(0.3f * k, 1.0f * k, 6, p.trunk), at);
      // Each row is a tier's radius, height and base height. The snow cone starts halfway up its
      // tier with half the height, so both tips coincide, and its 0.55 radius factor keeps it just
      // outside the green. For the first tier, snow starts at 0.8 + 0.75 = 1.55 with radius 0.88,
      // where the tier itself has narrowed to 0.8.
      const float tiers[3][3] = {{1.6f, 1.5f, 0.8f}, {1.25f, 1.35f, 1.75f}, {0.9f, 1.25f, 2.6f}};
      for (int i = 0; i < 3; ++i) {
        b.Add(mesh::Cone(tiers[i][0] * k, tiers[i][1] * k, 7, i == 1 ? p.leafLight : p.leaf),
              at + glm::vec3(0, tiers[i][2] * k, 0), s.yaw + 20.0f * i);
        // Snow resting on each tier.
        b.Add(mesh::Cone(tiers[i][0] * 0.55f * k, tiers[i][1] * 0.5f * k, 7, p.accentB),
              at + glm::vec3(0, (tiers[i][2] + tiers[i][1] * 0.5f) * k, 0), s.yaw + 20.0f * i);
      }
      Obstacle(d, at + glm::vec3(0, 1.6f * k, 0), glm::vec3(0.75f * k, 1.6f * k, 0.75f * k));
      break;
    }
    case Deco::Rock:
      b.Add(mesh::Sphere(1.0f, 3, 6, seed & 1 ? p.rock : p.rockDark), at + glm::vec3(0, 0.15f * k, 0), s.yaw,
            {1.2f * k, 0.8f * k, 0.95f * k});
      b.Add(mesh::Sphere(0.5f, 2, 5, p.rockDark), at + YawQ(s.yaw) * glm::vec3(0.9f * k, 0.05f, 0.5f * k), s.yaw);
      Obstacle(d, at + glm::vec3(0, 0.5f * k, 0), glm::vec3(1.1f * k, 0.6f * k, 0.9f * k), s.yaw);
      break;
    case Deco::Drift:
      // The flattened spheres are centred on the ground, so their lower halves are hidden inside
      // the slab and only low mounds show.
      b.Add(mesh::Sphere(1.0f, 3, 8, p.groundLight), at, s.yaw, {2.0f * k, 0.5f * k, 1.2f * k});
      b.Add(mesh::Sphere(0.8f, 3, 7, p.ground), at + YawQ(s.yaw) * glm::vec3(1.2f * k, 0, 0.6f * k), s.yaw,
            {1.1f * k, 0.35f * k, 0.8f * k});
      break;
    case Deco::Ice:
      for (int i = 0; i < 3; ++i) {
        // The transforms apply in reverse order of writing: a shard tilts about its base, turns to
        // its heading, then moves out from the spot. The tilt is towards local +z, so the two side
        // shards lean outwards at 22 degrees around a nearly upright one.
        glm::mat4 m = glm::translate(glm::mat4(1), at + YawQ(s.yaw + 120.0f * i) * glm::vec3(0, 0, 0.25f * k));
        m = glm::rotate(m, glm::radians(s.yaw + 120.0f * i), glm::vec3(0, 1, 0));
        m = glm::rotate(m, glm::radians(i == 0 ? 4.0f : 22.0f), glm::vec3(1, 0, 0));
        b.Add(mesh::Cone(0.28f * k, (i == 0 ? 1.6f : 1.0f) * k, 4, p.accentA), m);
      }
      break;
    case Deco::Cactus: {
      // The arms' offsets are turned by the same yaw as their boxes; without this they would come
      // loose from each other as soon as the cactus is rotated.
      const glm::quat q = YawQ(s.yaw);
      b.Add(mesh::Cylinder(0.42f * k, 2.5f * k, 7, p.leaf), at);
      b.Add(mesh::Sphere(0.42f * k, 3, 7, p.leaf), at + glm::vec3(0, 2.5f * k, 0));
      // Two arms, one each side, at different heights.
      b.Add(mesh::Box({0.9f * k, 0.36f * k, 0.36f * k}, p.leafLight), at + q * glm::vec3(0.6f * k, 1.1f * k, 0), s.yaw);
      b.Add(mesh::Cylinder(0.28f * k, 0.9f * k, 6, p.leafLight), at + q * glm::vec3(0.95f * k, 1.1f * k, 0));
      b.Add(mesh::Box({0.8f * k, 0.32f * k, 0.32f * k}, p.leafLight), at + q * glm::vec3(-0.55f * k, 1.6f * k, 0),
            s.yaw);
      b.Add(mesh::Cylinder(0.25f * k, 0.7f * k, 6, p.leafLight), at + q * glm::vec3(-0.85f * k, 1.6f * k, 0));
      Obstacle(d, at + glm::vec3(0, 1.3f * k, 0), glm::vec3(0.6f * k, 1.3f * k, 0.6f * k));
      break;
    }
    case Deco::Dune: b.Add(mesh::Sphere(1.0f, 3, 8, p.groundLight), at, s.yaw, {2.6f * k, 0.55f * k, 1.5f * k}); break;
    case Deco::DryBush:
      for (int i = 0; i < 5; ++i) {
        // Five twigs share one base point, 72 degrees apart, each tilted 30 degrees before it is
        // turned to its heading.
        glm::mat4 m = glm::translate(glm::mat4(1), at);
        m = glm::rotate(m, glm::radians(s.yaw + 72.0f * i), glm::vec3(0, 1, 0));
        m = glm::rotate(m, glm::radians(30.0f), glm::vec3(1, 0, 0));
        b.Add(mesh::Cylinder(0.05f, 0.8f * k, 3, p.accentA), m);
      }
      b.Add(mesh::Sphere(0.3f * k, 2, 5, p.trunk), at + glm::vec3(0, 0.15f, 0));
      break;
    case Deco::Pebbles:
      // Steps of 130 degrees instead of 120, and radius factors of 0.22, 0.30 and 0.38, keep the
      // group from looking regular.
      for (int i = 0; i < 3; ++i) {
        const glm::vec3 q = at + YawQ(s.yaw + 130.0f * i) * glm::vec3(0, 0, 0.5f * k);
        b.Add(mesh::Sphere((0.22f + 0.08f * i) * k, 2, 5, i == 1 ? p.rockDark : p.rock), q);
      }
      break;
    case Deco::Mesa:
      // The lower block spans heights 0 to 1.5 and the upper one 1.5 to 2.6, before scaling. The
      // dark band between is 0.1 wider than the lower block, so it stands out from the wall by
      // 0.05 on each side instead of lying in its plane.
      b.Add(mesh::Box({2.8f * k, 1.5f * k, 2.1f * k}, p.rock), at + glm::vec3(0, 0.75f * k, 0), s.yaw);
      b.Add(mesh::Box({2.9f * k, 0.2f * k, 2.2f * k}, p.rockDark), at + glm::vec3(0, 1.1f * k, 0), s.yaw);
      b.Add(mesh::Box({1.9f * k, 1.1f * k, 1.4f * k}, p.rock), at + glm::vec3(0.2f * k, 2.05f * k, 0), s.yaw + 8);
      Obstacle(d, at + glm::vec3(0, 1.3f * k, 0), glm::vec3(1.45f * k, 1.3f * k, 1.1f * k), s.yaw);
      break;
    case Deco::Ripples:
      // The three bars lie 0.7 apart across the heading and fan by 6 degrees; scale changes only
      // their length.
      for (int i = -1; i <= 1; ++i)
        b.Add(mesh::Box({3.2f * k, 0.03f, 0.22f}, p.groundLight), at + YawQ(s.yaw) * glm::vec3(0, 0.01f, 0.7f * i),
              s.yaw + 6.0f * i);
      break;
  }
}

// Spots of a tile's decorations, in the order the variants fill them: spread out first.
constexpr std::array<std::array<float, 2>, 9> kSpots = {{{-2.6f, -2.3f},
                                                         {2.5f, 2.7f},
                                                         {2.8f, -2.6f},
                                                         {-2.4f, 2.9f},
                                                         {0.3f, 0.2f},
                                                         {-3.2f, 0.3f},
                                                         {0.1f, 3.3f},
                                                         {3.3f, 0.2f},
                                                         {0.2f, -3.3f}}};

// What each fill variant holds, from plain ground (0) to dense (10).
const std::vector<Deco>& VariantDecos(int card, int variant) {
  using D = Deco;
  // Rows follow the card numbers and columns the variant numbers. Position in a list matters,
  // since entry i goes to kSpots[i]: the first four land near the corners and the fifth near the
  // centre. The longest list has seven entries against nine spots, and entries past the ninth
  // would be dropped by BuildBiome.
  static const std::array<std::array<std::vector<Deco>, kFillVariants>, kBiomeCount> table = {{
      {{{D::Patch, D::Patch},
        {D::Tuft, D::Tuft},
        {D::Tuft, D::Flowers, D::Tuft},
        {D::Bush, D::Tuft, D::Flowers},
        {D::Tree, D::Tuft, D::Flowers},
        {D::Tree, D::Rock, D::Tuft},
        {D::Tree, D::Tree, D::Bush, D::Tuft},
        {D::Tree, D::Tree, D::Rock, D::Bush, D::Flowers},
        {D::Tree, D::Tree, D::Tree, D::Bush, D::Tuft},
        {D::Tree, D::Tree, D::Tree, D::Tree, D::Rock, D::Tuft},
        {D::Tree, D::Tree, D::Tree, D::Tree, D::Tree, D::Bush, D::Tree}}},
      {{{D::Patch, D::Patch},
        {D::Drift, D::Pebbles},
        {D::Drift, D::Ice},
        {D::Drift, D::Rock, D::Ice},
        {D::Pine, D::Drift, D::Pebbles},
        {D::Pine, D::Rock, D::Drift},
        {D::Pine, D::Pine, D::Drift, D::Ice},
        {D::Pine, D::Pine, D::Rock, D::Rock, D::Drift},
        {D::Pine, D::Pine, D::Pine, D::Drift, D::Ice},
        {D::Pine, D::Pine, D::Pine, D::Pine, D::Rock, D::Drift},
        {D::Pine, D::Pine, D::Pine, D::Pine, D::Pine, D::Rock, D::Pine}}},
      {{{D::Ripples, D::Patch},
        {D::Pebbles, D::Ripples},
        {D::Dune, D::Pebbles},
        {D::DryBush, D::Dune, D::Pebbles},
        {D::Cactus, D::Dune, D::DryBush},
        {D::Cactus, D::Rock, D::Ripples},
        {D::Cactus, D::Cactus, D::Dune, D::DryBush},
        {D::Mesa, D::Cactus, D::Pebbles, D::DryBush},
        {D::Cactus, D::Cactus, D::Cactus, D::Rock, D::Dune},
        {D::Mesa, D::Cactus, D::Cactus, D::Rock, D::DryBush},
        {D::Mesa, D::Cactus, D::Cactus, D::Cactus, D::Rock, D::Cactus, D::Dune}}},
  }};
  // No range check here: the card must have passed ValidCard and the variant must be below
  // kFillVariants.
  return table[card][variant];
}

// ---- the shared meshes of a biome, built once ----

struct BiomeMeshes {
  MeshRef slab, cross, straight, corner, plane;
  std::array<MeshRef, kFillVariants> decor;
  // What the hero's navigation goes around, already merged by Thicket, so it can hold fewer boxes
  // than the unmerged list below.
  std::array<std::vector<nav::Box>, kFillVariants> obstacles;
  std::array<std::vector<nav::Box>, kFillVariants> trunks;  // each tree and rock alone, for placement
};

// Three or more obstacles on a tile become one box around them all: the hero goes
// round a thicket instead of threading it, and the hero's surface bakes far faster
// with fewer holes in it.
std::vector<nav::Box> Thicket(std::vector<nav::Box> boxes) {
  if (boxes.size() < 3) return boxes;
  // Starting with the limits inverted lets the first corner set both, with no special case for it.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const nav::Box& b : boxes) {
    const glm::quat q = YawQ(b.yawDegrees);
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        // Turned boxes are measured by their rotated corners. With half sizes 0.9 by 0.8 and yaw
        // 90, a box reaches 0.8 along x and 0.9 along z. Yaw leaves heights alone, so y is taken
        // straight from the box.
        const glm::vec3 c = b.center + q * glm::vec3(sx * b.halfExtents.x, 0, sz * b.halfExtents.z);
        lo = glm::min(lo, glm::vec3(c.x, b.center.y - b.halfExtents.y, c.z));
        hi = glm::max(hi, glm::vec3(c.x, b.center.y + b.halfExtents.y, c.z));
      }
  }
  // The merged box is aligned with the tile's axes, so its yaw stays at the default.
  nav::Box all;
  all.center = (lo + hi) * 0.5f;
  all.halfExtents = (hi - lo) * 0.5f;
  return {all};
}

// Builds all meshes and obstacle lists of one biome. It indexes VariantDecos directly, so the card
// must be valid; MeshesOf sees to that.
std::unique_ptr<BiomeMeshes> BuildBiome(int card) {
  const Palette& p = PaletteOf(card);
  auto m = std::make_unique<BiomeMeshes>();
  {
    mesh::Builder b;
    AddSlab(b, p);
    m->slab = b.Build();
  }
  m->cross = BuildRoadMesh(p, kCrossSides, true);
  m->straight = BuildRoadMesh(p, kStraightSides, false);
  m->corner = BuildRoadMesh(p, kCornerSides, false);
  m->plane = mesh::Quad(kCellSize, kCellSize, BiomeLookOf(card).planeColor);
  for (int v = 0; v < kFillVariants; ++v) {
    DecorBuild d;
    const auto& decos = VariantDecos(card, v);
    // Stops at the shorter of the two lists, so an overlong variant can't read past the spots.
    for (size_t i = 0; i < decos.size() && i < kSpots.size(); ++i) {
      // Steps of 1000 per card and 20 per variant leave room for nine items, so no two decorations
      // share a base seed: card 1, variant 4, item 2 gives 1082. The offsets 7, 13 and 29 below
      // draw separate values for the other properties. Changing any of these numbers reshuffles
      // the whole scenery.
      const unsigned seed = static_cast<unsigned>(card * 1000 + v * 20 + static_cast<int>(i));
      DecoSpot s;
      s.x = kSpots[i][0] + Jitter(seed, -0.4f, 0.4f);
      s.z = kSpots[i][1] + Jitter(seed + 7, -0.4f, 0.4f);
      s.scale = Jitter(seed + 13, 0.85f, 1.15f);
      s.yaw = Jitter(seed + 29, 0.0f, 360.0f);
      AddDeco(d, p, decos[i], s, seed);
    }
    m->decor[v] = d.builder.Build();
    // This copy has to come before the next line, which moves the list away.
    m->trunks[v] = d.obstacles;
    m->obstacles[v] = Thicket(std::move(d.obstacles));
  }
  return m;
}

const BiomeMeshes& MeshesOf(int card) {
  // A biome is built when it is first asked for and kept for the rest of the run. Tiles share
  // these meshes, and returned references stay valid because entries are not replaced once built.
  static std::array<std::unique_ptr<BiomeMeshes>, kBiomeCount> cache;
  card = ValidCard(card);
  if (!cache[card]) cache[card] = BuildBiome(card);
  return *cache[card];
}

// Turns a fill tile's decorations by a quarter turn picked from its cell, so neighbouring
// tiles of one variant don't repeat. Runs once, when the tile has been placed.
class DecorTurn : public Behaviour {
 public:
  void Awake() override {
    const glm::vec3 p = gameObject->transform.position();
    // Rounding absorbs small errors in the position: x = 19.999 still gives column 2. Negative
    // cells wrap when cast to unsigned, which is fine for hashing. The result depends on the cell
    // alone, so a tile in the same place gets the same turn each time.
    const int ix = static_cast<int>(std::lround(p.x / kCellSize)), iz = static_cast<int>(std::lround(p.z / kCellSize));
    unsigned h = static_cast<unsigned>(ix) * 73856093u ^ static_cast<unsigned>(iz) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The name must match the child that BuildFillTile creates. The obstacles and blockers sit on
    // that same child, so they belong to the object being turned. The two lowest hash bits pick 0,
    // 90, 180 or 270 degrees.
    if (GameObject* decor = gameObject->Find("Decor"))
      decor->transform.localRotation = YawQ(90.0f * static_cast<float>(h & 3u));
    SetEnabled(false);  // nothing to do per frame
  }
};

// The tile's top face for touch ray casts: a thin box whose top is the ground (y = 0).
void AddTileCollider(GameObject* tile) {
  auto* box = tile->AddComponent<BoxCollider>();
  box->center = {0, -0.1f, 0};
  box->size = {kCellSize, 0.2f, kCellSize};
  box->SetQueriesOnly(true);
}

GameObject* NewTile(const std::string& name, Transform* parent, const MeshRef& mesh) {
  GameObject* o = NewObject(name, parent);
  o->AddComponent<MeshRenderer>()->mesh = mesh;
  return o;
}

// Adds one flat rectangle, given by its centre and half sizes along x and z. An object may carry
// several, and the mask says which agent types may use each.
NavWalkable* Walkable(GameObject* o, glm::vec3 centre, glm::vec2 half, unsigned mask) {
  auto* w = o->AddComponent<NavWalkable>();
  w->center = centre;
  w->halfSize = half;
  w->agentMask = mask;
  return w;
}

// Road and hero walkables of a road tile modelled to `sides` at angle 0.
GameObject* BuildRoadTile(int card, const char* name, const MeshRef& mesh, unsigned sides, float centreHalf,
                          Transform* parent) {
  // Monsters get the centre square plus one strip per joined side, so they are kept on the road
  // surface and off the edging. The layer is not set to kGroundLayer as it is on fill tiles, which
  // tells road apart from buildable ground.
  GameObject* o = NewTile(name, parent, mesh);
  const unsigned monster = NavAgentBit(kMonsterAgentType), hero = NavAgentBit(kHeroAgentType);
  Walkable(o, glm::vec3(0), {centreHalf, centreHalf}, monster);
  // armLen is half an arm's length, as Walkable expects. With centreHalf 4 the strip is centred at
  // 4.5 with half length 0.5 and covers 4 to 5; with 3 it is centred at 4 and covers 3 to 5.
  const float w = kRoadHalfWidth, armLen = (kHalf - centreHalf) / 2, armMid = (kHalf + centreHalf) / 2;
  if (sides & kSideLeft) Walkable(o, {-armMid, 0, 0}, {armLen, w}, monster);
  if (sides & kSideRight) Walkable(o, {armMid, 0, 0}, {armLen, w}, monster);
  if (sides & kSideUp) Walkable(o, {0, 0, armMid}, {w, armLen}, monster);
  if (sides & kSideDown) Walkable(o, {0, 0, -armMid}, {w, armLen}, monster);
  // The hero may cross the whole tile, edging included, so roads don't cut up the hero's surface.
  Walkable(o, glm::vec3(0), {kHalf, kHalf}, hero);
  AddTileCollider(o);
  (void)card;
  return o;
}

// Puts a plain slab and a separate "Decor" child together, so the decorations can turn while the
// ground stays put. Only the hero gets a walkable area, which keeps monsters off open ground.
GameObject* BuildFillTile(int card, int variant, Transform* parent) {
  const BiomeMeshes& m = MeshesOf(card);
  GameObject* o = NewTile("Ground" + std::to_string(variant), parent, m.slab);
  o->layer = kGroundLayer;
  Walkable(o, glm::vec3(0), {kHalf, kHalf}, NavAgentBit(kHeroAgentType));
  AddTileCollider(o);
  GameObject* decor = NewObject("Decor", &o->transform);
  decor->layer = kGroundLayer;
  decor->AddComponent<MeshRenderer>()->mesh = m.decor[variant];
  // One component per merged box, carving holes in the hero's surface only.
  for (const nav::Box& box : m.obstacles[variant]) {
    auto* ob = decor->AddComponent<NavObstacle>();
    ob->center = box.center;
    ob->halfExtents = box.halfExtents;
    ob->yawDegrees = box.yawDegrees;
    ob->agentMask = NavAgentBit(kHeroAgentType);
  }
  // Placement gets the unmerged boxes, so free ground between two trees isn't lost to the single
  // box used for walking.
  decor->AddComponent<DecorBlockers>()->boxes = m.trunks[variant];
  // Added after the child exists, because its Awake looks that child up by name.
  o->AddComponent<DecorTurn>();
  return o;
}

}  // namespace

// Ground, plane and road colours are read from the palettes, so a palette change carries over here
// without a second edit.
const BiomeLook& BiomeLookOf(int card) {
  static const std::array<BiomeLook, kBiomeCount> looks = {{
      // The plane under the tiles has the ground's own colour, so a field still
      // popping in (or skipped during the first wait) reads as ground, not as a bare board.
      {Hex(0x2F5A3C), Hex(0xF2FAEF, 0.72f), PaletteOf(0).ground, PaletteOf(0).ground, 0.06f, 0.7f, PaletteOf(0).road},
      {Hex(0x1F3550), Hex(0xE4EEFA, 0.8f), PaletteOf(1).ground, PaletteOf(1).ground, 0.05f, 0.65f, PaletteOf(1).road},
      {Hex(0x8A4B2A), Hex(0xFBEBC8, 0.72f), PaletteOf(2).ground, PaletteOf(2).ground, 0.08f, 0.6f, PaletteOf(2).road},
  }};
  return looks[ValidCard(card)];
}

Prefab CrossTile(int card) {
  card = ValidCard(card);
  return [card](Transform* parent) {
    return BuildRoadTile(card, "Cross", MeshesOf(card).cross, kCrossSides, 4.0f, parent);
  };
}

// Plain roads have a centre square as wide as the road itself, hence kRoadHalfWidth as the
// centre's half size here and for the corner.
Prefab StraightTile(int card) {
  card = ValidCard(card);
  return [card](Transform* parent) {
    return BuildRoadTile(card, "Straight", MeshesOf(card).straight, kStraightSides, kRoadHalfWidth, parent);
  };
}

Prefab CornerTile(int card) {
  card = ValidCard(card);
  return [card](Transform* parent) {
    return BuildRoadTile(card, "Corner", MeshesOf(card).corner, kCornerSides, kRoadHalfWidth, parent);
  };
}

// The index in the returned list is the variant number, so callers can choose a density by
// position.
std::vector<Prefab> FillTiles(int card) {
  card = ValidCard(card);
  std::vector<Prefab> out;
  for (int v = 0; v < kFillVariants; ++v)
    out.push_back([card, v](Transform* parent) { return BuildFillTile(card, v, parent); });
  return out;
}

// Only a renderer is attached: touch rays and navigation use the tiles above, not this plane.
Prefab GroundPlane(int card) {
  card = ValidCard(card);
  return [card](Transform* parent) {
    GameObject* o = NewObject("Plane", parent);
    o->AddComponent<MeshRenderer>()->mesh = MeshesOf(card).plane;
    return o;
  };
}

}  // namespace gh::content
