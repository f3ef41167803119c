#pragma once
#include <array>
#include <memory>

namespace gh {
struct MeshData;
class PlayerAttack;
class WeaponSkills;
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace gh

namespace gh::content {

// The three guns the workshop assembles, by gun index.
struct GunStats {
  const char* name;
  const char* hits;   // tag of the monsters it can hit: "Ground" or "Air"
  float attackSpeed;  // shots per second
  float attackRange;  // world units
  float damage;       // per shot
};
const std::array<GunStats, 3>& HeroGuns();
// The gun's model, as the hero carries it (barrel along +z).
std::shared_ptr<const MeshData> HeroGunMesh(int gun);

// The gauges of the three guns' speed, range and damage beside a scrolling gun
// list (`list`, whose vertical position picks the gun): three columns of three
// dials under `parent`, driven by the returned WeaponSkills. For the lobby's screens.
WeaponSkills* AddGunDials(Transform* parent, ui::RectTransform* list);

}  // namespace gh::content
