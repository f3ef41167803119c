/*
 * Decides where a turret may stand and paints the free squares during placement. Taken is the
 * shared test, combining decoration, the tower's plaza and other active turrets; SpotForTap
 * applies it to a tapped point, Free adds a ray cast that finds the ground, and FreeSpotInCell
 * searches a cell through Free. BuildSpotTint runs the same test at the centres of the grid
 * squares when placement mode switches on. Tiles are taken as 10 units wide and centred on their
 * position, and the blocking tests ignore height.
 */
#include "defenders/BuildSpot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "battle/Tower.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/navmesh_surface.h"
#include "platform/physics.h"

namespace gh {
namespace buildspot {
namespace {

// Height is ignored and a point over the box gives 0. With x from -2 to 2, a point at x 5 and
// within the z range is 3 away.
float FlatDistanceToBox(glm::vec3 p, const Bounds& b) {
  const glm::vec3 lo = b.min(), hi = b.max();
  const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
  const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool InsideDecor(glm::vec3 point, const GameObject* tile) {
  if (!tile) return false;
  const GameObject* decor = tile->Find("Decor");
  if (!decor) return false;
  // The boxes are in the decoration's space, so the point is brought there by undoing its position
  // and then its rotation.
  const glm::quat turn = glm::inverse(decor->transform.rotation());
  const glm::vec3 local = turn * (point - decor->transform.position());
  auto inside = [&](const glm::vec3& center, const glm::vec3& half, float yawDegrees) {
    const glm::quat yaw = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    const glm::vec3 p = glm::inverse(yaw) * (local - center);
    // The box grows by the margin on its four sides: a half width of 1 blocks centres closer than
    // 2.5 to its middle along that axis.
    return std::abs(p.x) < half.x + kDecorMargin && std::abs(p.z) < half.z + kDecorMargin;
  };
  if (const auto* blockers = decor->GetComponent<DecorBlockers>()) {
    for (const nav::Box& b : blockers->boxes)
      if (inside(b.center, b.halfExtents, b.yawDegrees)) return true;
    // When DecorBlockers is present its list is final, even if empty; the obstacles below are a
    // fallback.
    return false;
  }
  for (const NavObstacle* ob : decor->GetComponents<NavObstacle>())
    if (inside(ob->center, ob->halfExtents, ob->yawDegrees)) return true;
  return false;
}

bool Taken(glm::vec3 point, const GameObject* tile, const TurretSpawn* menu) {
  if (InsideDecor(point, tile)) return true;
  if (Tower* tower = Engine::Get().FindObjectOfType<Tower>())
    if (auto* plaza = tower->gameObject->GetComponent<BoxCollider>())
      if (FlatDistanceToBox(point, plaza->bounds()) < kTurretFootprint) return true;
  if (menu)
    for (TurretController* tc : menu->turretControllers) {
      if (!tc || !tc->gameObject->activeInHierarchy()) continue;
      const glm::vec3 at = tc->transform().position();
      // Two bases of radius 2.9 must not overlap, so their centres need at least 5.8 between them.
      if (glm::length(glm::vec2(at.x - point.x, at.z - point.z)) < 2 * kTurretFootprint) return true;
    }
  return false;
}

glm::vec3 SquareCentre(glm::vec3 point, const GameObject* tile) {
  const glm::vec3 c = tile ? tile->transform.position() : glm::vec3(0);
  const int n = static_cast<int>(std::lround(10.0f / kTintStep));
  auto along = [n](float offset) {
    // With squares of 2.5, an offset of 1.3 gives index 2 and centre 1.25. The clamp keeps an
    // offset of exactly 5 in the last square, index 3.
    const int i = std::clamp(static_cast<int>(std::floor((offset + 5) / kTintStep)), 0, n - 1);
    return -5 + kTintStep * (static_cast<float>(i) + 0.5f);
  };
  return {c.x + along(point.x - c.x), point.y, c.z + along(point.z - c.z)};
}

bool SpotForTap(glm::vec3 point, const GameObject* tile, const TurretSpawn* menu, glm::vec3* out) {
  if (!Taken(point, tile, menu)) {
    *out = point;
    return true;
  }
  // The tint tests each square at its centre; a finger near a square's edge
  // may be closer to a rock than that centre is.
  const glm::vec3 centre = SquareCentre(point, tile);
  if (Taken(centre, tile, menu)) return false;
  *out = centre;
  return true;
}

bool Free(glm::vec3 point, const TurretSpawn* menu) {
  RaycastHit hit;
  const Ray down{{point.x, 100, point.z}, {0, -1, 0}};
  if (!Physics::Raycast(down, 1000, LayerMask::DefaultRaycastLayers, &hit) || !hit.gameObject()) return false;
  // The first thing hit from above must be ground, so anything else the ray meets over the point
  // refuses it.
  if (hit.gameObject()->layer != LayerMask::Ground) return false;
  return !Taken(hit.point, hit.gameObject(), menu);
}

bool FreeSpotInCell(glm::vec3 cellCentre, glm::vec3 preferred, const TurretSpawn* menu, glm::vec3* out) {
  if (Free(preferred, menu)) {
    *out = preferred;
    return true;
  }
  std::vector<glm::vec3> tries;
  // Seven steps each way, 49 points from -3.75 to 3.75, staying 1.25 inside the edges of the cell.
  for (float x = -3.75f; x <= 3.76f; x += 1.25f)
    for (float z = -3.75f; z <= 3.76f; z += 1.25f) tries.push_back(cellCentre + glm::vec3(x, 0, z));
  // Candidates share one height, so the height of preferred does not affect their order; equal
  // distances keep the order of the grid.
  std::stable_sort(tries.begin(), tries.end(), [&](const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(a, preferred) < glm::distance(b, preferred);
  });
  for (const glm::vec3& p : tries)
    if (Free(p, menu)) {
      *out = p;
      return true;
    }
  return false;
}

}  // namespace buildspot

void BuildSpotTint::Start() {
  renderer_ = gameObject->GetComponent<MeshRenderer>();
  if (!renderer_) renderer_ = gameObject->AddComponent<MeshRenderer>();
  renderer_->unlit = true;
  renderer_->tint = color;
  renderer_->visible = false;
}

bool BuildSpotTint::shown() const { return renderer_ && renderer_->visible && renderer_->mesh; }

void BuildSpotTint::Rebuild() {
  squares_ = 0;
  auto* gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  if (!gen) {
    renderer_->mesh = nullptr;
    return;
  }
  constexpr float step = buildspot::kTintStep;
  // 2.15 wide in a step of 2.5, which leaves a gap of 0.35 between neighbours.
  const MeshRef square = mesh::Quad(step * 0.86f, step * 0.86f, glm::vec4(1));
  mesh::Builder b;
  const int n = std::max(1, static_cast<int>(std::lround(10.0f / step)));
  // A tap on a square places at its centre where the finger itself is too
  // close to a rock (buildspot::SpotForTap): one grid for both.
  for (const Ref<GameObject>& ref : gen->fillUpTiles) {
    const GameObject* tile = ref.get();
    if (!tile || !tile->activeInHierarchy() || tile->layer != LayerMask::Ground) continue;
    const glm::vec3 c = tile->transform.position();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const glm::vec3 p = c + glm::vec3(-5 + step * (i + 0.5f), 0, -5 + step * (j + 0.5f));
        if (buildspot::Taken(p, tile, menu)) continue;
        b.Add(square, glm::vec3(p.x, 0.06f, p.z));
        ++squares_;
      }
  }
  // With no free square the mesh is null, which LateUpdate and shown treat as nothing to show.
  renderer_->mesh = squares_ > 0 ? b.Build() : nullptr;
}

void BuildSpotTint::LateUpdate() {
  if (!renderer_) return;
  const bool on = menu && menu->turretSpawnClicked;
  // Rebuilds on the change from off to on, not every frame, since a rebuild runs Taken for the
  // squares of the whole field.
  if (on && !wasOn_) Rebuild();
  renderer_->visible = on && renderer_->mesh;
  wasOn_ = on;
}

}  // namespace gh
