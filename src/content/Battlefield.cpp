#include "content/Battlefield.h"

#include <cmath>

#include "battle/Tower.h"
#include "content/BiomeTiles.h"
#include "content/TowerModel.h"
#include "content/UiKit.h"
#include "data/ModeDetails.h"
#include "generation/ProceduralGeneration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/navmesh_surface.h"

namespace gh::content {
namespace {

// Fog puffs around the field, in the fog's own units: the generator's intro scales the
// fog to (columns, 1, rows), so the field's edge lies at +-5 here whatever its size.
GameObject* BuildFog(Scene& s) {
  static const MeshRef puff = mesh::Sphere(1.0f, 4, 10, glm::vec4(1));
  GameObject* fog = s.CreateObject("Fog");
  fog->transform.localPosition = {0, 1.5f, 0};
  fog->transform.localScale = glm::vec3(0);            // spread over the field by the intro
  fog->AddComponent<FogHandler>()->SetEnabled(false);  // drifts once the intro hands over
  struct Ring {
    float half, radius, height;
    int perSide;
  };
  int n = 0;
  for (const Ring& ring : {Ring{6.1f, 1.1f, 2.5f, 5}, Ring{7.6f, 1.6f, 3.5f, 4}}) {
    for (int side = 0; side < 4; ++side)
      for (int i = 0; i < ring.perSide; ++i) {
        // Walk each side of the square, corners included once.
        const float t = -ring.half + 2 * ring.half * static_cast<float>(i) / ring.perSide;
        glm::vec3 at;
        switch (side) {
          case 0: at = {t, 0, ring.half}; break;
          case 1: at = {ring.half, 0, -t}; break;
          case 2: at = {-t, 0, -ring.half}; break;
          default: at = {-ring.half, 0, t}; break;
        }
        GameObject* p = s.CreateObject("Puff" + std::to_string(n), &fog->transform);
        const float wobble = 0.85f + 0.3f * static_cast<float>((n * 7) % 5) / 4.0f;
        p->transform.localPosition = at;
        p->transform.localScale = {ring.radius * wobble, ring.height * wobble, ring.radius * wobble};
        auto* r = p->AddComponent<MeshRenderer>();
        r->mesh = puff;
        r->unlit = true;
        ++n;
      }
  }
  return fog;
}

GameObject* Marker(Scene& s, const char* name, const char* tag) {
  GameObject* o = s.CreateObject(name);
  o->tag = tag;
  return o;
}

NavMeshSurface* Surface(Scene& s, const char* name, int agentType, float agentRadius, float cellSize) {
  GameObject* o = s.CreateObject(name);
  auto* surface = o->AddComponent<NavMeshSurface>();
  surface->agentTypeID = agentType;
  surface->collectObjects = NavMeshSurface::CollectObjects::All;
  surface->settings.agentRadius = agentRadius;
  surface->settings.agentHeight = 2.0f;
  surface->settings.cellSize = cellSize;
  surface->settings.regionMergeSize = 0;        // small regions keep obstacle holes few per polygon
  surface->settings.detailSampleDistance = 10;  // the field is flat: little height detail needed
  return surface;
}

}  // namespace

GameObject* BuildBattlefield(const BattlefieldRefs& refs) {
  if (!refs.scene) {
    Log("BuildBattlefield: no scene to build into");
    return nullptr;
  }
  Scene& s = *refs.scene;
  const int card = ModeDetails::currentCardOpen;
  const BiomeLook& look = BiomeLookOf(card);

  GameObject* level = s.CreateObject("Level");
  GameObject* plane = GroundPlane(card)(nullptr);
  plane->transform.localPosition = {0, -0.05f, 0};
  GameObject* fog = BuildFog(s);

  // The grading of the fill is centred on the capture point's place before the fill.
  GameObject* capture = Marker(s, "CapturePoint", "Capture");
  GameObject* spawn1 = Marker(s, "SpawnPoint1", "Spawn");
  GameObject* spawn2 = Marker(s, "SpawnPoint2", "Spawn");

  // The road is narrow and needs the finer grid; the hero's surface spans the whole
  // field, so it bakes on a coarser one.
  NavMeshSurface* monsters = Surface(s, "NavMonsters", kMonsterAgentType, 1.0f, 0.5f);
  NavMeshSurface* hero = Surface(s, "NavHero", kHeroAgentType, 0.8f, 1.0f);

  GameObject* genObj = s.CreateObject("ProceduralGeneration");
  auto* gen = genObj->AddComponent<ProceduralGeneration>();
  for (int c = 0; c < kBiomeCount; ++c) {
    gen->crossTiles.push_back(CrossTile(c));
    gen->straightTiles.push_back(StraightTile(c));
    gen->cornerTiles.push_back(CornerTile(c));
    gen->colors.push_back(BiomeLookOf(c).background);
    gen->fogColors.push_back(BiomeLookOf(c).fogTint);
  }
  gen->tiles1 = FillTiles(0);
  gen->tiles2 = FillTiles(1);
  gen->tiles3 = FillTiles(2);
  // The tower's behaviour goes onto this template's object (see TowerModel.h).
  gen->tower = TowerTemplate();
  gen->fog = fog;
  gen->level = level;
  gen->plane = plane;
  gen->capturePoint = capture;
  gen->spawnPoint1 = spawn1;
  gen->spawnPoint2 = spawn2;
  gen->nav1 = monsters;
  gen->nav2 = hero;
  gen->manager = refs.manager;
  gen->player = refs.player;
  gen->randomization = look.randomization;
  gen->populated = look.populated;

  if (refs.canvas) {
    ui::Button* skip = UiButton("SkipButton", &refs.canvas->transform, {1, 0}, {-170, 90}, {240, 100}, "Skip",
                                Hex(0x16222E, 0.85f), 44);
    Ref<ProceduralGeneration> target = gen;
    skip->AddListener([target] {
      if (target) target->SkipAnimationCompletely();
    });
    gen->skipButton = skip->gameObject;
  }
  return genObj;
}

}  // namespace gh::content
