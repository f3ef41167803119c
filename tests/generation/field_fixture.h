/*
 * Builds a battle scene for the generation tests and gives them a common way to talk about cells
 * and road sides. Field writes the seed and the play selection into global state, loads the scene,
 * and then exposes the generator; tests step it with RunToFill or RunUntil and read its fields.
 * The side helpers turn tile types, angles, directions and neighbouring cells into the same four
 * bits, so that road joins can be checked with bit operations.
 */
#pragma once
// A small battle scene around the real battlefield (generator, tiles, surfaces),
// driven frame by frame on the headless host with a seeded generator.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "shared/SFX.h"
#include "content/Battlefield.h"
#include "content/Sounds.h"
#include "content/UiKit.h"
#include "data/ModeDetails.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/mesh.h"
#include "platform/navmesh_surface.h"
#include "platform/particles.h"
#include "platform/random.h"

namespace gh::testing {

using Cell = std::pair<int, int>;  // cell centre in world units (multiples of 10)

// Rounds to whole units, not to the nearest cell: 9.9999 becomes 10, but 13 stays 13. Use it for
// things that stand on cell centres.
inline Cell CellOf(const glm::vec3& p) {
  return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
}

// Tests fill this by position, as in {card, difficulty, mainLevel, seed}, so a new or moved field
// among the first four changes their meaning.
struct FieldOptions {
  int card = 0;
  int difficulty = 0;
  int mainLevel = 1;
  uint64_t seed = 1;
  bool withPlayer = true;
  bool withCanvas = true;
  bool withSound = false;
  bool withTurretMenu = false;
};

class Field {
 public:
  // The seed and selection must be written before LoadScene, which runs Build. Set-up of the roads
  // waits for the first frame, so a test can still adjust gen after construction.
  explicit Field(const FieldOptions& o) : opts(o) {
    Random::Seed(o.seed);
    ModeDetails::currentCardOpen = o.card;
    ModeDetails::difficultySelected = o.difficulty;
    ModeDetails::mainLevel = o.mainLevel;
    ModeDetails::subLevel = 1;
    engine.RegisterScene(1, "Battle", [this](Scene& s) { Build(s); });
    engine.LoadScene(1);
    gen = ProceduralGeneration::instance.get();
  }

  // Frames until the fill has run; each() after every frame. Returns the frame count.
  int RunToFill(const std::function<void()>& each = {}, int maxFrames = 200000) {
    // Hitting maxFrames is not reported as a failure, so a caller that depends on the fill has to
    // check gen->over. The callback also runs after the frame that sets over.
    int n = 0;
    while (!gen->over && n < maxFrames) {
      host.Frame();
      ++n;
      if (each) each();
    }
    return n;
  }

  // Frames until stop() holds; false if it never did within maxFrames.
  bool RunUntil(const std::function<bool()>& stop, int maxFrames = 100000) {
    // The condition is tested before each frame, so one that already holds costs no frame; the
    // last frame gets its own test after the loop.
    for (int i = 0; i < maxFrames; ++i) {
      if (stop()) return true;
      host.Frame();
    }
    return stop();
  }

  // Cells to one side of the tower: 4 means 9 cells across, with centres from -40 to 40.
  int Half() const { return gen->width; }
  bool InGrid(Cell c) const { return std::abs(c.first) <= 10 * gen->width && std::abs(c.second) <= 10 * gen->height; }
  bool OnBorder(Cell c) const { return std::abs(c.first) == 10 * gen->width || std::abs(c.second) == 10 * gen->height; }

  FieldOptions opts;
  Engine engine;
  HeadlessHost host;
  ProceduralGeneration* gen = nullptr;
  GameObject* manager = nullptr;
  GameObject* player = nullptr;
  GameObject* skip = nullptr;
  ParticleSystem* dust = nullptr;

 private:
  void Build(Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    manager = s.CreateObject("GameManager");
    // Manager and player start inactive; tests take the manager becoming active as the sign of the
    // hand-over.
    manager->SetActive(false);
    if (opts.withTurretMenu) {
      GameObject* dustObj = s.CreateObject("Dust", &manager->transform);
      dustObj->SetActive(false);
      dust = dustObj->AddComponent<ParticleSystem>();
      // With this off, activating the object does not start the dust by itself, so isPlaying shows
      // that something asked for it.
      dust->playOnAwake = false;
      manager->AddComponent<TurretSpawn>()->turretSetupDust = dust;
    }
    if (opts.withPlayer) {
      player = s.CreateObject("Player");
      player->SetActive(false);
    }
    content::BattlefieldRefs refs;
    refs.scene = &s;
    refs.manager = manager;
    refs.player = player;
    refs.camera = cam->GetComponent<Camera>();
    if (opts.withCanvas) refs.canvas = content::UiCanvas(s);
    if (opts.withSound) {
      GameObject* o = s.CreateObject("SFX");
      auto* sfx = o->AddComponent<SFX>();
      sfx->audioSource = o->AddComponent<AudioSource>();
      sfx->singleClips = content::CueClips();
    }
    content::BuildBattlefield(refs);
    if (refs.canvas) skip = refs.canvas->Find("SkipButton");
  }
};

// Sides of a cell: the rotation table of the road tiles, kept here as test data.
enum Side { L = 1, U = 2, R = 4, D = 8 };

// An angle that a tile type does not use gives 0, which fails the join checks. A corner at 90
// gives U | R, which is 6.
inline unsigned OpenSides(int tileType, int tileAngle) {
  if (tileType == 1) return L | U | R | D;
  if (tileType == 2) return tileAngle == 0 ? (U | D) : tileAngle == 90 ? (L | R) : 0;
  if (tileType == 3) {
    switch (tileAngle) {
      case 0: return L | U;
      case 90: return U | R;
      case 180: return R | D;
      case 270: return D | L;
    }
  }
  return 0;
}

// Side of a facing b (b a neighbour of a); 0 when not neighbours.
inline unsigned SideToward(Cell a, Cell b) {
  // Needs exact steps of 10 along one axis; a diagonal neighbour or the same cell gives 0.
  const int dx = b.first - a.first, dz = b.second - a.second;
  if (dx == -10 && dz == 0) return L;
  if (dx == 10 && dz == 0) return R;
  if (dx == 0 && dz == 10) return U;
  if (dx == 0 && dz == -10) return D;
  return 0;
}

inline unsigned Opposite(unsigned side) {
  switch (side) {
    case L: return R;
    case R: return L;
    case U: return D;
    case D: return U;
  }
  return 0;
}

// Directions 1 to 4 run left, up, right, down; another value, such as an unset 0, gives no side.
inline unsigned DirSide(int dir) {
  switch (dir) {
    case 1: return L;
    case 2: return U;
    case 3: return R;
    case 4: return D;
  }
  return 0;
}

}  // namespace gh::testing
