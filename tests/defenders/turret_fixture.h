#pragma once
// Helpers for tests that place turrets in the real battle scene.
#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "tools/Session.h"
#include "battle/GameManager.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace gh::testing {

// Frames until the battle driver has set up (the intro is over).
inline bool RunUntilSetUp(Session& session, int maxFrames = 60 * 30) {
  for (int i = 0; i < maxFrames; ++i) {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->isSetUp()) return true;
    session.host.Frame();
  }
  return false;
}

// What a tap on buildable ground at (x, z) would hit.
inline bool GroundHit(glm::vec3 p, RaycastHit* hit) {
  Ray ray{{p.x, 100, p.z}, {0, -1, 0}};
  return Physics::Raycast(ray, 1000, LayerMask::Bit(LayerMask::Ground), hit) &&
         hit->gameObject()->layer == LayerMask::Ground;
}

// Buildable cells beside the road, those that see the most road first; the
// tower's neighbourhood counts double (monsters stop there to strike).
inline std::vector<glm::vec3> BuildSpots(float range = 18) {
  std::vector<glm::vec3> spots;
  // The loader lets go of the generator's instance once the field is up.
  ProceduralGeneration* gen = ProceduralGeneration::instance.get();
  if (!gen) gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  if (!gen) return spots;
  std::vector<glm::vec3> road;
  for (const Unit& u : gen->units) road.push_back(u.pos);
  std::vector<std::pair<float, glm::vec3>> scored;
  for (const glm::vec3& r : road)
    for (glm::vec3 d : {glm::vec3(10, 0, 0), glm::vec3(-10, 0, 0), glm::vec3(0, 0, 10), glm::vec3(0, 0, -10)}) {
      glm::vec3 c = r + d;
      RaycastHit hit;
      if (!GroundHit(c, &hit)) continue;
      bool seen = false;
      for (auto& s : scored) seen |= glm::distance(s.second, c) < 1;
      if (seen) continue;
      float score = 0;
      for (const glm::vec3& q : road)
        if (glm::distance(q, c) <= range) score += glm::length(q) < 12 ? 2.0f : 1.0f;
      scored.push_back({score, c});
    }
  std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (auto& s : scored) spots.push_back(s.second);
  return spots;
}

inline TurretSpawn* Menu() { return Engine::Get().FindObjectOfType<TurretSpawn>(); }

// Places equipped turret i at the spot the way a player does: a tap on the
// ground opens the ring there, then the ring button.
inline TurretController* Place(int i, glm::vec3 spot) {
  TurretSpawn* menu = Menu();
  RaycastHit hit;
  if (!menu || !GroundHit(spot, &hit)) return nullptr;
  size_t before = menu->turretControllers.size();
  menu->SpawnUI(hit);
  menu->SpawnTurret(i);
  return menu->turretControllers.size() > before ? menu->turretControllers.back() : nullptr;
}

}  // namespace gh::testing
