#pragma once
// Where a turret may stand: open ground, clear of trees and rocks, of the
// tower's plaza and of other turrets' bases.
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/navigation.h"

namespace gh {

class TurretSpawn;
class MeshRenderer;

// The trees and rocks of a tile's decoration one by one, in its space: what a
// turret may not stand in (the navigation's obstacles merge thickets whole).
class DecorBlockers : public Component {
 public:
  std::vector<nav::Box> boxes;
};

namespace buildspot {
// Ground a placed turret stands on: its base's circle.
constexpr float kTurretFootprint = 2.9f;
// How close a turret's centre may come to a tree's or rock's box.
constexpr float kDecorMargin = 1.5f;

// `tile` is the ground tile under the point (the ray cast's hit).
bool InsideDecor(glm::vec3 point, const GameObject* tile);
bool Taken(glm::vec3 point, const GameObject* tile, const TurretSpawn* menu);
// Side of the squares the placement tint shows on a tile, world units.
constexpr float kTintStep = 2.5f;
// The centre of the tint's square on `tile` holding `point`.
glm::vec3 SquareCentre(glm::vec3 point, const GameObject* tile);
// Where a tap at `point` on the ground tile `tile` puts a turret: the point
// itself when it is free, else the centre of its square when the tint shows
// that square (a finger on a green square is never refused); false when
// neither is free.
bool SpotForTap(glm::vec3 point, const GameObject* tile, const TurretSpawn* menu, glm::vec3* out);
// Whether a tap at the point would be allowed a turret: open ground, not taken.
bool Free(glm::vec3 point, const TurretSpawn* menu);
// The free point of the 10-unit cell round `cellCentre` nearest `preferred`;
// false when the whole cell is taken.
bool FreeSpotInCell(glm::vec3 cellCentre, glm::vec3 preferred, const TurretSpawn* menu, glm::vec3* out);
}  // namespace buildspot

// In placement mode, tints the parts of the field a turret can stand on.
// The tint is one mesh, rebuilt each time placement mode starts.
class BuildSpotTint : public Behaviour {
 public:
  TurretSpawn* menu = nullptr;
  glm::vec4 color{0.45f, 1.0f, 0.55f, 0.33f};

  void Start() override;
  void LateUpdate() override;
  bool shown() const;
  int squares() const { return squares_; }

 private:
  void Rebuild();
  MeshRenderer* renderer_ = nullptr;
  bool wasOn_ = false;
  int squares_ = 0;
};

}  // namespace gh
